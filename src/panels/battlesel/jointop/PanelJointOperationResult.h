#pragma once

#include <cstdint>

#include "battlescene/scene/BattlePanels.h"
#include "panels/kit/KitPanel.h"

class CBattleScene;

// The last result panel of a joint-operation battle (tag 600016, layout
// "ui/xml/paneljointoperationresult.xml"): the score this battle earned, the new season score
// and the entry number on page 1000 > 1, and the way back to the base camp or on to the next
// entry at once (1000 > 1 > 1200 > 1201). Outside a battle scene it shows nothing and does nothing.
class CPanelJointOperationResult : public CKitPanel, public IBattleResultPanel {
 public:
  static constexpr int kTag = 600016;
  static constexpr const char* kLayout = "ui/xml/paneljointoperationresult.xml";
  enum eControl { eConfirm = 1, eReStart = 2 };
  static constexpr unsigned long kPaidRestart = 10;

  static CPanelJointOperationResult* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  bool Open(uint8_t variant, ICallBackHandler* handler, unsigned long callbackId) override;
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override {}

  // The verdict for the entry after this battle, from the battle's player state (season over
  // outside a battle scene).
  uint8_t CheckJointOperationRestart() const;
  // The sum of the battle's three score parts; 0 outside a joint-operation battle.
  uint32_t BattleScore() const;

  void OnConfirm(engine::Ref*) { Leave(false); }
  void OnReStart(engine::Ref*);

 private:
  CBattleScene* Scene() const;
  void UpdateResultInfo();
  void Leave(bool restart);

  bool left_ = false;
};
