/*
 * Drives the alliance war screen from the shared user state: an entry sequence loads the data,
 * then one clan's view is redrawn whole from it. The sequence is a counter that moves on one step
 * per call; the art callback draws the view and makes the next call. A one-second tick keeps the
 * countdown and starts the sequence again when the war end has passed. Which clan is shown and
 * which row is selected are panel state read by the drawing methods, so the view flag has to be
 * set before they run. A battle starts from the selected row, directly or after a question
 * answered through the callback.
 */
#include "panels/clan/PanelAllianceTotalWar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/Singleton.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/clan/AllianceWarRules.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/WarRewards.h"
#include "panels/clan/WarTexts.h"
#include "panels/kit/KitNumbers.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "protocol/C2GS.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/Gauge.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/rows/AllianceTotalWarMemberItem.h"
#include "ui/rows/ClanMark.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kSeasonText = 13208, kNoSeasonText = 13209;  // UI
constexpr int kNoticeTitle = 13268, kNoticeText = 12921;                           // UI, system
// Lies outside eCallback: CallbackMethod takes this id as the go-ahead to draw the view and run
// the next entry step.
constexpr unsigned long kArtReady = 9999;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
int64_t Now() { return singleton<CServerClock>::InstancePtr()->Now(); }
const Net::Guid& OwnGuid() { return singleton<CServerClock>::InstancePtr()->GetUserGuid(); }

// A clan's mark in place of the holder's children: centred at the share of its size, scaled.
void ShowMark(engine::Node* holder, const _sClanMarkInfo& mark, float y, float scale) {
  if (holder == nullptr) return;
  // Old children go first, so repeated redraws do not stack marks; if the new mark can't be
  // created the holder stays empty.
  holder->removeAllChildren();
  CClanMark* shown = CClanMark::create(mark.Layers[0], mark.Layers[1], mark.Layers[2]);
  if (shown == nullptr) return;
  // Without this the anchor set next would not count in the position, and the mark would sit off
  // centre.
  shown->ignoreAnchorPointForPosition(false);
  shown->setAnchorPoint({0.5f, 0.5f});
  // The width share is fixed at a half, while the height share comes from the caller: 0.45 in the
  // clan block, 0.5 in the battle block.
  shown->setPosition({holder->getContentSize().width * 0.5f, holder->getContentSize().height * y});
  shown->setScale(scale);
  holder->addChild(shown);
}

}  // namespace

CPanelAllianceTotalWar* CPanelAllianceTotalWar::create(CSceneBase* scene) {
  auto* panel = new CPanelAllianceTotalWar;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelAllianceTotalWar::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  if (engine::Node* turned = FindByTagPath(this, {eContent, eClanArea, eTurned})) turned->setRotation(180);
  // Turning the gauge about its vertical axis mirrors it, so the own clan's bar grows the opposite
  // way to its layout direction.
  if (engine::Node* gauge = FindByTagPath(this, {eContent, eClanArea, eBattleBlock, eOwnGauge})) gauge->setRotationY(180);
  return true;
}

void CPanelAllianceTotalWar::HandlerRegisterStep() {
  RegisterHandler(eAbout, engine::menuSelector(&CPanelAllianceTotalWar::OnAboutTotalWar));
  RegisterHandler(eOwnClan, engine::menuSelector(&CPanelAllianceTotalWar::OnOpenMyclanInfo));
  RegisterHandler(eEnemyClan, engine::menuSelector(&CPanelAllianceTotalWar::OnOpenEnemyClanInfo));
  RegisterHandler(eRank, engine::menuSelector(&CPanelAllianceTotalWar::OnOpenRankInfo));
  RegisterHandler(eInfo, engine::menuSelector(&CPanelAllianceTotalWar::OpenTotalWarInfo));
  RegisterHandler(eBattle, engine::menuSelector(&CPanelAllianceTotalWar::OnBattleStart));
  // The rows made in UpdateMemberList are given this same selector directly, with the panel as
  // target.
  RegisterHandler(eMember, engine::menuSelector(&CPanelAllianceTotalWar::OnSelectMember));
}

