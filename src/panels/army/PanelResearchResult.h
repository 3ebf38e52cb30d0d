#pragma once

#include <cstdint>

#include "panels/kit/KitPanel.h"

// The unit a research produced (layout "ui/xml/panelresearchresult.xml", tag 400046): in node
// 1000 its large card in holder 1001, the retries left (label 1002) and the retry's gold
// (label 1003); the retry button 1100 > 1101 (control 1) is on only while retries are left,
// confirm is control 2. Both send their request and leave; the lab answers the reply. The back
// key does nothing: the player accepts or retries.
class CPanelResearchResult : public CKitPanel {
 public:
  static constexpr int kTag = 400046;
  static constexpr const char* kLayout = "ui/xml/panelresearchresult.xml";
  static constexpr int kCardTag = 1;
  enum eCallback : unsigned long { eGoldShortage = 3 };

  static CPanelResearchResult* create(CSceneBase* scene, uint64_t unit, uint8_t retriesLeft);
  bool initWithSceneBase(CSceneBase* scene, uint64_t unit, uint8_t retriesLeft);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override {}

  void UpdateView();
  // The gold of the next retry (0 when none is left or the unit is gone).
  uint32_t RetryCost() const;
  void OnRetry(engine::Ref*);
  void OnConfirm(engine::Ref*);

 private:
  uint64_t unit_ = 0;
  uint8_t retriesLeft_ = 0;
};
