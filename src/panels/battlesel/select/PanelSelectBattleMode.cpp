/*
 * Presents the five kinds of battle and leads to the panel or request behind each. While the panel
 * is built, badges are set from the base camp's notices and two items are switched on or off by
 * the player's state. Campaign and event battles first run the back key's steps, which restore the
 * bottom menu and close this panel, and then open their target. Joint operation and alliance war
 * open theirs without closing this one here, and the challenge item only sends a request.
 */
#include "panels/battlesel/select/PanelSelectBattleMode.h"

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/select/SelectionOpeners.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/EventInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"

namespace {

enum eItem { eCampaign = 1, eChallenge = 2, eJointOperation = 3, eAllianceWar = 4, eEventBattle = 5 };
constexpr int kBadge = 2001;
constexpr int kNoAllianceWarTitle = 13264;  // UI text
constexpr int kNoAllianceWarText = 12916;   // system text

// Null when the layout lacks the item; ShowBadge and Enable likewise pass over missing nodes.
engine::Node* Item(engine::Node* panel, int item) { return FindByTagPath(panel, {2, 1000, item}); }

void ShowBadge(engine::Node* panel, int item, bool on) {
  if (engine::Node* badge = FindByTagPath(panel, {2, 1000, item, kBadge})) badge->setVisible(on);
}

// Only a menu item can be enabled, hence the cast; a node of another type is left as it is.
void Enable(engine::Node* panel, int item, bool on) {
  if (auto* button = dynamic_cast<engine::MenuItem*>(Item(panel, item))) button->setEnabled(on);
}

}  // namespace

CPanelSelectBattleMode* CPanelSelectBattleMode::create(CSceneBase* scene) {
  auto* panel = new CPanelSelectBattleMode;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelSelectBattleMode::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  SetBadges();
  // Both items depend on state read here once: the event item needs at least one event battle, the
  // alliance war item a clan join status of exactly 1. A later change doesn't show until the panel
  // is built again.
  Enable(this, eEventBattle, singleton<CEventInfoMgr>::InstancePtr()->GetNumofEventBattle() != 0);
  Enable(this, eAllianceWar, singleton<CUserInfoMgr>::InstancePtr()->clanJoinStatus == 1);
  return true;
}

void CPanelSelectBattleMode::SetBadges() {
  // Hiding every badge first gives a known start, and it is the final state when the scene is not
  // the base camp. Challenge and alliance war have no notice below, so theirs stay hidden.
  for (int item = eCampaign; item <= eEventBattle; ++item) ShowBadge(this, item, false);
  const auto* camp = dynamic_cast<const CBaseCampScene*>(GetSceneBase());
  if (camp == nullptr) return;
  ShowBadge(this, eCampaign, camp->IsNewCampaignNotify());
  ShowBadge(this, eJointOperation, camp->IsJointOperationNotify());
  ShowBadge(this, eEventBattle, camp->IsEventMissionNotify());
}

void CPanelSelectBattleMode::HandlerRegisterStep() {
  RegisterHandler(eCampaign, engine::menuSelector(&CPanelSelectBattleMode::OnCampaign));
  RegisterHandler(eChallenge, engine::menuSelector(&CPanelSelectBattleMode::OnChallenge));
  RegisterHandler(eJointOperation, engine::menuSelector(&CPanelSelectBattleMode::OnJointOperation));
  RegisterHandler(eAllianceWar, engine::menuSelector(&CPanelSelectBattleMode::OnAllianceWar));
  RegisterHandler(eEventBattle, engine::menuSelector(&CPanelSelectBattleMode::OnEventBattle));
}

void CPanelSelectBattleMode::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  battle_selection::SetEtcMenu(GetSceneBase(), false);
  TutorialHook::NextStepIfRunning(1);
}

void CPanelSelectBattleMode::keyBackClicked() {
  // Keeps a repeated back key from switching the bottom menu and closing again while the panel is
  // already on its way out.
  if (IsClosing() || IsReporting()) return;
  battle_selection::SetEtcMenu(GetSceneBase(), true);
  battle_selection::SetBattleButtonState(GetSceneBase(), false);
  Close();
}

engine::Node* CPanelSelectBattleMode::FindChild(int target) {
  return target == 22 ? Item(this, eCampaign) : CKitPanel::FindChild(target);
}

// Runs when the notice opened by OnAllianceWar closes. The clan main panel is opened before the
// back step, while this panel still belongs to its scene.
void CPanelSelectBattleMode::CallbackMethod(unsigned long id, void*) {
  if (id != kNoAllianceWarClosed) return;
  OpenRegisteredPanel(GetSceneBase(), kClanMainTag);
  keyBackClicked();
}

void CPanelSelectBattleMode::OnCampaign(engine::Ref*) {
  // Taken before the back step, because the opening below needs the scene after this panel has
  // been closed.
  CSceneBase* scene = GetSceneBase();
  retain();  // the back key takes the panel out of the tree; the opening below still runs
  keyBackClicked();
  battle_selection::OpenLastCampaign(scene, 0);
  release();
}

void CPanelSelectBattleMode::OnChallenge(engine::Ref*) {
  // The reply reaches the base camp, which closes this panel and opens the challenge list.
  SendGameRequest(&C2GS::Proxy::RQ_ChallengeModeInfo);
}

void CPanelSelectBattleMode::OnJointOperation(engine::Ref*) {
  OpenRegisteredPanel(GetSceneBase(), kJointOperationTag);
}

void CPanelSelectBattleMode::OnAllianceWar(engine::Ref*) {
  // A war id of 0 stands for no running war; the player then gets a notice instead of the war
  // panel.
  if (singleton<CUserInfoMgr>::InstancePtr()->clanMain.AllianceWar.WarID != 0) {
    OpenRegisteredPanel(GetSceneBase(), kAllianceWarTag);
    return;
  }
  // Passing this panel as the handler with kNoAllianceWarClosed is what brings the closing of the
  // notice to CallbackMethod.
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoAllianceWarTitle),
            SystemText(kNoAllianceWarText), "", kNoAllianceWarClosed, this);
}

void CPanelSelectBattleMode::OnEventBattle(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  // Same guard as in OnCampaign: the extra reference keeps the object alive across the closing
  // until the method is done with it.
  retain();
  keyBackClicked();
  OpenRegisteredPanel(scene, kEventBattleTag);
  release();
}
