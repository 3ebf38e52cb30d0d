#pragma once

#include "panels/kit/KitPanel.h"
#include "session/PanelContracts.h"

// The event battles running now (tag 400095, layout "ui/xml/panelselecteventbattle.xml"): one
// button per event in the scroll list 1000 > 1100 (tag the event index, control 1) with its
// picture, time left and clears out of the limit; the label 1000 > 1200. Entering refreshes the
// player's event progress when one of them is due; the reply rebuilds the list.
class CPanelSelectEventBattle : public CKitPanel, public IPanelSelectEventBattle {
 public:
  static constexpr int kTag = 400095;
  static constexpr const char* kLayout = "ui/xml/panelselecteventbattle.xml";
  static constexpr int kEventMissionTag = 400096;

  static CPanelSelectEventBattle* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override;

  void UpdateEventBattleList() override;
  // An event button: its missions, unless its clears have reached the limit.
  void OnEvent(engine::Ref* sender);

 private:
  void MakeEventBattleBtn(engine::Node* list, const struct _sToolEventInfo& event);
};
