#pragma once

#include <cstdint>

#include "panels/kit/KitPanel.h"

// What the clan received from its attendance reward: the attendance count and the gain of each
// of the five clan resources. The clan main opens it when the reward's reply comes.
class CPanelClanSupply : public CKitPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclansupply.xml";
  static constexpr int kTag = 400088;
  enum eTag : int { eContent = 1000, eCountText = 1001, eCount = 1002, eFirstGain = 1003 };
  enum eControl : uint16_t { eClose = 1 };

  static CPanelClanSupply* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override { Close(); }
  void CallbackMethod(unsigned long, void*) override {}

  // The column is not shown.
  void UpdateInfo(uint16_t attendanceCount, uint8_t attendanceColumn, const uint32_t (&gains)[5]);
  void OnClose(engine::Ref*) { Close(); }
};
