/*
 * Feeds server replies to the base camp scene and checks two results: what the player's records
 * hold afterwards and which calls the open panels log. Most replies are rows of one table, run by
 * the shared row runner, with the data tables they look up loaded beforehand. Separate tests cover
 * what a row cannot show: panels that are closed or nested, popups built during the reply, timers,
 * and items sorted by kind. The player's records, the data tables and the panel registry are
 * shared singletons, so state set before a reply is part of its input.
 */
#include <algorithm>
#include <cstring>

#include "BaseCampReplyTable.h"
#include "platform/JavaPlatform.h"
#include "state/ServerClock.h"
#include "state/UnitExpTable.h"

namespace {

using Scene = CBaseCampScene;
using test_support::RecordBytes;
using test_support::recordTable;

// The two amounts differ from each other and from the small numbers in the rows, so a value stored
// under the wrong resource is noticed.
constexpr uint32_t kGold = 4321, kCredit = 999;
constexpr uint16_t kEventPackage = 31, kLimitedPackage = 32, kTimedPackage = 33;

// Sets id, spec and level and leaves the other members as the type initialises them. Rows tell
// units apart by id.
_sDBUnitInfo Unit(uint64_t id, uint16_t spec = 1) {
  _sDBUnitInfo unit;
  unit.UnitDBID = id;
  unit.SpecID = spec;
  unit.Level = 1;
  return unit;
}

uint32_t Res(const CUserInfoMgr& u, _sUserResourceInfo::Index index) {
  return u.resource.Amounts[index];
}
// For replies whose effect is seen in the panel calls, with no record to check.
bool Nothing(const CUserInfoMgr&) { return true; }
CUserInfoMgr& Player() { return *singleton<CUserInfoMgr>::InstancePtr(); }
// The research kept for the signed-in player.
CUserInfoMgr::Research& Kept() {
  // Research is looked up by the user id that the server clock holds, so preparing a row and
  // checking it must happen under the same id.
  return Player().ResearchOf(singleton<CServerClock>::InstancePtr()->GetUserGuid());
}

// The tables the rows read: the supply depot's VP conversion of kind 1 (its first reward slot
// grants grade 2), VIP level 0 (two free recruit renewals) and three item packages.
void LoadTables() {
  RecordBytes depot = test_support::tableRecord(eDataType_SupplyDepot);
  // Comes to byte 666: 616, then 44 for one entry of 44 bytes skipped to reach kind 1, then 6
  // inside that entry. The row for kind 1 and slot 0 relies on it when it expects 55 in
  // Counts[1][2].
  depot.u16(616 + 44 * 1 + 4 + 2, 3);
  LoadTable(recordTable(eDataType_SupplyDepot, {depot}));
  RecordBytes vip = test_support::tableRecord(eDataType_VipBenefit);
  // The limit of two that the recruit list rows depend on: the count goes up to 1 in one row and
  // stays at 2 in the other.
  vip.u8(11, 2);
  LoadTable(recordTable(eDataType_VipBenefit, {vip}));
  const auto package = [](uint16_t id, uint8_t shop, uint8_t condition) {
    RecordBytes row = test_support::tableRecord(eDataType_ItemPackage);
    return row.u16(0, id).u8(11, shop).u8(17, condition);
  };
  // The three packages separate the cases of a purchase. Only the one with condition 3 is counted,
  // so its count becomes 1; the event shop's package and the one with condition 2 stay at 0.
  LoadTable(recordTable(
      eDataType_ItemPackage,
      {package(kEventPackage, 1, 0), package(kLimitedPackage, 0, 3), package(kTimedPackage, 0, 2)}));
}

std::vector<ReplyRow> Rows() {
  protocol::OrderedMap<unsigned long long, _sDBUnitInfo> recruited;
  // The key repeats the unit's own id; the recruit row then looks for card 40.
  recruited[40] = Unit(40);
  _sUserAchievementNode node;
  node.Progress = 77;
  // The reference return type matters: without it the lambda would copy the slot.
  const auto trainingSlot = [](const CUserInfoMgr& u) -> const _sTrainingInfo& {
    return u.baseCamp.Trainings[2];
  };
  // A row names the case and the panel's tag, sends the reply, lists the calls the panel should
  // log and checks the player's records. Fields left out at the end take their defaults, so adding
  // a field in the middle of the row type shifts the meaning of these lists.
  return {
      {"RS_SupplyDepotGetSupplies",
       400032,
       [](Scene& s) { s.ArmyReplies()->RS_SupplyDepotGetSupplies(kCredit, {}, 500); },
       {"GetSupplies"},
       false,
       Nothing},
      {"RS_SupplyDepotUseVP unit resource",
       400033,
       [](Scene& s) { s.ArmyReplies()->RS_SupplyDepotUseVP(1, 0, 70, kGold, 55, 5); },
       {"UsedVPComplete"},
       true,
       [](const CUserInfoMgr& u) {
         // The reply's arguments land in order: 70 as veteran points, then the gold, then 55 as
         // the total of what was bought, here kind 1 and grade 2.
         return Res(u, _sUserResourceInfo::kVeteranPoints) == 70 &&
                Res(u, _sUserResourceInfo::kGold) == kGold && u.unitUpgradeResource.Counts[1][2] == 55;
       }},
      {"RS_SupplyDepotUseVP credit",
       400033,
       [](Scene& s) { s.ArmyReplies()->RS_SupplyDepotUseVP(5, 0, 70, kGold, kCredit, 5); },
       {"UsedVPComplete"},
       true,
       [](const CUserInfoMgr& u) { return Res(u, _sUserResourceInfo::kCredit) == kCredit; }},
      {"RS_SupplyDepotUseVP building resource",
       400033,
       [](Scene& s) { s.ArmyReplies()->RS_SupplyDepotUseVP(4, 1, 70, kGold, 55, 5); },
       {"UsedVPComplete"},
       true,
       [](const CUserInfoMgr& u) {
         // Kind 4 means a building resource and index 1 the engineers. Credit is looked at too,
         // because kind 5 sends the same argument there.
         return Res(u, _sUserResourceInfo::kEngineers) == 55 && Res(u, _sUserResourceInfo::kCredit) != 55;
       }},
      {"RS_SupplyDepotUseVP resource index out of range",
       400033,
       [](Scene& s) { s.ArmyReplies()->RS_SupplyDepotUseVP(4, 10, 70, kGold, 55, 5); },
       {"UsedVPComplete"},
       true,
       [](const CUserInfoMgr& u) {
         // Index 10 names no building resource, so the total of 55 is dropped while the veteran
         // points are still stored. Searching the whole array also catches a write to a
         // neighbouring amount.
         return Res(u, _sUserResourceInfo::kVeteranPoints) == 70 &&
                std::count(std::begin(u.resource.Amounts), std::end(u.resource.Amounts), 55u) == 0;
       }},
      {"RS_SupplyDepotUseVP slot without a reward",
       400033,
       [](Scene& s) { s.ArmyReplies()->RS_SupplyDepotUseVP(1, 4, 70, kGold, 55, 5); },
       {"UsedVPComplete"},
       true,
       [](const CUserInfoMgr& u) {
         // The loaded table gives nothing for slot 4, so the total must not turn up under any kind
         // or grade.
         for (const auto& kind : u.unitUpgradeResource.Counts) {
           if (std::count(std::begin(kind), std::end(kind), 55) != 0) return false;
         }
         return true;
       }},
      {"RS_MuseumReward",
       400073,
       [](Scene& s) { s.ArmyReplies()->RS_MuseumReward(7, kGold); },
       {"OnRecievedReward"},
       true,
       [](const CUserInfoMgr& u) {
         // The reply moves entry 7 to state 3 and stores the gold total.
         return u.museum.States[7] == 3 && Res(u, _sUserResourceInfo::kGold) == kGold;
       }},
      {"RS_MuseumReward out of range",
       400073,
       [](Scene& s) { s.ArmyReplies()->RS_MuseumReward(1000, kGold); },
       {"OnRecievedReward"},
       true,
       [](const CUserInfoMgr& u) {
         // With index 1000 the panel still hears of the reply, but no entry may change to 3.
         return std::count(std::begin(u.museum.States), std::end(u.museum.States), 3) == 0;
       }},
      {"RS_ResearchUnit",
       400044,
       [](Scene& s) { s.ArmyReplies()->RS_ResearchUnit(12, kCredit, Unit(9)); },
       {"OnResearchSuccess"},
       false,
       [](const CUserInfoMgr& u) {
         // The first argument is the research material, the second the credit, and the unit
         // becomes a card of the player's.
         return Res(u, _sUserResourceInfo::kResearchMaterial) == 12 &&
                Res(u, _sUserResourceInfo::kCredit) == kCredit && u.GetUnitCardByDBID(9);
       },
       {},
       14},
      {"RS_ResearchUnit uses up the materials its request sent",
       400044,
       [](Scene& s) {
         // Cards 5 and 6 are the main and sub material of the request. Card 7 is a bystander that
         // has to survive.
         for (uint64_t id : {5, 6, 7}) {
           const _sDBUnitInfo material = Unit(id);
           Player().AddUnitCard(&material);
         }
         Kept().main = 5;
         Kept().subs = {6};
         s.ArmyReplies()->RS_ResearchUnit(12, kCredit, Unit(9));
       },
       {"OnResearchSuccess"},
       false,
       [](const CUserInfoMgr& u) {
         // The used cards are gone, the result is kept as unit 9 with three retries, and the list
         // of materials is emptied so that it does not outlive its request.
         return !u.GetUnitCardByDBID(5) && !u.GetUnitCardByDBID(6) && u.GetUnitCardByDBID(7) &&
                u.GetUnitCardByDBID(9) && Kept().unit == 9 && Kept().retriesLeft == 3 && Kept().main == 0 &&
                Kept().subs.empty();
       },
       {},
       14},
      {"RS_ResearchReTry",
       400044,
       [](Scene& s) {
         // Unit 8 is the result so far. The retry brings unit 9, which takes its place both among
         // the cards and in the kept research.
         const _sDBUnitInfo before = Unit(8);
         Player().AddUnitCard(&before);
         Kept().unit = 8;
         s.ArmyReplies()->RS_ResearchReTry(kGold, 2, Unit(9));
       },
       {"OnReTrySuccess 2"},
       false,
       [](const CUserInfoMgr& u) {
         return Res(u, _sUserResourceInfo::kGold) == kGold && u.GetUnitCardByDBID(9) &&
                !u.GetUnitCardByDBID(8) && Kept().unit == 9 && Kept().retriesLeft == 2;
       }},
      {"RS_ResearchReTry re-rolling the result under its id",
       400044,
       [](Scene& s) {
         // Here the new result has the id of the old one. Removing the old card after adding the
         // new one would leave the player with neither, so the card must be there with spec 2.
         const _sDBUnitInfo before = Unit(9, 1);
         Player().AddUnitCard(&before);
         s.ArmyReplies()->RS_ResearchReTry(kGold, 1, Unit(9, 2));
       },
       {"OnReTrySuccess 1"},
       false,
       [](const CUserInfoMgr& u) {
         const CUnitCard* card = u.GetUnitCardByDBID(9);
         return card && card->GetDBInfo().SpecID == 2;
       }},
      {"RS_CombatSupportUnitSet",
       400026,
       [](Scene& s) { s.ArmyReplies()->RS_CombatSupportUnitSet(2, 20); },
       {"SupportUnitDeployComplete 2 20"},
       true,
       [](const CUserInfoMgr& u) { return u.baseCamp.CombatSupport.SupportUnitDBIDs[2] == 20; },
       {},
       30},
      {"RS_ResearchConfirm",
       400044,
       [](Scene& s) { s.ArmyReplies()->RS_ResearchConfirm(); },
       {"OnConfirm 0"},
       true,
       Nothing},
      {"RS_ResearchConfirm of a kept result",
       400044,
       [](Scene& s) {
         // The panel is told the kept id, 9, although the record is back at 0 afterwards; the id
         // has to be read before it is cleared. The row above, with nothing kept, reports 0.
         Kept().unit = 9;
         s.ArmyReplies()->RS_ResearchConfirm();
       },
       {"OnConfirm 9"},
       true,
       [](const CUserInfoMgr&) { return Kept().unit == 0; }},
      {"RS_TrainingStart from the deployment",
       400038,
       [](Scene& s) { s.ArmyReplies()->RS_TrainingStart(900); },
       {"back"},
       true,
       Nothing,
       {},
       27,
       [trainingSlot](const CUserInfoMgr& u) {
         // The reply carries nothing but the end time of 900. Training type 2, time option 1 and
         // trainee 5 must therefore come from what the client already holds.
         return trainingSlot(u).EndTime == 900 && trainingSlot(u).TrainingType == 2 &&
                trainingSlot(u).TimeOption == 1 && trainingSlot(u).TraineeUnitDBIDs[0] == 5;
       }},
      {"RS_TrainingStart with the list",
       400037,
       [](Scene& s) { s.ArmyReplies()->RS_TrainingStart(900); },
       {"update"},
       true,
       Nothing,
       {},
       27},
      {"RS_TrainingCancel",
       400037,
       [](Scene& s) {
         // Gives slot 2 a running training, so that the end time of 0 checked below is the work of
         // the cancel.
         Player().baseCamp.Trainings[2].EndTime = 300;
         s.ArmyReplies()->RS_TrainingCancel();
       },
       {"update"},
       false,
       Nothing,
       {400038},
       0,
       [trainingSlot](const CUserInfoMgr& u) { return trainingSlot(u).EndTime == 0; }},
      {"RS_TrainingComplete",
       400037,
       [](Scene& s) { s.ArmyReplies()->RS_TrainingComplete(1, kCredit, {}); },
       {"update"},
       false,
       [](const CUserInfoMgr& u) { return Res(u, _sUserResourceInfo::kCredit) == kCredit; },
       {},
       13},
      {"RS_UpdateRecruitList",
       400019,
       [](Scene& s) { s.ShopReplies()->RS_UpdateRecruitList(66, 3, 800, kGold); },
       {"SetRecruitList"},
       false,
       [](const CUserInfoMgr& u) {
         // The arguments 66, 3 and 800 become the board's seed, its VIP level and the time of the
         // free refresh; the last one is the gold total.
         return Res(u, _sUserResourceInfo::kGold) == kGold && u.detail.RecruitBoardSeed == 66 &&
                u.detail.Counters[_sUserDetailInfo::kRecruitBoardVipLevel] == 3 &&
                u.detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] == 800;
       },
       {400020},
       0,
       [](const CUserInfoMgr& u) { return u.vip.RecruitBoardRefreshes == 1; }},
      {"RS_UpdateRecruitList at the VIP limit",
       400019,
       [](Scene& s) {
         // Starts at the limit of 2 from the loaded VIP table. One more refresh must leave the
         // count there and not make it 3.
         Player().vip.RecruitBoardRefreshes = 2;
         s.ShopReplies()->RS_UpdateRecruitList(66, 3, 800, kGold);
       },
       {"SetRecruitList"},
       false,
       [](const CUserInfoMgr& u) { return u.vip.RecruitBoardRefreshes == 2; }},
      {"RS_RecruitUnit",
       400019,
       [recruited](Scene& s) { s.ShopReplies()->RS_RecruitUnit(0, 50, 120, 7, recruited); },
       {"SetRecruitResultSlot 7", "SetRecruitUnitList", "SetBonusPoint",
        "UpdateRecruitButtonForTicket"},
       false,
       [](const CUserInfoMgr& u) {
         // The first argument decides what the second one is: with 0 it is recruit points, with 4
         // gold and with 2 special recruit tickets. The 120 is the bonus points in this row.
         return Res(u, _sUserResourceInfo::kRecruitPoints) == 50 &&
                Res(u, _sUserResourceInfo::kBonusPoints) == 120 && u.GetUnitCardByDBID(40);
       },
       {400020}},
      {"RS_RecruitUnit in the event shop",
       400097,
       [recruited](Scene& s) { s.ShopReplies()->RS_RecruitUnit(4, kGold, 120, 7, recruited); },
       {"SetRecruitUnitList"},
       false,
       [](const CUserInfoMgr& u) { return Res(u, _sUserResourceInfo::kGold) == kGold; }},
      {"RS_RecruitUnit by tickets",
       400019,
       [recruited](Scene& s) { s.ShopReplies()->RS_RecruitUnit(2, 6, 120, 7, recruited); },
       {"SetRecruitResultSlot 7", "SetRecruitUnitList", "SetBonusPoint",
        "UpdateRecruitButtonForTicket"},
       false,
       [](const CUserInfoMgr& u) { return u.inventory.SpecialRecruitTickets == 6; }},
      {"RS_DailyQuestCompleteReward",
       400069,
       [](Scene& s) { s.EventsReplies()->RS_DailyQuestCompleteReward(Unit(41)); },
       {"SetCompleteRewardUnit"},
       false,
       [](const CUserInfoMgr& u) {
         // Both effects are needed: the flag that the reward was taken and the card for unit 41.
         return u.dailyQuest.AllCompleteRewardTaken && u.GetUnitCardByDBID(41);
       }},
      {"RS_AchievementReward",
       400074,
       [node](Scene& s) { s.EventsReplies()->RS_AchievementReward(3, node, 1, 2); },
       {"CompleteAchievementReward 3"},
       true,
       [](const CUserInfoMgr& u) {
         // Node 3 takes over the node sent with the reply, seen by its progress of 77, and both
         // point totals stand at 5.
         return u.achievement.Points == 5 && u.achievement.PendingPoints == 5 &&
                u.achievement.Nodes[3].Progress == 77;
       }},
      {"RS_AchievementReward out of range",
       400074,
       [node](Scene& s) { s.EventsReplies()->RS_AchievementReward(105, node, 1, 2); },
       {"CompleteAchievementReward 105"},
       true,
       [](const CUserInfoMgr& u) {
         // Index 105 lies past the nodes. The points come out as for node 3, but no node may
         // receive the progress of 77.
         return u.achievement.Points == 5 &&
                std::none_of(std::begin(u.achievement.Nodes), std::end(u.achievement.Nodes),
                             [](const _sUserAchievementNode& n) { return n.Progress != 0; });
       }},
      {"RS_AchievementTotalReward",
       400074,
       [](Scene& s) { s.EventsReplies()->RS_AchievementTotalReward(9, 10, 11); },
       {"RefreshAchievementGauge"},
       false,
       [](const CUserInfoMgr& u) {
         // Three neighbouring but different numbers, so that two swapped arguments would fail the
         // row.
         return u.achievement.PendingPoints == 9 &&
                Res(u, _sUserResourceInfo::kRecruitPoints) == 10 &&
                u.inventory.SpecialRecruitTickets == 11;
       }},
      {"RS_SearchUser",
       400030,
       [](Scene& s) { s.SocialReplies()->RS_SearchUser({}); },
       {"UpdateSearchUsers"},
       false,
       Nothing},
      {"RS_FriendOffer",
       400030,
       [](Scene& s) { s.SocialReplies()->RS_FriendOffer(); },
       {"OfferSucceed"},
       false,
       Nothing},
      {"RS_FriendOfferAccept",
       400029,
       [](Scene& s) { s.SocialReplies()->RS_FriendOfferAccept({}); },
       {"FriendAccepted"},
       false,
       Nothing},
      {"RS_FriendOfferRefuse",
       400029,
       [](Scene& s) { s.SocialReplies()->RS_FriendOfferRefuse(); },
       {"OfferRefused"},
       false,
       Nothing},
      {"RS_FriendDelete",
       400028,
       [](Scene& s) { s.SocialReplies()->RS_FriendDelete(); },
       {"FriendDeleted"},
       false,
       Nothing},
      {"IABItemResult",
       400019,
       [](Scene& s) { s.IABItemResult(3, true, "r", "s"); },
       {"IABItemResult 3"},
       false,
       Nothing},
      {"IABItemResult in the event shop",
       400097,
       [](Scene& s) { s.IABItemResult(4, false, "", ""); },
       {"IABItemResult 4"},
       false,
       Nothing},
      {"IABItemResultForPC",
       400019,
       [](Scene& s) { s.IABItemResultForPC(1); },
       {"IABItemResultForPC"},
       false,
       Nothing},
      {"RS_PurchaseItem of the event shop",
       400097,
       [](Scene& s) { s.ShopReplies()->RS_PurchaseItem(kEventPackage, false, 0, 0, {}); },
       {"PurchaseItemComplete"},
       true,
       [](const CUserInfoMgr& u) { return u.GetMyItemPurchaseCount(kEventPackage) == 0; }},
      {"RS_PurchaseItem limited in count and time",
       400019,
       [](Scene& s) { s.ShopReplies()->RS_PurchaseItem(kLimitedPackage, false, 0, 0, {}); },
       {"PurchaseItemComplete"},
       true,
       [](const CUserInfoMgr& u) { return u.GetMyItemPurchaseCount(kLimitedPackage) == 1; }},
      {"RS_PurchaseItem limited in time only",
       400019,
       [](Scene& s) { s.ShopReplies()->RS_PurchaseItem(kTimedPackage, false, 0, 0, {}); },
       {"PurchaseItemComplete"},
       true,
       [](const CUserInfoMgr& u) { return u.GetMyItemPurchaseCount(kTimedPackage) == 0; }},
  };
}

