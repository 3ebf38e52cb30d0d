/*
 * Shows how the previous season ended and lets the player switch between its player and clan
 * rankings. Init sets the outcome and name from the stored season, then selects tab 1, which
 * already sends the first ranking request. The results arrive later through SetPrevTopRanker and
 * SetPrevTopClan, which pass them to rankings_ along with the nodes to fill. The player list needs
 * one more step, the update-complete callback.
 */
#include "panels/battlesel/jointop/PanelJointOperationPrevResult.h"

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/RefPtr.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kBody = 1000, kPlate = 2000, kRankings = 4000, kTabs = 4010, kPages = 4100;
constexpr unsigned long kUpdateComplete = 9999;
constexpr int kHubTag = 400099;

}  // namespace

CPanelJointOperationPrevResult* CPanelJointOperationPrevResult::create(CSceneBase* scene) {
  auto* panel = new CPanelJointOperationPrevResult;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelJointOperationPrevResult::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  SetTouchOnChildrenOnly(true);
  SetStatus();
  SelectedRankTab(1);
  return true;
}

void CPanelJointOperationPrevResult::HandlerRegisterStep() {
  RegisterHandler(ePlayerRank, engine::menuSelector(&CPanelJointOperationPrevResult::OnPlayerRank));
  RegisterHandler(eClanRank, engine::menuSelector(&CPanelJointOperationPrevResult::OnClanRank));
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelJointOperationPrevResult::OnConfirm));
}

// SetPrevTopRanker gives rankings_ the players but not the scroll menu, which is filled here.
// Other callback ids are ignored.
void CPanelJointOperationPrevResult::CallbackMethod(unsigned long id, void*) {
  if (id != kUpdateComplete) return;
  rankings_.FillPlayers(FindAs<CCScrollMenu>(this, {kBody, kRankings, kPages, 1, 4120}));
}

void CPanelJointOperationPrevResult::keyBackClicked() {
  // Removing the panel from its parent can drop the last other reference to it, so keep holds it
  // until this method returns. The scene is fetched while the panel is still attached, because the
  // hub is opened on it afterwards.
  const engine::RefPtr<CPanelJointOperationPrevResult> keep(this);
  CSceneBase* scene = GetSceneBase();
  removeFromParent();
  OpenRegisteredPanel(scene, kHubTag);
}

void CPanelJointOperationPrevResult::SetStatus() {
  const auto& season = singleton<CUserInfoMgr>::InstancePtr()->jointOperationServer.Seasons[kPreviousSeason];
  // The sheet is loaded before the stamp is set, since the stamp is looked up as a frame by name.
  rows::LoadSheets({"ui/image/basecamp/ui/battlelist/jointoperation.plist"});
  engine::Node* plate = FindByTagPath(this, {kBody, kPlate});
  // The whole total against the goals: its low 32 bits alone would stamp a wrapped total.
  SetFrameAt(plate, {2001}, SeasonOutcomeStamp(SeasonOutcome(season.TotalScore, season.GreatSuccessGoal,
                                                             season.SuccessGoal)));
  AddSeasonBackground(plate, "image_basecamp_ui_battlelist_jointoperationbg_prev_season.png");
  const char* name = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetJointOperationName(1);
  SetLabelAt(this, {kBody, 3000, 3001}, name ? name : "");
}

// Switches page and tab button at once, without waiting for the server. Each selection of 1 or 2
// sends its request again, even if that tab is already open; another value sends none.
void CPanelJointOperationPrevResult::SelectedRankTab(uint8_t tab) {
  CMacro::SelectComboItem(FindByTagPath(this, {kBody, kRankings, kPages}), tab);
  CMacro::SelectTapItem(FindByTagPath(this, {kBody, kRankings, kTabs}), tab);
  if (tab == 1) {
    SendGameRequest(&C2GS::Proxy::RQ_PrevJointOperationTopRankerInfo);
  } else if (tab == 2) {
    SendGameRequest(&C2GS::Proxy::RQ_ClanPrevJointOperationTopRank);
  }
}

void CPanelJointOperationPrevResult::SetPrevTopRanker(const JointOperationRankerMap& rankers) {
  rankings_.SetPlayers(FindByTagPath(this, {kBody, kRankings, kPages, 1, 4101}), 4110, rankers);
}

void CPanelJointOperationPrevResult::SetPrevTopClan(const ClanRankMap& clans, uint32_t rankedClans) {
  // Unlike the players, the clans are handed over together with their scroll menu, so no later
  // callback is needed for them.
  rankings_.SetClans(FindByTagPath(this, {kBody, kRankings, kPages, 2, 4102}), 4110,
                     FindAs<CCScrollMenu>(this, {kBody, kRankings, kPages, 2, 4121}), clans, rankedClans);
}
