/*
 * Turns a string of bytes into player states, panel openings and button presses for the battle
 * selection panels, and checks with FUZZ_CHECK what must hold whatever the bytes are. One target
 * covers the selection lists and briefings, the other joint operations, combat support and battle
 * commands; each passes its driver to a harness of its own. A driver fills the singletons first,
 * because the panels take their state from there, then opens panel after panel on one shared
 * layer. Reads use up the input, so adding, dropping or moving one changes what the later bytes
 * mean.
 */
#include "FuzzTargets.h"

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "battle/BattleCommandRevision.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/BuildingRecords.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/RegisterBattleSelectionPanels.h"
#include "panels/battlesel/command/BattleCommandRules.h"
#include "panels/battlesel/command/PanelBCCollocate.h"
#include "panels/battlesel/command/PanelBCSetting.h"
#include "panels/battlesel/command/PanelPopupBCSetting.h"
#include "panels/battlesel/jointop/JointOperationRules.h"
#include "panels/battlesel/jointop/JointOperationViews.h"
#include "panels/battlesel/jointop/PanelJointOperation.h"
#include "panels/battlesel/jointop/PanelJointOperationBrief.h"
#include "panels/battlesel/jointop/PanelJointOperationPrevResult.h"
#include "panels/battlesel/jointop/PanelJointOperationResult.h"
#include "panels/battlesel/jointop/PanelJointOperationReward.h"
#include "panels/battlesel/pvp/PanelOperationStartExpandedPvpBattle.h"
#include "panels/battlesel/pvp/PanelPVPRecord.h"
#include "panels/battlesel/select/CampaignWalk.h"
#include "panels/battlesel/select/PanelBattleInformation.h"
#include "panels/battlesel/select/PanelPopupAutoBattle.h"
#include "panels/battlesel/select/PanelSelectBattleCamp.h"
#include "panels/battlesel/select/PanelSelectBattleMode.h"
#include "panels/battlesel/select/PanelSelectCampaignMission.h"
#include "panels/battlesel/select/PanelSelectChallenge.h"
#include "panels/battlesel/select/PanelSelectEventBattle.h"
#include "panels/battlesel/select/PanelSelectEventMission.h"
#include "panels/battlesel/story/PanelPresentation.h"
#include "panels/battlesel/support/PanelCombatSupport.h"
#include "panels/battlesel/support/PanelSupportUnitDeploy.h"
#include "panels/battlesel/support/SupportBonus.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/EventInfoMgr.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/FuzzCheck.h"
#include "support/panels/PanelFuzzHarness.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"

namespace fuzz_targets {

namespace {

using Bytes = test_support::FuzzBytes;
using test_support::PanelFuzzHarness;

// Campaigns 1 to 30 (the first lists of both camps and the challenge days' campaigns stay
// empty, as a data set may leave them) with three missions each.
PanelFuzzHarness& Harness() {
  // The harness is a function-local static, so the setup lambda runs on the first call only and
  // later inputs reuse the same layouts and data.
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.shape.campaigns = 30;
    setup.shape.missionsPerCampaign = 3;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeBattleSelectionLayouts(dir);
    };
    setup.registerPanels = RegisterBattleSelectionPanels;
    return setup;
  }());
  return harness;
}

void FillPlayer(Bytes& in, int64_t now) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  user.basic.Profile.Level = in.Next<uint8_t>();
  // In C++17 the right side of an assignment is evaluated first, so the state byte is read before
  // the index byte. Two rounds may hit the same index, and then the later one stands.
  for (int k = 0; k < 12; ++k) user.battleClear.States[in.Next<uint8_t>()] = in.Next<uint8_t>();
  user.detail.TacticPoint = in.Next<uint16_t>();
  user.detail.CommandPoint = in.Next<uint16_t>();
  user.vip.VipLevel = in.Next<uint8_t>();
  user.vip.UnitSlotPurchases = in.Next<uint8_t>();
  user.newCampaignCheck = in.Bit();
  CSettingInfoMgr& settings = *singleton<CSettingInfoMgr>::InstancePtr();
  // Gives 0 to 39, so the remembered battle can lie beyond the 30 campaigns of the data set.
  settings.settings.lastBattle = in.Next<uint16_t>() % 40;
  settings.settings.lastMission = in.Next<uint8_t>();
  settings.settings.storyPresentation = in.Bit();
  settings.transient.battleRestart = in.Bit();
  // Tool events about now, of any kind and place, with the player's progress.
  CEventInfoMgr::ToolEventMap events;
  CUserInfoMgr::EventMap progress;
  for (int k = in.Next<uint8_t>() % 5; k > 0; --k) {
    _sToolEventInfo event;
    event.EventIndex = in.Next<uint8_t>();
    event.Location = in.Bit() ? 4 : in.Next<uint8_t>();
    // A free 32-bit draw would hardly ever give 8, so half of the events get it outright. The
    // neighbouring fields mix a narrow and a wide draw in the same way.
    event.Kind = in.Bit() ? 8 : in.Next<int32_t>();
    event.EventBattle = in.Bit() ? in.Next<uint8_t>() % 32 : in.Next<uint32_t>();
    event.MaxCount = in.Next<uint8_t>();
    event.Values[0] = in.Next<uint8_t>() % 3;
    // The start lies up to about nine hours either side of now. The end is drawn on its own, so an
    // event may be running, over, still to come, or end before it starts.
    event.StartTime = now - in.Next<int16_t>();
    event.EndTime = in.Bit() ? now + in.Next<int32_t>() : in.Next<int64_t>();
    // A repeated index replaces the earlier event, so there may be fewer events than rounds.
    // Progress is only made for an index that has an event, but an event may go without progress.
    events[event.EventIndex] = event;
    if (in.Bit()) {
      _sUserEventInfo& mine = progress[event.EventIndex];
      mine.Count = in.Next<uint32_t>();
      mine.Progress = in.Next<uint32_t>();
      mine.RefreshTime = now + in.Next<int16_t>();
    }
  }
  singleton<CEventInfoMgr>::InstancePtr()->SetToolEventInfo(events);
  user.SetMyUserEventInfo(progress);
  CUserInfoMgr::BattleRecordMap records;
  for (int k = in.Next<uint8_t>() % 6; k > 0; --k) {
    _sUserRankingBattleRecordInfo& record = records[in.Next<uint16_t>()];
    record.Result = in.Next<uint8_t>();
    in.Fill(record.Opponent.Head.Name, sizeof record.Opponent.Head.Name);  // not necessarily terminated
  }
  user.SetRankingInfo({}, records);
}

