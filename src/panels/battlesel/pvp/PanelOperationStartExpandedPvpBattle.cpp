/*
 * Shows the price of a battle outside the grid and, when the start button is pressed, either has
 * the top menu offer command points or sends the start request with the index that names no cell.
 * The balance is read anew at each press, and nothing is deducted here.
 */
#include "panels/battlesel/pvp/PanelOperationStartExpandedPvpBattle.h"

#include <string>

#include "app/BaseCampPanels.h"
#include "data/Singleton.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

CPanelOperationStartExpandedPvpBattle* CPanelOperationStartExpandedPvpBattle::create(CSceneBase* scene) {
  auto* panel = new CPanelOperationStartExpandedPvpBattle;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelOperationStartExpandedPvpBattle::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  SetLabelAt(this, {1000, 100, 100}, std::to_string(kCommandPointCost));
  return true;
}

void CPanelOperationStartExpandedPvpBattle::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelOperationStartExpandedPvpBattle::StartExpendedPVPBattle));
}

void CPanelOperationStartExpandedPvpBattle::StartExpendedPVPBattle(engine::Ref*) {
  if (singleton<CUserInfoMgr>::InstancePtr()->detail.CommandPoint < kCommandPointCost) {
    CSceneBase* scene = GetSceneBase();
    // The top menu is looked up by tag at the moment of the press; without a scene or that panel
    // the press ends with no offer, and still no request goes out.
    if (auto* top = scene ? dynamic_cast<IPanelTopMenu*>(scene->getChildByTag(IPanelTopMenu::kTag)) : nullptr) {
      top->CheckPurchasableCP(true);
    }
    return;
  }
  SendGameRequest(&C2GS::Proxy::RQ_StartPVPBattle, kExpandedArea);
}