class BaseCampArmyRepliesTest : public BaseCampReplyTableTest {
 protected:
  // The base class cleans up first; then the data tables go, so that rows loaded here do not reach
  // the next test.
  void TearDown() override {
    BaseCampReplyTableTest::TearDown();
    Drop<CDataFileMgr>();
  }
};

TEST_F(BaseCampArmyRepliesTest, EveryRowWritesCallsAndFollowsUp) {
  // The tables have to be there before the first row, since replies such as the supply depot's
  // look up their rewards in them.
  LoadTables();
  ExpectRows(Rows());
}

TEST_F(BaseCampArmyRepliesTest, SuppliesAreStoredWhenTheReceivePanelClosedMeanwhile) {
  // No receive panel is opened, which is the point: storing the supplies must not depend on
  // someone being there to show them.
  Scene* scene = Run();
  protocol::OrderedMap<unsigned short, _sUpgradeResourceInfo> supplies;
  supplies[0] = {1, 2, 3, 0, 44};  // unit upgrade resource kind 2, grade 3
  supplies[1] = {0, 0, 1, 0, 45};  // engineers
  // The credit and the collection time arrive beside the supplies; 5000 is the time checked at the
  // end.
  scene->ArmyReplies()->RS_SupplyDepotGetSupplies(kCredit, supplies, 5000);
  EXPECT_EQ(User().unitUpgradeResource.Counts[2][3], 44);
  EXPECT_EQ(Res(User(), _sUserResourceInfo::kEngineers), 45u);
  EXPECT_EQ(Res(User(), _sUserResourceInfo::kCredit), kCredit);
  EXPECT_EQ(User().detail.Clocks[_sUserDetailInfo::kSupplyCollection], 5000);
}