// Presses the item with a tag from the bytes in the scroll list at the path, when it is there.
void PressIn(engine::Node* panel, std::initializer_list<int> path, Bytes& in) {
  // The byte picks a child by its position, not by its tag: 200 in a list of 7 gives child 4. The
  // test for an empty list keeps the modulo from dividing by zero. When there is no list or no
  // child, no byte is used, and a child that is disabled or no menu item is left alone.
  auto* list = FindAs<CCScrollMenu>(panel, path);
  if (list == nullptr || list->getChildren().empty()) return;
  const auto& items = list->getChildren();
  if (auto* item = dynamic_cast<engine::MenuItem*>(items[in.Next<uint8_t>() % items.size()])) {
    if (item->isEnabled()) item->activate();
  }
}

// Passes a null panel straight through, so a create call can be wrapped in the condition of an if.
// The pointer returned holds no reference; a caller that goes on using a panel which may close
// itself keeps an engine::RefPtr beside it.
template <class Panel>
Panel* Add(CSceneBase* layer, Panel* panel, int tag) {
  if (panel) layer->addChild(panel, 0, tag);
  return panel;
}

// One frame is a quarter of a second, so Frames(4) moves the director on by one second.
void Frames(int count) {
  for (int i = 0; i < count; ++i) engine::Director::instance().step(0.25f);
}

void DriveAll(CSceneBase* layer, Bytes& in) {
  FillPlayer(in, PanelFuzzHarness::kNow);
  for (uint8_t camp = 0; camp < 2; ++camp) {
    for (uint8_t difficulty = 0; difficulty < 3; ++difficulty) {
      for (const campaign_walk::Entry& entry : campaign_walk::Walk(camp, difficulty)) {
        // An entry may be marked new only if it is open, its level is reached and it has not been
        // cleared yet; the reverse is not demanded.
        FUZZ_CHECK(!entry.isNew || (entry.open && entry.levelReached && entry.clears == 0));
      }
    }
    campaign_walk::CampHasNews(camp);
  }
  if (auto* mode = Add(layer, CPanelSelectBattleMode::create(layer), CPanelSelectBattleMode::kTag)) {
    Frames(1);
    mode->CallbackMethod(in.Next<uint8_t>() % 3, nullptr);
  }
  layer->removeAllChildren();
  if (Add(layer, CPanelSelectBattleCamp::create(layer, in.Next<uint8_t>() % 3), CPanelSelectBattleCamp::kTag)) Frames(1);
  layer->removeAllChildren();
  if (auto* list = CPanelSelectCampaignMission::create(layer, in.Next<uint8_t>() % 2, in.Next<uint8_t>())) {
    // Runs before the panel joins the layer, so SetMission has to work on a panel that has not had
    // a frame yet. The battle goes up to 39, past the last campaign.
    if (in.Bit()) list->SetMission(in.Next<uint8_t>() % 40, in.Next<uint8_t>());
    Add(layer, list, CPanelSelectCampaignMission::kTag);
    Frames(1);
    PressIn(list, {1000, 2000, 2300}, in);
    Frames(4);
    PressIn(list, {1000, 3000, 3500}, in);
    Frames(1);
  }
  layer->removeAllChildren();
  if (auto* challenge = CPanelSelectChallenge::create(layer)) {
    // The remainder keeps the sign of a negative byte, so the first argument runs from -9 to 9:
    // -13 gives -3.
    challenge->SetChallenge(in.Next<int8_t>() % 10, in.Next<uint16_t>(), in.Next<uint8_t>() % 40, in.Next<uint8_t>());
    // Keeps the panel alive through the presses below, even if one of them takes it off the layer.
    engine::RefPtr<CPanelSelectChallenge> keep(challenge);
    Add(layer, challenge, CPanelSelectChallenge::kTag);
    Frames(1);
    PressIn(challenge, {2, 1100}, in);
    Frames(4);
    PressIn(challenge, {2, 2000, 2400}, in);
  }
  layer->removeAllChildren();
  if (auto* events = Add(layer, CPanelSelectEventBattle::create(layer), CPanelSelectEventBattle::kTag)) {
    Frames(1);
    events->UpdateEventBattleList();
    PressIn(events, {1000, 1100}, in);
    Frames(1);
  }
  // Nothing in this function creates this panel. It is found only if the press in the event list
  // above has opened it on the layer, which is why it is looked up by tag and may be null.
  if (auto* missions = dynamic_cast<CPanelSelectEventMission*>(layer->getChildByTag(CPanelSelectEventMission::kTag))) {
    PressIn(missions, {1000, 1102}, in);
    missions->SetMission(in.Next<uint8_t>() % 40, in.Next<uint8_t>());
    PressIn(missions, {1000, 1102}, in);
  }
  layer->removeAllChildren();
  const uint8_t mode = in.Next<uint8_t>() % 3;
  // The last argument is made odd with | 1, so it is never 0, while battle, mission and mode may
  // name something the data set lacks.
  if (auto* briefing = CPanelBattleInformation::create(layer, in.Next<uint8_t>() % 40, in.Next<uint8_t>() % 6, mode,
                                                       in.Next<uint8_t>() | 1)) {
    engine::RefPtr<CPanelBattleInformation> keep(briefing);
    Add(layer, briefing, CPanelBattleInformation::kTag);
    Frames(1);
    for (int i = 0; i < 3; ++i) {
      switch (in.Next<uint8_t>() % 5) {
        case 0: briefing->OnNextPage(nullptr); break;
        case 1: briefing->OnStart(nullptr); break;
        case 2: briefing->OnAuto(nullptr); break;
        case 3: briefing->OnUnitLimitHelp(nullptr); break;
        default: briefing->CallbackMethod(in.Next<uint8_t>() % 16, nullptr); break;
      }
      // With no pages the bound becomes 1, so the current page must then be 0.
      FUZZ_CHECK(briefing->GetCurrentPage() < std::max<size_t>(briefing->GetPages().size(), 1));
    }
  }
  layer->removeAllChildren();
  if (auto* popup = CPanelPopup_AutoBattle::create(layer, in.Next<uint8_t>(), in.Next<uint8_t>(), 1, nullptr)) {
    Add(layer, popup, 0);
    char typed[8] = {};
    // Filling one byte less than the array leaves the last one 0, so the text is always
    // terminated; a zero among the drawn bytes just makes it shorter.
    in.Fill(typed, sizeof typed - 1);
    popup->editBoxTextChanged(nullptr, typed);
    for (int i = in.Next<uint8_t>() % 4; i > 0; --i) popup->OnIncrease(nullptr);
    popup->OnDecrease(nullptr);
    // Whatever was typed, and even if the decrease comes without an increase before it, the count
    // must not fall below 1.
    FUZZ_CHECK(popup->GetCount() >= 1);
  }
  layer->removeAllChildren();
  if (auto* story = Add(layer, CPanelPresentation::create(layer), CPanelPresentation::kTag)) {
    for (int i = in.Next<uint8_t>() % 12; i > 0; --i) {
      Frames(in.Next<uint8_t>() % 48);
      // No reference is held on the story, and it may end during the frames, so the layer is asked
      // for it before the pointer is used again.
      if (layer->getChildByTag(CPanelPresentation::kTag) == nullptr) break;
      story->ccTouchBegan(nullptr, nullptr);
    }
  }
  layer->removeAllChildren();
  // From here on the layer is not cleared again, so what these last panels leave on it is still
  // there when the driver returns.
  if (auto* box = Add(layer, CPanelOperationStartExpandedPvpBattle::create(layer), CPanelOperationStartExpandedPvpBattle::kTag)) {
    box->StartExpendedPVPBattle(nullptr);
  }
  if (Add(layer, CPanelPVPRecord::create(layer), CPanelPVPRecord::kTag)) Frames(1);
  // Left in the tree: the running event battles as the list shows them.
  if (auto* events = Add(layer, CPanelSelectEventBattle::create(layer), CPanelSelectEventBattle::kTag)) {
    events->UpdateEventBattleList();
  }
}

}  // namespace

