#pragma once

#include "ui/SceneBase.h"

// A scene layer of the given tag that takes replies through Sink (a scene sink or a recording
// one).
template <class Sink, int Tag>
class SinkLayer : public CSceneBase, public Sink {
 public:
  SinkLayer() { setTag(Tag); }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
};