void CPanelAllianceTotalWar::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  // Forgets which war end was already asked about, so a fresh entry may reload for it once more.
  warEnd_.Reset();
  AllianceTotalWarEnterFSM();
}

// Goes below zero once the war end has passed, which update takes as the signal to reload; exactly
// zero still counts as running.
int64_t CPanelAllianceTotalWar::Remaining() const {
  return singleton<CServerClock>::InstancePtr()->Remaining(User().atwWarEndTime);  // saturated
}

// Runs the step the counter stands on and moves the counter first, so a call made from inside a
// step runs the next one and not the same again. Steps 0 to 2 send requests, step 3 starts the
// tick and asks for the art, and step 4 sends a claim if one is due. Setting the counter to 0
// before a call replays the whole entry.
void CPanelAllianceTotalWar::AllianceTotalWarEnterFSM() {
  switch (step_++) {
    case 0: steps_.Send(GameRequestOf(&C2GS::Proxy::RQ_ClanATW_OpponentInfo)); break;
    case 1: steps_.Send(GameRequestOf(&C2GS::Proxy::RQ_ATW_SeasonInfo)); break;
    case 2: steps_.Send(GameRequestOf(&C2GS::Proxy::RQ_MyClanInfo)); break;
    case 3:
      // The tick starts after the three requests have had their steps, as it needs the war end
      // time. The next step comes from the art callback rather than from a server reply.
      schedule(&CPanelAllianceTotalWar::update, 1.0f);
      UpdateResources();
      break;
    case 4: {
      const eWarClaim claim = NextWarClaim(User().GetMyClanMemberInfo(OwnGuid()), User().clanMain.AllianceWar);
      // With nothing to claim no request goes out, yet the counter has still moved to 5 and rests
      // there.
      if (claim != eWarClaim::None) steps_.Send(WarClaimRequest(claim));
      break;
    }
    default:
      // Takes back the increment of the switch: a call at 5 makes it 6 and then 5 again, so
      // further calls can't wrap the eight-bit counter round to step 0.
      --step_;  // idle: the counter stays past the claim
      break;
  }
  ConsiderNotice();
}

// Tried after each entry step, but the flag lets it get past the first check once. The flag lives
// in the user state and not in the panel, so closing and opening the panel does not bring the
// notice back.
void CPanelAllianceTotalWar::ConsiderNotice() {
  CUserInfoMgr& user = User();
  if (user.clanJoinStatus != 1 || user.atwNoParticipationNotice) return;
  // Set before the participation check, so a negative result also counts as done.
  user.atwNoParticipationNotice = true;
  if (!user.CheckClanMemberATW_NoPartipication()) return;
  // The null handler matters: id 0 is also the battle confirmation, and the answer to this notice
  // must not arrive as one.
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle), SystemText(kNoticeText), "", 0,
            nullptr);
}

// Called by the tick and, with 0, by SetClanView; the argument is not used, because the time comes
// from the server clock each time.
void CPanelAllianceTotalWar::update(float) {
  if (getChildByTag(eContent) == nullptr) return;
  const int64_t remaining = Remaining();
  if (remaining < 0) {
    // Once per war end: a reload that still reports it past waits for the next one.
    if (!warEnd_.ShouldAsk(User().atwWarEndTime, Now())) return;
    // Step 3 of the replayed entry schedules the tick again, so the present one is stopped first.
    unschedule(&CPanelAllianceTotalWar::update);
    step_ = 0;
    AllianceTotalWarEnterFSM();
    return;
  }
  if (auto* gauge = FindAs<CGauge>(this, {eContent, eTimeBlock, eTimeGauge})) {
    // The share is worked out in double, which keeps the fraction: with half of kWarDaySeconds
    // left the gauge stands at 50.
    gauge->setPercentage(static_cast<float>(static_cast<double>(remaining) * 100.0 / kWarDaySeconds));
  }
  SetLabelAt(this, {eContent, eTimeBlock, eTimeLabel}, WarCountdownText(remaining));
  const CUserInfoMgr& user = User();
  SetLabelAt(this, {eContent, eTimeBlock, eSeasonLabel},
             user.atwSeasonActive ? std::to_string(user.atwSeasonNumber) + " " + UiText(kSeasonText)
                                  : UiText(kNoSeasonText));
}