void FuzzSelection(const uint8_t* data, size_t size) { Harness().Run(data, size, DriveAll); }

// Makes the same run as FuzzSelection but returns the string that Run gives back, which the other
// function drops.
std::string FuzzSelectionTree(const uint8_t* data, size_t size) { return Harness().Run(data, size, DriveAll); }

namespace {

// Command (t, n, l) costs (t + n + l) % 3 points and asks 2·n in its tree; a command costs
// 10 + 5·n BAP, improvement l lowers it by 4·l (improvement 2 by 30, below 0 for command 0).
// The combat-support record gives level L and type t the factor 3·L + 5·t + 1, its special
// effect 40 + t. Unit kind k is of type k % 4 and grade k % 8 with base value 100·k; kind 5
// cannot be posted.
test_support::RecordEdits JointOpRecords() {
  test_support::RecordEdits e;
  for (size_t t = 0; t < 3; ++t) {
    for (size_t n = 0; n < 5; ++n) {
      for (size_t l = 0; l < 4; ++l) {
        // Records lie by tree, then command, then improvement, with 20 to a tree and 4 to a
        // command: (2, 1, 3) is record 40 + 4 + 3 = 47, and (2, 4, 3) is the last one, 59.
        const size_t r = 20 * t + 4 * n + l;
        e.set(eDataType_BattleCommand, r, 4, uint16_t((t + n + l) % 3)).set(eDataType_BattleCommand, r, 6, uint16_t(2 * n));
        if (l == 0) {
          e.set(eDataType_BattleCommand, r, 8, uint16_t(10 + 5 * n));
        } else {
          // An improvement has no cost of its own and carries a BAP effect instead. Improvement 2
          // takes 30 off, so command 0 with its base of 10 would come to -20, which puts the lower
          // bound of the cost calculation to use.
          e.set(eDataType_BattleCommand, r, 8, uint16_t{0}).set(eDataType_BattleCommand, r, 20, uint8_t{eCommandEffect_BapCost});
          e.set(eDataType_BattleCommand, r, 24, uint16_t(l == 2 ? 30 : 4 * l)).set(eDataType_BattleCommand, r, 26, uint8_t{0});
        }
      }
    }
  }
  constexpr uint8_t kSupportRecord = 11;
  for (size_t level = 0; level < 15; ++level) {
    for (size_t type = 0; type < 4; ++type) e.set(kSupportRecord, 0, 612 + 4 * level + type, uint8_t(3 * level + 5 * type + 1));
  }
  for (size_t type = 0; type < 4; ++type) e.set(kSupportRecord, 0, 672 + type, uint8_t(40 + type));
  for (size_t kind = 0; kind < 12; ++kind) {
    // Type and grade repeat at different lengths, so twelve rows give varied pairs: kind 9 is type
    // 1, grade 1, base value 900. Kind 0 has base value 0.
    e.set(1, kind, 3, uint8_t(kind % 8)).set(1, kind, 4, uint8_t(kind % 4)).set(1, kind, 6, uint8_t(kind == 5));
    e.set(1, kind, 68, uint32_t(100 * kind)).set(1, kind, 60, uint32_t(1000 + kind));
  }
  return e;
}

PanelFuzzHarness& JointOpHarness() {
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    // The shape is copied into the lambda here. A reference would dangle, since setup is a local
    // of the enclosing lambda and is gone once that returns.
    setup.writeLayouts = [shape = setup.shape](const test_support::TempDir& dir) {
      test_support::writeGameDataSet(dir, shape, JointOpRecords());
      // The edited files must be written before this. Dropping the manager and starting a new one
      // makes it read them; what points into the old loader is no longer valid afterwards.
      singleton<CDataFileMgr>::DestroyInstance();
      singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
      test_support::writePopupLayouts(dir);
      test_support::writeUnitRowArt(dir);
      test_support::writeMeterialAlretLayout(dir);
      test_support::writeBattleSelectionLayouts(dir);
    };
    setup.registerPanels = RegisterBattleSelectionPanels;
    return setup;
  }());
  return harness;
}

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Loader() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
// The drivers call this between steps, so that a network lock taken in one step does not carry
// over into the next.
void Unlock() { singleton<CNetworkMgr>::InstancePtr()->UnLock(); }

