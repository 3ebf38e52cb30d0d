/*
 * Builds one row for each clan in the map handed to SetTopClan and marks the player's own clan by
 * join status: a frame for a member, the applied mark for an applicant. Selecting, joining,
 * cancelling and creating go to handlers inherited from the join panel base, while search and the
 * about dialog are handled here. Removing the selected clan erases it from the user state, and the
 * rows are then rebuilt from that state.
 */
#include "panels/clan/PanelClanRanking.h"

#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/kit/KitPopups.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/rows/ClanMenuItem.h"

namespace {

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

CPanelClanRanking* CPanelClanRanking::create(CSceneBase* scene) {
  auto* panel = new CPanelClanRanking;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelClanRanking::initWithSceneBase(CSceneBase* scene) { return InitJoinPanel(scene, kLayout); }

void CPanelClanRanking::HandlerRegisterStep() {
  RegisterHandler(eItem, engine::menuSelector(&CPanelClanRanking::onItemSelected));
  RegisterHandler(eSearch, engine::menuSelector(&CPanelClanRanking::onSearch));
  RegisterHandler(eAbout, engine::menuSelector(&CPanelClanRanking::onAbout));
  RegisterHandler(eCreateClan, engine::menuSelector(&CPanelClanRanking::onCreateClan));
  RegisterHandler(eJoin, engine::menuSelector(&CPanelClanRanking::onJoin));
  RegisterHandler(eInfo, engine::menuSelector(&CPanelClanRanking::onInfo));
  RegisterHandler(eJoinCancel, engine::menuSelector(&CPanelClanRanking::onJoinCancle));
}

// A clan id alone does not prove membership, because SetTopClan also matches an applicant by that
// id. The joined status is therefore required before the clan main opens; otherwise the ranking
// just closes.
void CPanelClanRanking::keyBackClicked() {
  CSceneBase* scene = GetSceneBase();
  const CUserInfoMgr& user = User();
  if (scene && user.basic.Profile.ClanID != 0 && user.clanJoinStatus == kOwnStatusJoined) {
    if (CPanelClanMain* main = CPanelClanMain::create(scene)) scene->addChild(main, 0, IPanelClanMain::kTag);
  }
  Close();
}

void CPanelClanRanking::SetTopClan(const std::map<uint16_t, _sClanMainInfo>& clans) {
  ClearRows();
  const CUserInfoMgr& user = User();
  for (const auto& [rankKey, clan] : clans) {
    CClanMenuItem* row = AddRow(clan);
    if (row == nullptr || clan.Basic.ClanID != user.basic.Profile.ClanID) continue;
    if (user.clanJoinStatus == kOwnStatusJoined) row->SetVisibleMyClanFrame(true);
    if (user.clanJoinStatus == kOwnStatusApplied) MarkApplied(row);
  }
  ScrollToTop();
}

// For a selected clan of rank 3 the entry under key 2 is erased. The list is then rebuilt whole,
// since erasing the entry does not touch the row on screen.
void CPanelClanRanking::RemoveTopClan() {
  if (Selected() == nullptr) return;
  // The rank key is rank - 1 (a rank of 0 names key 0xFFFF, which no list holds).
  User().RemoveTopClanInfo(static_cast<uint16_t>(Selected()->GetClanInfo().Basic.Rank - 1));
  SetTopClan(User().GetTopClanInfo());
}

void CPanelClanRanking::onSearch(engine::Ref*) {
  OpenRegisteredPanel(GetSceneBase(), IPanelClanSearch::kTag);
  Close();
}

void CPanelClanRanking::onAbout(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Clan* dialog = scene ? CPanelPopup_Clan::create(scene, 0, nullptr) : nullptr;
  if (dialog == nullptr) return;
  dialog->OpenAboutClan();
  scene->addChild(dialog);
}