// Redraws everything for one clan. The flag is stored first because the clan block, the member
// list and the controls all read it. Rebuilding the list also drops the selection, so a chosen
// enemy has to be picked again after any call.
void CPanelAllianceTotalWar::SetClanView(bool own) {
  own_ = own;
  // Fills in the countdown and season at once instead of leaving them until the next tick.
  update(0);
  const CUserInfoMgr& user = User();
  UpdateClanInfo(own ? user.clanMain : user.enemyClanMain);
  UpdateMemberList();
  UpdateBattleInfo(user.clanMain, user.enemyClanMain);
  UpdateControl();
}

// The caller passes the clan that matches own_; the switch at the end of the block takes its state
// from own_ and not from this argument.
void CPanelAllianceTotalWar::UpdateClanInfo(const _sClanMainInfo& clan) {
  engine::Node* block = FindByTagPath(this, {eContent, eClanArea, eClanBlock});
  if (block == nullptr) return;
  const _sClan_ATW_Info& war = clan.AllianceWar;
  ShowMark(block->getChildByTag(eClanMark), clan.Mark, 0.45f, 1);
  SetLabelAt(block, {eClanName}, ClanText(clan.Basic.Name));
  // Participants come before the member count, so 12 of 30 reads 12/30.
  SetLabelAt(block, {eParticipants}, rows::Printed("%d/%d", war.ParticipantCount, clan.Basic.MemberCount));
  SetLabelAt(block, {eScore}, std::to_string(war.Score));
  SetLabelAt(block, {eRanking}, WarRankingText(war.RankingValue, User().atwOpponentCount));
  SetLabelAt(block, {eRecords}, rows::Printed("%d / %d / %d", war.RecordCounters[0], war.RecordCounters[1],
                                              war.RecordCounters[2]));
  ShowFlagCount(block->getChildByTag(eFlagsTaken), rows::Printed("x %d", war.FlagsTaken), kClanFlagCount);
  // Index 4 is the fifth counter; the three before the gap, 0 to 2, are in the line of records
  // above.
  ShowFlagCount(block->getChildByTag(eFifthRecord), rows::Printed("x %d", war.RecordCounters[4]), kClanFlagCount);
  CMacro::SelectComboItem(block->getChildByTag(eViewSwitch), own_ ? 1 : 0);
}

// Draws both clans whichever view is chosen, so its two arguments keep their order, own then
// enemy, when the view changes.
void CPanelAllianceTotalWar::UpdateBattleInfo(const _sClanMainInfo& own, const _sClanMainInfo& enemy) {
  engine::Node* block = FindByTagPath(this, {eContent, eClanArea, eBattleBlock});
  if (block == nullptr) return;
  CMacro::SelectComboItem(block->getChildByTag(ePhase), WarPhase(Remaining()));
  ShowMark(block->getChildByTag(eOwnMark), own.Mark, 0.5f, 0.8f);
  ShowMark(block->getChildByTag(eEnemyMark), enemy.Mark, 0.5f, 0.8f);
  ShowFlagCount(block->getChildByTag(eOwnFlags), std::to_string(own.AllianceWar.FlagsTaken), kBattleFlagCount);
  ShowFlagCount(block->getChildByTag(eEnemyFlags), std::to_string(enemy.AllianceWar.FlagsTaken), kBattleFlagCount);
  const auto share = [](const _sClan_ATW_Info& war) {
    // Whole percent, rounded down because the division comes before the cast: 7 of 9 flags is 700
    // / 9, shown as 77. A total of zero gives an empty gauge instead of a division by zero.
    return war.FlagTotal == 0 ? 0.0f : static_cast<float>(war.FlagsTaken * 100 / war.FlagTotal);
  };
  if (auto* gauge = dynamic_cast<CGauge*>(block->getChildByTag(eOwnGauge))) gauge->setPercentage(share(own.AllianceWar));
  if (auto* gauge = dynamic_cast<CGauge*>(block->getChildByTag(eEnemyGauge))) gauge->setPercentage(share(enemy.AllianceWar));
}