// The same fixed id goes to the server clock and into the member map, so the player can be found
// among the clan's members.
Net::Guid Me() {
  Net::PNGUID value{};
  value.Data1 = 7;
  return Net::Guid(value);
}

// Small, around the edges, or anything.
uint32_t Amount(Bytes& in) {
  // The three ranges are 0 to 255, 0xFFFFFF00 to 0xFFFFFFFF, and any 32-bit value. The first two
  // reach zero and the edge of overflow far more often than a free draw would.
  switch (in.Next<uint8_t>() % 3) {
    case 0: return in.Next<uint8_t>();
    case 1: return 0xFFFFFFFFu - in.Next<uint8_t>();
    default: return in.Next<uint32_t>();
  }
}
int64_t SecondsLeft(Bytes& in) {
  // The ranges are about nine hours either side of zero, 3472 to 3727 around the one-hour limit
  // that CheckRules uses, any 64-bit value, and values that can pass the 32-bit range by up to
  // 254.
  switch (in.Next<uint8_t>() % 4) {
    case 0: return in.Next<int16_t>();
    case 1: return 3600 + in.Next<int8_t>();
    case 2: return in.Next<int64_t>();
    default: return int64_t(in.Next<uint32_t>()) + in.Next<uint8_t>();
  }
}

JointOperationRankerMap Rankers(Bytes& in) {
  JointOperationRankerMap rankers;
  for (int k = in.Next<uint8_t>() % 12; k > 0; --k) {
    _sUserJointOperationRankingInfo& info = rankers[in.Next<uint16_t>()];
    in.Fill(info.Head.Name, sizeof info.Head.Name);  // not necessarily terminated
    // A length of 0 draws nothing and leaves the clan name as it was constructed.
    in.Fill(info.Head.ClanName, in.Bit() ? sizeof info.Head.ClanName : 0);
    info.Head.MainUnitSpecID = in.Next<uint8_t>() % 14;
    info.Head.MainUnitLevel = in.Next<uint8_t>();
    info.Head.VipLevel = in.Next<uint8_t>();
    for (auto& season : info.Seasons) {
      season.Rank = Amount(in);
      // Half of the scores are 0 on purpose of the check in CheckRules that the ranked list holds
      // scored entries only.
      season.Score = in.Bit() ? 0 : Amount(in);
      season.EntryCount = in.Next<uint16_t>();
    }
  }
  return rankers;
}

_sClanMainInfo Clan(Bytes& in) {
  _sClanMainInfo clan;
  in.Fill(clan.Basic.Name, sizeof clan.Basic.Name);
  clan.Basic.MemberCount = in.Next<uint8_t>();
  for (uint8_t& layer : clan.Mark.Layers) layer = in.Next<uint8_t>();
  for (auto& season : clan.JointOperationSeasons) {
    season.Rank = Amount(in);
    season.JoinedMembers = in.Next<uint16_t>();
    season.EntryCount = in.Next<uint16_t>();
    season.Score = in.Bit() ? 0 : Amount(in);
    season.RewardTaken = in.Bit();
  }
  return clan;
}

ClanRankMap Clans(Bytes& in) {
  ClanRankMap clans;
  // The right side is evaluated first, so a clan's bytes come before its key. A repeated key
  // replaces the earlier clan, which can leave fewer than the rounds drawn.
  for (int k = in.Next<uint8_t>() % 8; k > 0; --k) clans[in.Next<uint16_t>()] = Clan(in);
  return clans;
}