// The reward popup of a training, recording what it was shown.
class TrainingPopup : public RecordingPanel, public IPanelPopupTrainingCenter {
 public:
  void OpenPopupReward(const std::vector<uint64_t>& ids, const std::vector<unsigned>& from,
                       const std::vector<unsigned>& to, uint32_t credit, uint8_t) override {
    units = ids;
    before = from;
    after = to;
    creditGained = credit;
    // The popup draws the units it is given from the player's records.
    for (uint64_t id : ids) {
      // Looks the level up while the popup is opening, so a reply that stored the unit afterwards
      // would leave the old level here. A unit the player does not own counts as 0.
      const _sDBUnitInfo* unit = singleton<CUserInfoMgr>::InstancePtr()->GetUnitDBInfoByID(id);
      levelsSeen.push_back(unit ? unit->Level : 0);
    }
  }
  std::vector<uint64_t> units;
  std::vector<unsigned> before, after;
  std::vector<int> levelsSeen;
  // Holds what was gained, not the new total.
  uint32_t creditGained = 0;
};

TEST_F(BaseCampArmyRepliesTest, TrainingRewardShowsLevelProgressBeforeAndAfter) {
  TrainingPopup* popup = nullptr;
  // The maker runs when the scene opens the popup and fills the outer pointer, which stays null if
  // the popup is not opened. The popup belongs to the scene.
  CPanelRegistry::Instance().Register(IPanelPopupTrainingCenter::kTag, [&](CSceneBase* scene) {
    popup = RecordingPanel::Make<TrainingPopup>(scene, &log, IPanelPopupTrainingCenter::kTag);
    return popup;
  });
  Scene* scene = Run();
  // Level 3 a quarter of the way to 4; after training level 5 halfway to 6. The percent is
  // (exp - table[level]) * 100 / (table[level + 1] - table[level]), rounded down.
  const auto span = [](uint8_t level) { return UNIT_EXP_TABLE[level + 1] - UNIT_EXP_TABLE[level]; };
  const auto at = [&](uint8_t level, unsigned percent) {
    return UNIT_EXP_TABLE[level] + span(level) * percent / 100;
  };
  // Goes through the experience value again instead of using the percent as it is, because both
  // divisions round down. With a span of 10, 25 percent adds 2 points, and 2 points read back as
  // 20 percent.
  const auto percentAt = [&](uint8_t level, unsigned percent) {
    return (at(level, percent) - UNIT_EXP_TABLE[level]) * 100 / span(level);
  };
  _sDBUnitInfo before = Unit(70);
  before.Level = 3;
  before.Experience = at(3, 25);
  User().AddUnitCard(&before);
  _sDBUnitInfo trained = before;
  trained.Level = 5;
  trained.Experience = at(5, 50);
  const _sDBUnitInfo stranger = Unit(71);  // not owned: 0 and 0
  // The reply carries the new total of 160, so starting from 100 makes the gain passed to the
  // popup 60.
  User().resource.Amounts[_sUserResourceInfo::kCredit] = 100;
  scene->ArmyReplies()->RS_TrainingComplete(0, 160, {&trained, &stranger});
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->units, (std::vector<uint64_t>{70, 71}));
  EXPECT_EQ(popup->before, (std::vector<unsigned>{percentAt(3, 25), 0}));
  // Each level gained adds 100: from level 3 to 5 makes 200, plus the part of level 5 already
  // reached.
  EXPECT_EQ(popup->after, (std::vector<unsigned>{200 + percentAt(5, 50), 0}));
  EXPECT_EQ(popup->creditGained, 60u);
  EXPECT_EQ(popup->levelsSeen, (std::vector<int>{5, 0})) << "stored before the popup opens";
  EXPECT_EQ(User().GetUnitDBInfoByID(70)->Level, 5);
}