// Builds the rows of the clan in view, sorts them, then numbers and adds them, since a row's place
// is known only after the sort.
void CPanelAllianceTotalWar::UpdateMemberList() {
  auto* list = FindAs<CCScrollMenu>(this, {eContent, eListBlock, eList});
  // The selection points at a row of this list, so it is cleared before the rows are removed;
  // otherwise it would be left pointing at a removed row. This happens even when the list is not
  // found.
  selected_ = nullptr;
  if (list == nullptr) return;
  list->removeAllChildren();
  const CUserInfoMgr& user = User();
  const CUserInfoMgr::MemberMap& members = own_ ? user.GetMyClanMembers() : user.GetEnemyClanMembers();
  const std::string clanName = ClanText(own_ ? user.clanMain.Basic.Name : user.enemyClanMain.Basic.Name);
  std::vector<CAllianceTotalWarMemberItem*> rows;
  for (const auto& [guid, member] : members) {
    // The member map can hold entries that have not joined; UpdateResources uses the same test, so
    // the art asked for matches the rows shown.
    if (member.JoinStatus != 1) continue;
    auto* row = CAllianceTotalWarMemberItem::create(0, guid, member, clanName, this,
                                                    engine::menuSelector(&CPanelAllianceTotalWar::OnSelectMember));
    if (row) rows.push_back(row);
  }
  // The stable sort keeps members that compare equal in the order of the map, so equal rows don't
  // change places between redraws.
  std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
    return WarMemberBefore(a->GetClanMemberInfo(), b->GetClanMemberInfo());
  });
  for (size_t i = 0; i < rows.size(); ++i) {
    // Numbers start at 1 and follow the sorted order.
    rows[i]->setNumber(static_cast<int32_t>(i + 1));
    list->addChild(rows[i]);
  }
  list->setScrollOffset(0);
}

// Shows one of the two control groups by the view. The attacks left belong to the player, not to
// the enemy clan, and are drawn in the enemy view if the player's own member record is found.
void CPanelAllianceTotalWar::UpdateControl() {
  engine::Node* controls = getChildByTag(eControls);
  if (controls == nullptr) return;
  engine::Node* enemy = controls->getChildByTag(eEnemyControls);
  if (engine::Node* ownGroup = controls->getChildByTag(eOwnControls)) ownGroup->setVisible(own_);
  if (enemy == nullptr) return;
  enemy->setVisible(!own_);
  const _sClanMemberInfo* me = User().GetMyClanMemberInfo(OwnGuid());
  if (own_ || me == nullptr) return;
  // The sheet has to be loaded before a frame is looked up in it by name.
  rows::LoadSheets({"ui/image/common/icon/icon.plist"});
  // The count is part of the frame name: 3 attacks left picks image_common_icon_icon_number_3.png.
  SetFrameAt(enemy, {eAttacksHolder, eAttacksLeft},
             rows::Printed("image_common_icon_icon_number_%d.png", me->WarValues[_sClanMemberInfo::kAttacksLeft]));
}

// Gathers the main units of both clans at once, so changing the view needs no further art request.
// A unit used by several members is passed on as many times.
void CPanelAllianceTotalWar::UpdateResources() {
  const CUserInfoMgr& user = User();
  std::vector<uint16_t> units;
  for (const CUserInfoMgr::MemberMap* members : {&user.GetMyClanMembers(), &user.GetEnemyClanMembers()}) {
    for (const auto& [guid, member] : *members) {
      if (member.JoinStatus == 1) units.push_back(member.MainUnitSpecID);
    }
  }
  art_.Request(units);
}

