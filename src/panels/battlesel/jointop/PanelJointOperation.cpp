/*
 * Runs the joint-operation hub with its three pages for the operation, the rewards and the
 * rankings. Creation fills the plate and the first two pages from the player state and the data
 * tables. The rankings are asked for only when their tab is chosen, and the records arrive through
 * SetTopRanker and SetTopClan. Player rows appear one step later, when CallbackMethod learns that
 * their art is complete. Once the hub is on screen it opens the panel of a reward still owed.
 */
#include "panels/battlesel/jointop/PanelJointOperation.h"

#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kBody = 1000, kPlate = 2000, kTabs = 3000, kTabMenu = 3100, kPages = 4000;
constexpr int kRewardTabs = 4400, kRewardPages = 4500, kRankTabs = 4700, kRankPages = 4800;
constexpr int kRowsTag = 9000;  // the reward rows drawn by code, replaced on every refresh
constexpr int kGoalFormat = 13108, kNoteText = 12800;
// First texts of consecutive runs: the name of band n is the base plus n.
constexpr int kPersonalBand = 13113, kClanBand = 13137, kMemberBand = 13143;
constexpr unsigned long kUpdateComplete = 9999;
constexpr rows::LabelStyle kRewardStyle{24, rows::rgb(255, 255, 225)};
// In the column order of the reward tables: icon n belongs to amount r[n] in the clan bands.
constexpr const char* kResourceIcons[5] = {
    "image_common_icon_icon_res_basic.png", "image_common_icon_icon_res_coal.png",
    "image_common_icon_icon_res_steel.png", "image_common_icon_icon_res_oil.png",
    "image_common_icon_icon_res_aluminum.png"};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
std::string Text(const char* text) { return text ? text : ""; }
// Pages have the tags 1 to 3 of their main tabs.
engine::Node* Page(engine::Node* panel, int page) { return FindByTagPath(panel, {kBody, kPages, page}); }

// A band's name on its plate and a bar at (x, y) % of the parent, with the amounts after it.
void AddBand(engine::Node* parent, int tag, float x, float y, const std::string& name, const char* plate,
             std::initializer_list<std::pair<const char*, uint32_t>> amounts) {
  engine::Node* band = rows::AddLayer(parent, tag, {x, y}, 600, 60);
  if (band == nullptr) return;
  rows::AddSprite(band, 0, "image_common_panel_stretchable_wide_2.png", {60, 50});
  rows::AddSprite(band, 0, plate, {12, 50});
  rows::AddLabel(band, 1, name, {12, 50}, kRewardStyle);
  int k = 0;
  for (const auto& [icon, amount] : amounts) {
    // Positions are percentages of the band: the second amount has its icon at 54, its text at 64
    // and label tag 3, after the name's tag 1.
    const float at = 30 + 24 * float(k);
    rows::AddSprite(band, 0, icon, {at, 50});
    rows::AddLabel(band, 2 + k, FormatText("x%d", {amount}), {at + 10, 50, 0, 50}, kRewardStyle);
    ++k;
  }
}

// The fresh container of a reward sub-page's rows.
engine::Node* FreshRows(engine::Node* page) {
  if (page == nullptr) return nullptr;
  // Dropping the container removes all the old rows at once, so a refresh does not draw over them.
  if (engine::Node* old = page->getChildByTag(kRowsTag)) old->removeFromParent();
  const engine::Size size = page->getContentSize();
  // It has the page's size, so the bands' percentages count from the whole page.
  return rows::AddLayer(page, kRowsTag, {50, 50}, size.width, size.height);
}

}  // namespace