TEST_F(BaseCampArmyRepliesTest, TopRankersReachTheInformationInsideTheOperationArea) {
  Scene* scene = Run();
  RecordingPanel* area = Open(scene, IPanelOperationArea::kTag);
  scene->SocialReplies()->RS_TopRankerInfo({});  // no information panel: nothing
  // Two information panels with the same tag exist from here on, one inside the operation area and
  // one directly in the scene. The single logged line shows that the reply is not sent to both.
  area->addChild(ReplyPanel::create(scene, &log, IPanelOperationInfo::kTag));
  scene->addChild(ReplyPanel::create(scene, &log, IPanelOperationInfo::kTag));  // not inside
  scene->SocialReplies()->RS_TopRankerInfo({});
  EXPECT_EQ(log, (std::vector<std::string>{"400063 OpenTopRanker"}));
}

TEST_F(BaseCampArmyRepliesTest, AWaitingStoreResultIsAskedForAfterSevenTenthsOfASecond) {
  Scene* scene = Run();
  scene->addChild(ReplyPanel::create(scene, &log, IPanelShop::kTag));
  // A result that arrives with its data goes to the open shop at once. The path further down
  // merely announces a result, which then has to be fetched.
  singleton<CRuntimeBridge>::InstancePtr()->IABItemResult(5, true, "receipt", "signature");
  EXPECT_EQ(log, (std::vector<std::string>{"400019 IABItemResult 5"}));
  // Counts the requests to the Java side anew each time it is called.
  const auto asked = [this] {
    return std::count_if(java.Calls().begin(), java.Calls().end(), [](const auto& call) {
      return call.method == eJavaMethod::GetIABResult;
    });
  };
  singleton<CRuntimeBridge>::InstancePtr()->IABItemResultReady();
  // 0.4 and 0.2 make 0.6 seconds, short of the delay. The next 0.1 reaches 0.7 and asks, and the
  // further second must not ask again.
  scene->update(0.4f);
  scene->update(0.2f);
  EXPECT_EQ(asked(), 0);
  scene->update(0.1f);
  scene->update(1.0f);
  EXPECT_EQ(asked(), 1);
}

}  // namespace

