#pragma once

#include <cstdint>

#include "battlescene/scene/BattlePanels.h"
#include "panels/kit/KitPanel.h"

class CBattleScene;

// The last result screen of an alliance war battle: the flags and the score it took and the
// attacks used of two. Only its OK leaves, to the base camp that reopens the war panel; it never
// reports to the battle scene, and outside one it shows nothing.
class CPanelAllianceTotalWarResult : public CKitPanel, public IBattleResultPanel {
 public:
  static constexpr int kTag = kAllianceWarResultTag;
  static constexpr const char* kLayout = "ui/xml/panelalliancetotalwarresult.xml";
  enum eTagId : int { eSwitch = 1000, ePage = 1, eFlags = 100, eFlagsLabel = 102, eFlagsIcon = 103,
                      eScore = 110, eScoreLabel = 112, eScoreIcon = 113, eAttacks = 120, eAttacksLabel = 122 };
  enum eControl : uint16_t { eConfirm = 1 };
  static constexpr float kPairGap = 3;

  static CPanelAllianceTotalWarResult* create(CSceneBase* scene);
  using CKitPanel::initWithSceneBase;
  bool initWithSceneBase(CSceneBase* scene) override;
  bool Open(uint8_t, ICallBackHandler*, unsigned long) override { return Scene() != nullptr; }
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override {}
  void OnConfirm(engine::Ref* = nullptr);

 private:
  CBattleScene* Scene() const;
  void UpdateResultInfo();

  bool left_ = false;
};