void FillJointOpPlayer(Bytes& in, int64_t now) {
  CUserInfoMgr& user = User();
  singleton<CServerClock>::InstancePtr()->SetUserGuid(Me());
  user.jointOperationSeasonEnd = in.Bit() ? in.Next<int64_t>() : now + SecondsLeft(in);
  for (auto& season : user.jointOperationServer.Seasons) {
    season.GreatSuccessGoal = Amount(in);
    season.SuccessGoal = Amount(in);
    season.RankedCount = Amount(in);
    season.TotalScore = in.Bit() ? in.Next<uint64_t>() : Amount(in);
  }
  _sUserJointOperationRankingInfo& own = user.jointOperationRanking;
  in.Fill(own.Head.Name, sizeof own.Head.Name);
  own.Head.RewardTaken = in.Bit();
  for (auto& season : own.Seasons) {
    season.Rank = Amount(in);
    season.Score = Amount(in);
    season.EntryCount = in.Next<uint8_t>() % 16;
  }
  user.resource.Amounts[_sUserResourceInfo::kGold] = Amount(in);
  user.clanJoinStatus = in.Next<uint8_t>() % 3;
  user.clanMain = Clan(in);
  CUserInfoMgr::MemberMap members;
  // Without this entry the player is missing from the member list, whatever the join status and
  // the clan data above say; the three are drawn independently.
  if (in.Bit()) {
    _sClanMemberInfo& me = members[Me()];
    me.Grade = in.Next<uint8_t>() % 3;
    me.JointOperationRewardTaken = in.Bit();
  }
  user.SetMyClanMemberInfo(members);
  // Commands learned and arranged, any of them out of range.
  _sUserBattleCommandInfo& commands = user.battleCommand;
  commands.FreePoints = in.Next<uint8_t>() % 8;
  for (uint16_t& spent : commands.TreePoints) spent = in.Next<uint8_t>() % 12;
  const uint64_t learned = in.Next<uint64_t>();
  // One bit for each command record, in the order JointOpRecords uses: bit 47 is tree 2, command
  // 1, improvement 3. The top four bits are unused. An improvement can be learned without its base
  // command, and the points spent need not match.
  for (int b = 0; b < 60; ++b) commands.Learned[b / 20][b / 4 % 5][b % 4] = (learned >> b) & 1;
  for (auto& kind : user.battleCommandSlot.Slots) {
    for (_sBattleCommandIndex& slot : kind) {
      if (!in.Bit()) continue;
      // Each part can come out one past its last valid value, such as tree 3, command 5 or
      // improvement 4. The braces evaluate from left to right, so the bytes are read in that
      // order.
      slot = {uint8_t(in.Next<uint8_t>() % 4), uint8_t(in.Next<uint8_t>() % 6), uint8_t(in.Next<uint8_t>() % 5), 1};
    }
  }
  user.inventory.TreeResetItems = in.Next<uint8_t>() % 3;
  user.baseCamp.Buildings[0].Level = in.Next<uint8_t>() % 18;
  user.baseCamp.Buildings[3].Level = in.Bit() ? in.Next<uint8_t>() : in.Next<uint8_t>() % 17;
  // Units of the data set's twelve kinds and two it lacks, some posted.
  const int units = in.Next<uint8_t>() % 10;
  for (int i = 1; i <= units; ++i) {
    _sDBUnitInfo unit;
    unit.UnitDBID = uint64_t(i);
    unit.SpecID = in.Next<uint8_t>() % 14;
    unit.Level = in.Next<uint8_t>();
    unit.LimitRaise = in.Next<uint8_t>() % 8;
    user.AddUnitCard(&unit);
  }
  _sCombatSupportInfo& support = user.baseCamp.CombatSupport;
  // Units have the ids 1 to 9 at most, so a posted id may belong to no unit, and two slots may
  // name the same one. 0 stands for an empty slot.
  for (uint64_t& posted : support.SupportUnitDBIDs) posted = in.Bit() ? in.Next<uint8_t>() % 12 : 0;
  support.DurabilityBonus = in.Next<uint16_t>();
}