namespace {

// The player value each item kind's reward total becomes.
TEST_F(BaseCampArmyRepliesTest, ReceivedItemsStoreTheirTotalByKind) {
  struct Case {
    uint8_t kind;
    uint8_t subKind, resourceKind, index;  // bytes 5 to 7 (kind 13)
    // Reads the value back as 64 bits, so that fields of different widths and types compare with
    // one expected number.
    std::function<uint64_t(const CUserInfoMgr&)> value;
  };
  const auto res = [](_sUserResourceInfo::Index index) {
    return [index](const CUserInfoMgr& u) -> uint64_t { return u.resource.Amounts[index]; };
  };
  // Several kinds may lead to one value: 1, 12 and 14 are all gold. Kind 13 needs the further
  // bytes, where sub-kind 0 picks a building resource by index and sub-kind 1 a unit upgrade
  // resource by kind and grade.
  const std::vector<Case> cases = {
      {1, 0, 0, 0, res(_sUserResourceInfo::kGold)},
      {12, 0, 0, 0, res(_sUserResourceInfo::kGold)},
      {14, 0, 0, 0, res(_sUserResourceInfo::kGold)},
      {2, 0, 0, 0, res(_sUserResourceInfo::kCredit)},
      {3, 0, 0, 0, [](const CUserInfoMgr& u) -> uint64_t { return u.detail.TacticPoint; }},
      {4, 0, 0, 0, [](const CUserInfoMgr& u) -> uint64_t { return u.detail.CommandPoint; }},
      {5, 0, 0, 0, res(_sUserResourceInfo::kRecruitPoints)},
      {6, 0, 0, 0, res(_sUserResourceInfo::kVeteranPoints)},
      {7, 0, 0, 0, res(_sUserResourceInfo::kResearchMaterial)},
      {8, 0, 0, 0, [](const CUserInfoMgr& u) -> uint64_t { return u.inventory.TreeResetItems; }},
      {9, 0, 0, 0, [](const CUserInfoMgr& u) -> uint64_t { return u.basic.Profile.RewardCounter; }},
      {10, 0, 0, 0,
       [](const CUserInfoMgr& u) -> uint64_t { return static_cast<uint64_t>(u.inventory.BoosterEndTime); }},
      {13, 0, 0, 0, res(_sUserResourceInfo::kConstructionMaterial)},
      {13, 0, 0, 1, res(_sUserResourceInfo::kEngineers)},
      {13, 1, 2, 3, [](const CUserInfoMgr& u) -> uint64_t { return u.unitUpgradeResource.Counts[2][3]; }},
      {15, 0, 0, 0,
       [](const CUserInfoMgr& u) -> uint64_t { return u.inventory.SpecialRecruitTickets; }},
      {17, 0, 0, 0, [](const CUserInfoMgr& u) -> uint64_t { return u.vip.VipPoints; }},
  };
  std::vector<RecordBytes> items;
  for (size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    items.push_back(test_support::tableRecord(eDataType_Item)
                        .u16(0, static_cast<uint16_t>(100 + n))
                        .u8(4, c.kind)
                        .u8(5, c.subKind)
                        .u8(6, c.resourceKind)
                        .u8(7, c.index));
  }
  // Kind 13 with an index past the two building resources and with another sub-kind.
  items.push_back(test_support::tableRecord(eDataType_Item).u16(0, 90).u8(4, 13).u8(7, 2));
  // Sub-kind 2 is neither a building nor a unit upgrade resource, so receiving the item must
  // change nothing.
  items.push_back(test_support::tableRecord(eDataType_Item).u16(0, 91).u8(4, 13).u8(5, 2));
  // Loads the rows of all cases together, before the scene starts receiving items.
  LoadTable(recordTable(eDataType_Item, items));
  Scene* scene = Run();
  for (size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE("kind " + std::to_string(cases[n].kind) + " case " + std::to_string(n));
    scene->ReceiveItem(static_cast<uint16_t>(100 + n), 0x1F3);  // 499
    // 0x1F3 does not fit into one byte. Kind 9 keeps 0xF3, which is 243, while the other kinds
    // keep the full 499.
    const uint64_t expected = cases[n].kind == 9 ? 0xF3 : 0x1F3;  // kind 9: the low byte
    EXPECT_EQ(cases[n].value(User()), expected);
  }
  // Nothing else changes for unknown items and kind 13 rows that name nothing.
  const _sUserResourceInfo before = User().resource;
  const _sUserUnitUpgradeResourceInfo upgradesBefore = User().unitUpgradeResource;
  // Item 90 has index 2, item 91 sub-kind 2, and 999 is in no row. The 777 differs from the 499
  // stored above, so a stray write would show.
  for (uint16_t item : {90, 91, 999}) scene->ReceiveItem(item, 777);
  // Compares the whole record byte by byte, which catches a write to an amount that nobody thought
  // of checking.
  EXPECT_EQ(std::memcmp(&before, &User().resource, sizeof before), 0);
  EXPECT_EQ(std::memcmp(&upgradesBefore, &User().unitUpgradeResource, sizeof upgradesBefore), 0);
}

}  // namespace