// Receives popup answers, the restart and jump ids, and the art signal; other ids are ignored.
void CPanelAllianceTotalWar::CallbackMethod(unsigned long id, void* data) {
  switch (id) {
    case eConfirmBattle:
      // The data points to the popup's answer as an int, where 1 is yes. Null or another answer
      // leaves the battle unstarted.
      if (data && *static_cast<const int*>(data) == 1) BattleStart();
      break;
    case eRestart:
      step_ = 0;
      // Without the reset, a war end already asked about would not trigger its reload again.
      warEnd_.Reset();
      AllianceTotalWarEnterFSM();
      break;
    case eToClanMain: {
      CSceneBase* scene = GetSceneBase();
      if (scene == nullptr || scene->getChildByTag(IPanelClanMain::kTag)) break;
      OpenRegisteredPanel(scene, IPanelClanMain::kTag);
      Close();
      break;
    }
    case kArtReady:
      // Passes the present view back in, so a replayed entry refreshes the clan the player was
      // looking at.
      SetClanView(own_);
      AllianceTotalWarEnterFSM();
      break;
    default:
      break;
  }
}

void CPanelAllianceTotalWar::keyBackClicked() {
  if (CSceneBase* scene = GetSceneBase()) {
    if (auto* main = dynamic_cast<CPanelClanMain*>(scene->getChildByTag(IPanelClanMain::kTag))) {
      main->SetClanContributivenessTopUser();
    }
  }
  Close();
}

// Leaves this panel in the scene. The info and ranking panels look it up there by tag to switch it
// to the enemy view.
void CPanelAllianceTotalWar::OpenBeside(int tag) { OpenRegisteredPanel(GetSceneBase(), tag); }
void CPanelAllianceTotalWar::OnAboutTotalWar(engine::Ref*) { OpenBeside(kAboutTag); }
void CPanelAllianceTotalWar::OnOpenRankInfo(engine::Ref*) { OpenBeside(IPanelAllianceTotalWarRanking::kTag); }
void CPanelAllianceTotalWar::OpenTotalWarInfo(engine::Ref*) { OpenBeside(IPanelAllianceTotalWarInfo::kTag); }

// Keeps at most one row selected: a tap on another row moves the selection, and a tap on the
// selected row clears it.
void CPanelAllianceTotalWar::OnSelectMember(engine::Ref* sender) {
  auto* row = dynamic_cast<CAllianceTotalWarMemberItem*>(sender);
  if (row == nullptr) return;
  if (row == selected_) {
    row->unselected();
    selected_ = nullptr;
    return;
  }
  if (selected_) selected_->unselected();
  selected_ = row;
  row->selected();
}

// Collects the facts, leaves the decision to CheckWarBattle and acts on it: start at once, ask
// first, or show a notice with the reason.
void CPanelAllianceTotalWar::OnBattleStart(engine::Ref*) {
  const CUserInfoMgr& user = User();
  WarBattleFacts facts;
  facts.me = user.GetMyClanMemberInfo(OwnGuid());
  // With no row selected the target is null, and CheckWarBattle has to give the verdict for that
  // case too. The pointer leads into the row and is used for this check alone.
  facts.target = selected_ ? &selected_->GetClanMemberInfo() : nullptr;
  facts.clanDayEnd = user.clanMain.AttendanceReferenceTime;
  facts.remaining = Remaining();
  facts.seasonActive = user.atwSeasonActive;
  const eWarBattleCheck check = CheckWarBattle(facts);
  if (check == eWarBattleCheck::Start) return BattleStart();
  const WarPopupTexts texts = WarBattleTexts(check);
  const bool ask = check == eWarBattleCheck::AskFirst;
  // The question alone gets this panel as handler, so its answer comes back under eConfirmBattle;
  // a notice has nothing to report.
  OpenPopup(GetSceneBase(), ask ? CPanelPopup::ePopupStyle_Question : CPanelPopup::ePopupStyle_Notice,
            UiText(texts.title), SystemText(texts.text), "", eConfirmBattle, ask ? this : nullptr);
}

void CPanelAllianceTotalWar::BattleStart() {
  // The list may have been rebuilt while the question was open, which clears the selection; a late
  // yes then sends nothing.
  if (selected_ == nullptr) return;
  SendGameRequest(&C2GS::Proxy::RQ_StartATWBattle, selected_->GetUserID(),
                  selected_->GetClanMemberInfo().WarValues[_sClanMemberInfo::kFlagsLeft]);
}