// The rules on values from the bytes, against what they promise.
void CheckRules(Bytes& in) {
  for (int i = 0; i < 4; ++i) {
    const int64_t left = SecondsLeft(in);
    const uint16_t entries = in.Next<uint8_t>() % 16;
    const uint32_t gold = Amount(in);
    const std::set<uint8_t> verdicts = {9, 10, 11, 12, 15, 16};
    const uint8_t start = JointOperationStartVerdict(left, entries, gold);
    FUZZ_CHECK(verdicts.count(start) && verdicts.count(JointOperationRestartVerdict(left, entries, gold)));
    // With an hour or more left, a free start is allowed only while free entries remain.
    FUZZ_CHECK(left < 3600 || start != eJointOperation_Free || entries < kFreeJointOperationEntries);
    const eSeasonPlate plate = SeasonPlate(left);
    FUZZ_CHECK((SeasonPlateLookOf(plate) == nullptr) == (plate == eSeasonPlate::Refresh));
    // A shift of 0 to 63 spreads the score over every order of magnitude; 64 would be undefined
    // for this type. The goals may be 0 or in the wrong order, and the gauge must still stay
    // within 0 to 140.
    const SuccessGauge gauge = JointOperationGauge(in.Next<uint64_t>() >> (in.Next<uint8_t>() % 64), Amount(in), Amount(in));
    FUZZ_CHECK(gauge.image && gauge.scaleX >= 0 && gauge.scaleX <= 140 && std::isfinite(gauge.pointerShift));
    const double share = RankShare(Amount(in), Amount(in));
    // Must hold for a ranked count of 0 as well, which Amount can give, so a bare division would
    // not do.
    FUZZ_CHECK(std::isfinite(share) && share >= 0);
    FUZZ_CHECK(SeasonOutcomeStamp(SeasonOutcome(in.Next<uint64_t>(), Amount(in), Amount(in))) != nullptr);
    const int outcome = in.Next<int8_t>();
    FUZZ_CHECK((SeasonOutcomeStamp(outcome) != nullptr) == (outcome >= 0 && outcome <= 2));
  }
  // The support bonus on a building record of any bytes.
  _sCombatSupportData building;
  for (auto& row : building.supportBonus) in.Fill(reinterpret_cast<char*>(row), sizeof row);
  in.Fill(reinterpret_cast<char*>(building.specialSupportBonus), sizeof building.specialSupportBonus);
  for (int i = 0; i < 3; ++i) {
    const uint8_t level = in.Next<uint8_t>(), type = in.Next<uint8_t>() % 6;
    FUZZ_CHECK(HighestOpenSupportSlot(level) < kSupportSlots);
    const bool special = in.Bit();
    const uint8_t factor = SupportFactor(building, level, special, type);
    // Without a running special effect, level 0 must give 0 whatever bytes the building record
    // holds.
    FUZZ_CHECK(special || level != 0 || factor == 0);
    SupportBonusInput unit;
    unit.type = type;
    unit.maxDurability = Amount(in);
    unit.baseValue = Amount(in);
    unit.grade = in.Next<uint8_t>();
    unit.limitRaise = in.Next<uint8_t>();
    unit.level = in.Next<uint16_t>();
    const uint32_t bonus = SupportBonus(unit, factor);
    FUZZ_CHECK(type < 4 || bonus == 0);
    _sCombatSupportInfo record;
    const uint8_t slot = in.Next<uint8_t>() % 6;
    StoreSupportBonus(record, slot, bonus);
    const uint32_t stored = StoredSupportBonus(record, slot);
    // What is read back depends on the slot: a bonus of 70000 returns as 70000 from slot 0, as
    // 65535 from the other valid slots and as 0 from a slot out of range.
    FUZZ_CHECK(slot >= kSupportSlots ? stored == 0 : stored == (slot == 0 ? bonus : std::min<uint32_t>(bonus, 0xFFFF)));
    FUZZ_CHECK(!SupportBonusText(slot, stored).empty());
  }
  // The command rules on the player's trees: the shown BAP is the calculator's.
  _sUserBattleCommandInfo info = User().battleCommand;
  for (int i = 0; i < 4; ++i) {
    const uint8_t t = in.Next<uint8_t>() % 4, n = in.Next<uint8_t>() % 6, l = in.Next<uint8_t>() % 5;
    const bool inRange = t < kCommandTrees && n < kTreeCommands && l < kCommandLevels;
    if (IsBattleCommandLearnable(info, Loader(), t, n, l)) {
      // The range is tested first, so Learned is not indexed with a value outside its bounds. A
      // command that is already learned must not be offered again.
      FUZZ_CHECK(inRange && !info.Learned[t][n][l]);
      const uint16_t spent = info.TreePoints[t];
      ApplyBattleCommandLearned(info, Loader(), t, n, l, in.Next<uint8_t>());
      FUZZ_CHECK(info.Learned[t][n][l] && info.TreePoints[t] >= spent);
    }
    if (t < kCommandTrees && n < kTreeCommands) {
      _sBattleCommandSlotInfoList::Entry entry;
      entry.Command = {t, n, 0, 1};
      for (uint8_t level = 0; level < kCommandLevels; ++level) entry.LearnedLevels[level] = info.Learned[t][n][level];
      // The panel's short calculation and the battle's own must agree for any set of learned
      // levels, including improvements whose base command is not learned.
      FUZZ_CHECK(ShownBattleCommandBap(info, Loader(), t, n) == BuildBattleCommandRevision(Loader(), 0, entry).BapCost);
    }
  }
  // The ranked lists: scored entries only, keys ascending.
  const JointOperationRankerMap rankers = Rankers(in);
  const ClanRankMap clans = Clans(in);
  for (uint8_t season = 0; season < 2; ++season) {
    // Keys start at 0, so the last key starts at -1 and the comparison is made in int. Being
    // strict, it also rules out a key that appears twice.
    int last = -1;
    for (const auto& [key, ranker] : RankedPlayers(rankers, season)) {
      FUZZ_CHECK(int(key) > last && ranker.Seasons[season].Score != 0);
      last = key;
    }
    last = -1;
    for (const auto& [key, clan] : RankedClans(clans, season)) {
      FUZZ_CHECK(int(key) > last && clan->JointOperationSeasons[season].Score != 0);
      last = key;
    }
  }
}

template <class Panel>
Panel* OpenTag(CSceneBase* layer, int tag, std::initializer_list<int> arguments = {}) {
  // Goes through the registry, so the registration is exercised along with the panel. If nothing
  // is created or the type is another one, the result is null and nothing joins the layer.
  auto* panel = dynamic_cast<Panel*>(CPanelRegistry::Instance().Create(tag, layer, arguments));
  if (panel) layer->addChild(panel, 0, tag);
  return panel;
}

// The popup answers: OK (1) or Cancel (2).
int Answer(Bytes& in) { return in.Bit() ? 1 : 2; }