namespace {

TEST_F(BaseCampArmyRepliesTest, VipPointsAfterARaisedLevelCloseEveryPanelAndOpenTheVipPanel) {
  LoadTable(recordTable(eDataType_Item, {test_support::tableRecord(eDataType_Item).u16(0, 17).u8(4, 17)}));
  // Makes the VIP panel available to the scene, so that its opening can be seen by its tag.
  RegisterRecording(IPanelVip::kTag);
  Scene* scene = Run();
  // Some other open panel, there to show whether it is left alone or closed.
  Open(scene, 400005);
  scene->ReceiveItem(17, 300);  // the level has not risen: the points only
  EXPECT_EQ(User().vip.VipPoints, 300u);
  EXPECT_NE(scene->getChildByTag(400005), nullptr);
  // From here on the level counts as raised. The same item now also sets the shop badge, closes
  // the open panel and brings up the VIP panel.
  User().vipLevelRaisedNotice = true;
  scene->ReceiveItem(17, 400);
  EXPECT_EQ(User().vip.VipPoints, 400u);
  EXPECT_TRUE(Settings().transient.shopBadgeNotice);
  EXPECT_EQ(scene->getChildByTag(400005), nullptr);
  EXPECT_NE(scene->getChildByTag(IPanelVip::kTag), nullptr);
}

}  // namespace

