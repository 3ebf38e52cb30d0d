#pragma once

#include "data/CallBackHandler.h"

// The choice panels of the first start, as the entry scene reaches them through the panel
// registry (their panel library registers them under these tags). Each reports its result
// (1 OK) with the callback id to the handler; after a change made from the options the panel
// itself restarts the scene chain.
class ILanguageChoicePanel {
 public:
  static constexpr int kTag = 400109;
  virtual ~ILanguageChoicePanel() = default;
  virtual void SetChoiceHandler(unsigned long callbackId, ICallBackHandler* handler) = 0;
};

class IGraphicQualityChoicePanel {
 public:
  static constexpr int kTag = 400110;
  virtual ~IGraphicQualityChoicePanel() = default;
  // firstStart: opened by the entry scene before any download, not by the options.
  virtual void SetChoiceHandler(unsigned long callbackId, ICallBackHandler* handler,
                                bool firstStart) = 0;
};