void DriveSeason(CSceneBase* layer, Bytes& in) {
  if (auto* hub = OpenTag<CPanelJointOperation>(layer, CPanelJointOperation::kTag)) {
    engine::RefPtr<CPanelJointOperation> keep(hub);
    Frames(1);
    for (int i = in.Next<uint8_t>() % 8; i > 0; --i) {
      switch (in.Next<uint8_t>() % 9) {
        case 0: hub->SelectedPincerOperationTab(in.Next<uint8_t>() % 5); break;
        case 1: hub->SelectedRewardTab(in.Next<uint8_t>() % 4); break;
        case 2: hub->SelectedRankTab(in.Next<uint8_t>() % 4); break;
        case 3: hub->SetTopRanker(Rankers(in)); break;
        case 4: hub->CallbackMethod(9999, nullptr); break;
        case 5: hub->SetTopClan(Clans(in), Amount(in)); break;
        case 6: hub->UpdateClanTopRankInfo(); break;
        case 7: Unlock(); hub->Update(); break;
        default: hub->SetEnableEnterBtn(in.Bit()); break;
      }
      // Checked after each action, not just after the one that hands over rankers, so a change of
      // tab or a late reply may not break the limit either.
      FUZZ_CHECK(hub->Rankings().Players().size() <= 12);
    }
    Frames(1);
    // May put the previous result panel on the same layer, where the lookup below finds it by tag.
    if (in.Bit()) hub->OnPrevResult(nullptr);
  }
  if (auto* prev = dynamic_cast<CPanelJointOperationPrevResult*>(layer->getChildByTag(CPanelJointOperationPrevResult::kTag))) {
    engine::RefPtr<CPanelJointOperationPrevResult> keep(prev);
    prev->SetPrevTopRanker(Rankers(in));
    prev->CallbackMethod(9999, nullptr);
    prev->SetPrevTopClan(Clans(in), Amount(in));
    prev->SelectedRankTab(in.Next<uint8_t>() % 4);
    if (in.Bit()) prev->OnConfirm(nullptr);
  }
  Unlock();
  // The reward panel the hub opened, or one made here, given replies and presses.
  auto* reward = dynamic_cast<CPanelJointOperationReward*>(layer->getChildByTag(CPanelJointOperationReward::kTag));
  if (reward == nullptr) reward = OpenTag<CPanelJointOperationReward>(layer, CPanelJointOperationReward::kTag, {in.Next<uint8_t>() % 5});
  if (reward) {
    engine::RefPtr<CPanelJointOperationReward> keep(reward);
    Frames(1);
    // The loop ends once the panel has left the layer; the reference above keeps the pointer valid
    // for that test.
    for (int i = in.Next<uint8_t>() % 10; i > 0 && reward->getParent(); --i) {
      // The remainder of a signed byte runs from -3 to 3, so negative outcomes reach the panel as
      // well as the value past the last stamp.
      const int outcome = in.Next<int8_t>() % 4;
      switch (in.Next<uint8_t>() % 6) {
        case 0: reward->SetPlayerReward(outcome, Amount(in), Amount(in), Amount(in)); break;
        case 1: {
          _sClanResourceInfo resources;
          for (auto& amount : resources.Amounts) amount = Amount(in);
          reward->SetClanReward(outcome, Amount(in), Amount(in), resources);
          break;
        }
        case 2: reward->SetClanMemberRewrad(outcome, Amount(in), Amount(in), Amount(in), Amount(in)); break;
        case 3: reward->RequestRewardFromServer(in.Next<uint8_t>() % 5); break;
        case 4: reward->keyBackClicked(); break;
        default: Unlock(); break;
      }
      FUZZ_CHECK(reward->GetShownReward() <= 3);
    }
  }
  layer->removeAllChildren();
  Unlock();
  if (auto* brief = OpenTag<CPanelJointOperationBrief>(layer, CPanelJointOperationBrief::kTag)) {
    engine::RefPtr<CPanelJointOperationBrief> keep(brief);
    FUZZ_CHECK(std::set<uint8_t>({9, 10, 11, 12, 15, 16}).count(CPanelJointOperationBrief::CheckJointOperationStart()));
    for (int i = in.Next<uint8_t>() % 6; i > 0; --i) {
      // The callback gets the address of this local, so it is valid only during the call. It is
      // drawn in every round, even when the action has no use for it, which keeps the number of
      // bytes the same.
      int answer = Answer(in);
      switch (in.Next<uint8_t>() % 4) {
        case 0: brief->OnNextBrief(nullptr); break;
        case 1: brief->OnBattleStart(nullptr); break;
        case 2: brief->OnLimitUnitInfo(nullptr); break;
        default: brief->CallbackMethod(10 + in.Next<uint8_t>() % 4, &answer); break;
      }
      FUZZ_CHECK(brief->GetShownPage() < std::max<size_t>(brief->GetPages().size(), 1));
      if (brief->getParent() == nullptr) break;
    }
  }
  layer->removeAllChildren();
  if (auto* result = OpenTag<CPanelJointOperationResult>(layer, CPanelJointOperationResult::kTag)) {
    // Outside a battle scene: nothing to show or do.
    FUZZ_CHECK(!result->Open(in.Next<uint8_t>(), nullptr, 0) && result->BattleScore() == 0);
    FUZZ_CHECK(result->CheckJointOperationRestart() == eJointOperation_SeasonOver);
    result->OnReStart(nullptr);
    result->OnConfirm(nullptr);
  }
  layer->removeAllChildren();
}