// Returns the first reward from `from` on that is owed and not skipped, or 0 when there is none.
// Bit r of skip leaves out reward r: with all three owed, from 1 and skip 2 give reward 2. A from
// of 0 counts as 1.
uint8_t NextJointOperationReward(uint8_t from, uint8_t skip) {
  const CUserInfoMgr& user = User();
  const _sClanMemberInfo* me = OwnJointOperationMember();
  // The index is the reward's number, so entry 0 is a filler. Reward 1 needs no clan; 2 needs a
  // member record of grade 0 and the clan's previous season unclaimed; 3 needs a member record
  // with its own reward untaken.
  const bool owed[4] = {false, !user.jointOperationRanking.Head.RewardTaken,
                        me && me->Grade == 0 && !user.clanMain.JointOperationSeasons[kPreviousSeason].RewardTaken,
                        me && !me->JointOperationRewardTaken};
  for (uint8_t r = from < 1 ? 1 : from; r <= 3; ++r) {
    if (owed[r] && !(skip & (1u << r))) return r;
  }
  return 0;
}

CPanelJointOperation::CPanelJointOperation() : rankings_(this, kRunningSeason) {}

CPanelJointOperation* CPanelJointOperation::create(CSceneBase* scene) {
  auto* panel = new CPanelJointOperation;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelJointOperation::initWithSceneBase(CSceneBase* scene) {
  // The layout must be loaded first, as the tab and the updates below find their nodes in it by
  // tag.
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  SetTouchOnChildrenOnly(true);
  SelectedPincerOperationTab(1);
  Update();
  return true;
}

void CPanelJointOperation::HandlerRegisterStep() {
  // The three main tabs share one handler, which tells them apart by the sender's tag.
  RegisterHandler(eCurrentOperation, engine::menuSelector(&CPanelJointOperation::OnMainTab));
  RegisterHandler(eReward, engine::menuSelector(&CPanelJointOperation::OnMainTab));
  RegisterHandler(eRanking, engine::menuSelector(&CPanelJointOperation::OnMainTab));
  RegisterHandler(ePlayerReward, engine::menuSelector(&CPanelJointOperation::OnPlayerReward));
  RegisterHandler(eClanReward, engine::menuSelector(&CPanelJointOperation::OnClanReward));
  RegisterHandler(ePlayerRank, engine::menuSelector(&CPanelJointOperation::OnPlayerRank));
  RegisterHandler(eClanRank, engine::menuSelector(&CPanelJointOperation::OnClanRank));
  RegisterHandler(ePrevResult, engine::menuSelector(&CPanelJointOperation::OnPrevResult));
  RegisterHandler(eEnter, engine::menuSelector(&CPanelJointOperation::OnEnter));
}

void CPanelJointOperation::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  // Starts at reward 1 with nothing skipped, and waits for the transition so that the reward panel
  // opens over a finished hub.
  if (const uint8_t reward = NextJointOperationReward(1)) {
    OpenRegisteredPanel(GetSceneBase(), kRewardTag, {reward});
  }
}

void CPanelJointOperation::CallbackMethod(unsigned long id, void*) {
  // Other ids are ignored; this one says that the art asked for by SetTopRanker is ready, so the
  // kept rows can be drawn.
  if (id != kUpdateComplete) return;
  rankings_.FillPlayers(FindAs<CCScrollMenu>(Page(this, 3), {kRankPages, 1, 4820}));
}

void CPanelJointOperation::keyBackClicked() { removeFromParent(); }

// Leaves the rankings page alone, but SetReward puts the reward page back on its first tab.
void CPanelJointOperation::Update() {
  SetStatus();
  SetCurrentOperation();
  SetReward();
}

void CPanelJointOperation::SetStatus() {
  const int64_t left = JointOperationSecondsLeft();
  const SeasonPlateLook* look = SeasonPlateLookOf(SeasonPlate(left));
  if (look == nullptr) {
    // One refresh for a past season end: a reply that still carries it leaves the plate.
    if (seasonRefresh_.ShouldAsk(User().jointOperationSeasonEnd, ServerNow()) &&
        !SendGameRequest(&C2GS::Proxy::RQ_UserJointOperationRankingInfo)) {
      seasonRefresh_.Reset();
    }
    return;
  }
  engine::Node* plate = FindByTagPath(this, {kBody, kPlate});
  DrawSeasonPlate(plate, *look);
  AddSeasonBackground(plate, "image_basecamp_ui_battlelist_jointoperationbg_current_season.png");
}