TEST_F(BaseCampArmyRepliesTest, APostingFreesTheSlotsUnitBeforeAndTellsTheDeployPanelItsSlot) {
  Scene* scene = Run();
  _sDBUnitInfo before = Unit(10), after = Unit(20);
  User().SetUnitList({{10, &before}, {20, &after}});
  User().baseCamp.CombatSupport.SupportUnitDBIDs[1] = 10;
  // Brings the card's usage in line with the posting written straight into the record above; the
  // assertion then confirms the starting state.
  User().UpdateUnitCard(&before);
  ASSERT_EQ(User().GetUnitCardByDBID(10)->GetUsage(), CUnitCard::eUsage_Support);
  // Unit 20 takes slot 1 from unit 10. The old id has to be read before it is overwritten, or unit
  // 10 could not be set free.
  scene->ArmyReplies()->RS_CombatSupportUnitSet(1, 20);
  EXPECT_EQ(User().baseCamp.CombatSupport.SupportUnitDBIDs[1], 20u);
  EXPECT_EQ(User().GetUnitCardByDBID(10)->GetUsage(), CUnitCard::eUsage_Free);
  EXPECT_EQ(User().GetUnitCardByDBID(20)->GetUsage(), CUnitCard::eUsage_Support);
  // A slot past the record writes nothing.
  scene->ArmyReplies()->RS_CombatSupportUnitSet(4, 10);
  // Had slot 4 been accepted, unit 10 would now be marked as support again.
  EXPECT_EQ(User().GetUnitCardByDBID(10)->GetUsage(), CUnitCard::eUsage_Free);
}