void DriveSupport(CSceneBase* layer, Bytes& in) {
  Unlock();
  auto* support = OpenTag<CPanelCombatSupport>(layer, CPanelCombatSupport::kTag);
  if (support) {
    Frames(1);
    FUZZ_CHECK(support->OpenSlotCount() <= kSupportSlots);
    const int slot = in.Next<uint8_t>() % 5;
    support->OnSelectSlot(FindByTagPath(support, {1000, 1200, 1201 + slot}));
  }
  // The slot press may have opened the panel already. If not, it is made directly, with a slot
  // from 0 to 5, and creation may then yield nothing.
  auto* deploy = dynamic_cast<CPanelSupportUnitDeploy*>(layer->getChildByTag(CPanelSupportUnitDeploy::kTag));
  if (deploy == nullptr) {
    layer->removeAllChildren();
    deploy = OpenTag<CPanelSupportUnitDeploy>(layer, CPanelSupportUnitDeploy::kTag, {in.Next<uint8_t>() % 6});
  }
  if (deploy == nullptr) return;
  engine::RefPtr<CPanelSupportUnitDeploy> keep(deploy);
  Frames(2);
  for (int i = in.Next<uint8_t>() % 8; i > 0 && deploy->getParent(); --i) {
    switch (in.Next<uint8_t>() % 5) {
      case 0: PressIn(deploy, {1000, 1200, 1210}, in); break;
      case 1: deploy->OnSelectDeployUnit(nullptr); break;
      case 2: deploy->OnUnSelectDeployUnit(nullptr); break;
      case 3: deploy->keyBackClicked(); break;
      default: {
        // Half of the replies name the panel's own slot, so both branches below are reached.
        const uint8_t slot = in.Bit() ? deploy->GetSlot() : in.Next<uint8_t>() % 6;
        const uint64_t unit = in.Next<uint8_t>() % 12;
        // Has to be a copy: the reply changes the live record, which the reference below reads.
        const _sCombatSupportInfo before = User().baseCamp.CombatSupport;
        deploy->SupportUnitDeployComplete(slot, unit);
        const _sCombatSupportInfo& after = User().baseCamp.CombatSupport;
        if (slot == deploy->GetSlot()) {
          FUZZ_CHECK(after.SupportUnitDBIDs[slot] == unit);
        } else {
          // A reply for another slot than the one the panel was opened for must leave the posted
          // units as they were.
          FUZZ_CHECK(std::equal(std::begin(before.SupportUnitDBIDs), std::end(before.SupportUnitDBIDs),
                                std::begin(after.SupportUnitDBIDs)));
        }
        break;
      }
    }
    Unlock();
  }
  Frames(1);
  layer->removeAllChildren();
}

void DriveCommands(CSceneBase* layer, Bytes& in) {
  Unlock();
  if (auto* tree = OpenTag<CPanelBCSetting>(layer, CPanelBCSetting::kTag)) {
    engine::RefPtr<CPanelBCSetting> keep(tree);
    for (int i = in.Next<uint8_t>() % 10; i > 0 && tree->getParent(); --i) {
      int answer = Answer(in);
      switch (in.Next<uint8_t>() % 8) {
        case 0: tree->ShowBCTab(in.Next<uint8_t>() % 5); break;
        case 1: tree->Select(in.Next<uint8_t>() % 6, in.Next<uint8_t>() % 5); break;
        case 2: tree->OnBCLearn(nullptr); break;
        case 3: tree->OnBCInitialize(nullptr); break;
        case 4: tree->CallbackMethod(100 + in.Next<uint8_t>() % 5, &answer); break;
        case 5: tree->BCActiveComplete(in.Next<uint8_t>() % 9); break;
        case 6: tree->BCTreeResetComplete(in.Next<uint8_t>() % 3, in.Next<uint8_t>() % 20); break;
        default:
          // The popup is looked up afresh in each round, since an earlier action may have opened
          // or closed it.
          if (auto* popup = dynamic_cast<CPanelPopup_BCSetting*>(layer->getChildByTag(CPanelPopup_BCSetting::kTag))) {
            answer == 1 ? popup->OnOk(nullptr) : popup->OnCancel(nullptr);
          }
          Unlock();
          break;
      }
      Frames(in.Next<uint8_t>() % 3);
    }
  }
  layer->removeAllChildren();
  // The arrangement of one deck kind: what it places is never placed twice.
  const uint8_t kind = in.Next<uint8_t>() % 3;
  auto* slots = OpenTag<CPanelBCCollocate>(layer, CPanelBCCollocate::kTag, {kind});
  if (slots == nullptr) return;
  // Only tree and command are kept, so the same command placed at two levels counts as placed
  // twice. A multiset is needed to keep the repeats that the test below counts.
  const auto placed = [kind] {
    std::multiset<std::pair<int, int>> commands;
    for (const _sBattleCommandIndex& slot : User().battleCommandSlot.Slots[kind]) {
      if (slot.IsSet) commands.insert({slot.Tree, slot.Command});
    }
    return commands;
  };
  const auto unique = [](const std::multiset<std::pair<int, int>>& commands) {
    return std::set<std::pair<int, int>>(commands.begin(), commands.end()).size() == commands.size();
  };
  // The random slots of FillJointOpPlayer may hold a command twice from the start. The check in
  // the loop then does not apply; otherwise no press may bring in a repeat.
  const bool uniqueBefore = unique(placed());
  for (int i = in.Next<uint8_t>() % 12; i > 0; --i) {
    if (in.Bit()) {
      const int t = in.Next<uint8_t>() % 3, n = in.Next<uint8_t>() % 5;
      // The tags are built from tree and command: tree 1, command 3 is item 203 under node 1002.
      slots->OnSelectBC(FindByTagPath(slots, {2, 1000, 1001 + t, 100 * (t + 1) + n}));
    } else {
      slots->OnSelectSlot(FindByTagPath(slots, {2, 1000, 1004, in.Next<uint8_t>() % 5}));
    }
    FUZZ_CHECK(!uniqueBefore || unique(placed()));
  }
  if (in.Bit()) slots->OnConfirm(nullptr);
}

void DriveJointOp(CSceneBase* layer, Bytes& in) {
  // Comes first because CheckRules copies the player's commands and the panels read the rest of
  // this state. CheckRules also uses up bytes, so the presses that follow depend on how much it
  // read.
  FillJointOpPlayer(in, PanelFuzzHarness::kNow);
  CheckRules(in);
  DriveSeason(layer, in);
  DriveSupport(layer, in);
  DriveCommands(layer, in);
}

}  // namespace

void FuzzJointOp(const uint8_t* data, size_t size) { JointOpHarness().Run(data, size, DriveJointOp); }

std::string FuzzJointOpTree(const uint8_t* data, size_t size) { return JointOpHarness().Run(data, size, DriveJointOp); }

}  // namespace fuzz_targets