void CPanelJointOperation::SetCurrentOperation() {
  engine::Node* page = Page(this, 1);
  if (page == nullptr) return;
  const CDataFileLoader& data = Data();
  const auto& season = User().jointOperationServer.Seasons[kRunningSeason];
  SetLabelAt(page, {4101}, Text(data.GetJointOperationName(1)));
  SetLabelAt(page, {4110, 4111}, Text(data.GetJointOperationTarget(1)));
  // The literal is a backslash followed by the letter c, a two-character mark in the text,
  // replaced here by a space.
  SetLabelAt(page, {4110, 4112}, CMacro::ReplaceString(Text(data.GetJointOperationDescription(1)), "\\c", " "));
  SetLabelAt(page, {4200, 4201}, FormatUiText(kGoalFormat, {season.GreatSuccessGoal}));
  SetLabelAt(page, {4210, 4211}, FormatUiText(kGoalFormat, {season.SuccessGoal}));
  SetLabelAt(page, {4300, 4301}, Text(data.GetJointOperationPrecautions(1)));
}

void CPanelJointOperation::SetReward() {
  // Loaded before any band is made, since the bands name their pictures only by frame.
  rows::LoadSheets({"ui/image/basecamp/ui/battlelist/jointoperation.plist", "ui/image/common/icon/icon.plist",
                    "ui/image/common/panel/stretchable.plist"});
  SelectedRewardTab(1);
  engine::Node* page = Page(this, 2);
  if (page == nullptr) return;
  if (engine::Node* personal = FreshRows(FindByTagPath(page, {kRewardPages, 1}))) {
    for (int band = 0; band < 10; ++band) {
      const char* plate = band <= 3 ? "image_common_panel_stretchable_label_0.png" : "image_common_panel_stretchable_label_1.png";
      // Two columns of five, filled row by row: band 7 stands at x 75 and y 88 - 19 × 3 = 31 with
      // text 13120.
      AddBand(personal, 100 + band, band % 2 ? 75.0f : 25.0f, 88.0f - 19.0f * float(band / 2),
              UiText(kPersonalBand + band), plate, {{"image_common_icon_icon_honor_point.png", kPersonalHonour[band]}});
    }
  }
  if (engine::Node* clan = FreshRows(FindByTagPath(page, {kRewardPages, 2}))) {
    for (int band = 0; band < 3; ++band) {
      const uint32_t* r = kClanRewards[band];
      // Three full rows at heights 88, 69 and 50, which leaves 31 and 12 for the member bands
      // below.
      AddBand(clan, 200 + band, 50, 88.0f - 19.0f * float(band), UiText(kClanBand + band),
              "image_common_panel_stretchable_label_0.png",
              {{kResourceIcons[0], r[0]}, {kResourceIcons[1], r[1]}, {kResourceIcons[2], r[2]},
               {kResourceIcons[3], r[3]}, {kResourceIcons[4], r[4]}});
    }
    for (int band = 0; band < 4; ++band) {
      const uint32_t* r = kMemberRewards[band];
      // Two columns of two: band 3 stands at x 75, y 12 with text 13146.
      AddBand(clan, 300 + band, band % 2 ? 75.0f : 25.0f, 31.0f - 19.0f * float(band / 2),
              UiText(kMemberBand + band), "image_common_panel_stretchable_label_1.png",
              {{kResourceIcons[0], r[0]}, {kResourceIcons[1], r[1]}, {kResourceIcons[2], r[1]}});
    }
  }
  SetLabelAt(page, {4600, 4601}, SystemText(kNoteText));
}

// Page and tab are switched with the same number, so the marked tab and the visible page stay in
// step.
void CPanelJointOperation::SelectedPincerOperationTab(uint8_t tab) {
  CMacro::SelectComboItem(FindByTagPath(this, {kBody, kPages}), tab);
  CMacro::SelectTapItem(FindByTagPath(this, {kBody, kTabs, kTabMenu}), tab);
}

void CPanelJointOperation::SelectedRewardTab(uint8_t tab) {
  engine::Node* page = Page(this, 2);
  if (page == nullptr) return;
  CMacro::SelectComboItem(page->getChildByTag(kRewardPages), tab);
  CMacro::SelectTapItem(page->getChildByTag(kRewardTabs), tab);
}

void CPanelJointOperation::SelectedRankTab(uint8_t tab) {
  if (engine::Node* page = Page(this, 3)) {
    CMacro::SelectComboItem(page->getChildByTag(kRankPages), tab);
    CMacro::SelectTapItem(page->getChildByTag(kRankTabs), tab);
  }
  // Each selection sends its request again, so the list is renewed whenever its tab is opened.
  if (tab == 1) {
    SendGameRequest(&C2GS::Proxy::RQ_JointOperationTopRankerInfo);
  } else if (tab == 2) {
    // In a clan its record is asked for first; its reply comes back to UpdateClanTopRankInfo.
    if (InOwnClan()) {
      SendGameRequest(&C2GS::Proxy::RQ_MyClanInfo);
    } else {
      UpdateClanTopRankInfo();
    }
  }
}

// Reached directly without a clan, and otherwise after the own clan's record, which the clan line
// drawn by SetTopClan reads.
void CPanelJointOperation::UpdateClanTopRankInfo() { SendGameRequest(&C2GS::Proxy::RQ_ClanJointOperationTopRank); }

void CPanelJointOperation::SetTopRanker(const JointOperationRankerMap& rankers) {
  // Writes the own line into labels 4810 to 4813; the rows follow through CallbackMethod once
  // their art is there.
  rankings_.SetPlayers(FindByTagPath(Page(this, 3), {kRankPages, 1, 4801}), 4810, rankers);
}

void CPanelJointOperation::SetTopClan(const ClanRankMap& clans, uint32_t rankedClans) {
  engine::Node* page = Page(this, 3);
  // SetClans adds 4 to the first label, so the clan line uses 4814 to 4817 of its own holder.
  rankings_.SetClans(FindByTagPath(page, {kRankPages, 2, 4802}), 4810,
                     FindAs<CCScrollMenu>(page, {kRankPages, 2, 4821}), clans, rankedClans);
}

void CPanelJointOperation::SetEnableEnterBtn(bool enabled) {
  // A layout without this button is left as it is.
  if (auto* button = FindAs<engine::MenuItem>(this, {kBody, 5000, 5100, 5102})) button->setEnabled(enabled);
}

void CPanelJointOperation::OnMainTab(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  // A press on the tab already open is dropped, which also keeps the rankings from being requested
  // again.
  if (node == nullptr || node->getTag() < 1 || node->getTag() > 3 || node->getTag() == mainTab_) return;
  mainTab_ = static_cast<uint8_t>(node->getTag());
  SelectedPincerOperationTab(mainTab_);
  // The rankings open on the player list, and selecting it is what sends the first request.
  if (mainTab_ == 3) SelectedRankTab(1);
}

void CPanelJointOperation::OnPrevResult(engine::Ref*) {
  // The result panel is opened before the hub goes; if it cannot be opened, the player still has
  // the hub.
  if (OpenRegisteredPanel(GetSceneBase(), kPrevResultTag) == nullptr) {
    engine::platformLog(engine::LogPriority::Warn, "JointOperation", "no previous result panel: the hub stays");
    return;
  }
  // Keeps the hub alive until this method returns, as leaving the parent can release the last
  // reference.
  const engine::RefPtr<CPanelJointOperation> keep(this);
  removeFromParent();
}

// Unlike OnPrevResult this leaves the hub in place under the briefing.
void CPanelJointOperation::OnEnter(engine::Ref*) { OpenRegisteredPanel(GetSceneBase(), kBriefTag); }
