/*
 * Checks what the base camp scene does with the server's replies. Most are rows of a table: a
 * label, a panel's tag, the call that delivers the reply, the calls the panel should record and a
 * check of the player state. ExpectRows runs them all in one test. The tests after it need a
 * set-up of their own: a held lock, panels that a reply opens, units that arrive with a post, and
 * replies that carry the load chain on.
 */
#include "BaseCampReplyTable.h"

namespace {

using Scene = CBaseCampScene;
using Row = ReplyRow;

// The ID 5 turns up again in the expected log of the analysis row. Tests that store several units
// replace it, since units are looked up by this ID.
_sDBUnitInfo Unit() {
  _sDBUnitInfo unit;
  unit.UnitDBID = 5;
  unit.SpecID = 1;
  return unit;
}

// Two different amounts, so a handler that mixes up gold and credit fails its row. The order of
// the two differs between replies: the analysis passes credit first, the occupied reward gold.
const uint32_t kGold = 1234, kCredit = 777;
bool GoldIs(const CUserInfoMgr& u) { return u.resource.Amounts[_sUserResourceInfo::kGold] == kGold; }
bool CreditIs(const CUserInfoMgr& u) {
  return u.resource.Amounts[_sUserResourceInfo::kCredit] == kCredit;
}
// Accepts any state, for rows where only the recorded calls and the follow-up matter.
bool Nothing(const CUserInfoMgr&) { return true; }

// Builds the table. Among the nickname errors, codes 8, 12 and 13 put the panel in change state 2,
// 3 and 4, while 7 stands for a code that must not reach the panel at all. Two replies also have
// an out of range row, where the panel gets its usual calls but the player state must stay as it
// was.
std::vector<Row> Rows() {
  // The rows outlive this function, so the lambdas that use the building capture it by value.
  _sBuildingBasicInfo building;
  building.Level = 4;
  return {
      {"RS_ChangeMainUnit",
       400024,
       [](Scene& s) { s.ArmyReplies()->RS_ChangeMainUnit(); },
       {"MainUnitChangeComplete"},
       false,
       Nothing},
      {"RS_ChangeNickName",
       400036,
       [](Scene& s) { s.ArmyReplies()->RS_ChangeNickName("Kate", kGold); },
       {"NickNameChangeComplete"},
       true,
       [](const CUserInfoMgr& u) {
         // Besides the name and the gold, the reply sets the clan's load time back to 0, so that
         // the 300 second rule of the load chain fetches the clan info again.
         return GoldIs(u) && std::string(u.basic.Profile.Name) == "Kate" && u.loadTimes.myClan == 0;
       }},
      {"RS_ChangeNickNameError 8",
       400036,
       [](Scene& s) { s.ArmyReplies()->RS_ChangeNickNameError(8); },
       {"SetChangeState 2"},
       false,
       Nothing},
      {"RS_ChangeNickNameError 12",
       400036,
       [](Scene& s) { s.ArmyReplies()->RS_ChangeNickNameError(12); },
       {"SetChangeState 3"},
       false,
       Nothing},
      {"RS_ChangeNickNameError 13",
       400036,
       [](Scene& s) { s.ArmyReplies()->RS_ChangeNickNameError(13); },
       {"SetChangeState 4"},
       false,
       Nothing},
      {"RS_ChangeNickNameError 7",
       400036,
       [](Scene& s) { s.ArmyReplies()->RS_ChangeNickNameError(7); },
       {},
       false,
       Nothing},
      {"RS_BattleCommandActive",
       400057,
       [](Scene& s) { s.ArmyReplies()->RS_BattleCommandActive(7); },
       {"BCActiveComplete 7"},
       false,
       Nothing,
       {400059}},
      {"RS_IntelligenceAgencyAnalyzeBluePrint",
       400041,
       [](Scene& s) {
         // Credit and gold go to the player's resources; 9 and 99 are passed through to the panel
         // and appear in its log line.
         s.ArmyReplies()->RS_IntelligenceAgencyAnalyzeBluePrint(kCredit, kGold, 9, 99);
       },
       {"AnalyzeBluePrintStartComplete 9 99"},
       true,
       [](const CUserInfoMgr& u) { return GoldIs(u) && CreditIs(u); },
       {400043, 400042},
       25},
      {"RS_IntelligenceAgencyAnalyzeComplete failed",
       400041,
       [](Scene& s) {
         _sUpgradeResourceInfo resource;
         resource.Amount = 30;
         // The result 2, the unit's ID 5 and the amount 30 reach the panel together, which gives
         // the expected "AnalyzeComplete 2 5 30".
         s.ArmyReplies()->RS_IntelligenceAgencyAnalyzeComplete(2, Unit(), resource);
       },
       {"AnalyzeComplete 2 5 30"},
       true,
       Nothing,
       {},
       15},
      {"RS_IntelligenceAgencyDeleteBluePrint",
       400042,
       [](Scene& s) { s.ArmyReplies()->RS_IntelligenceAgencyDeleteBluePrint(); },
       {"DiscardBluePrint"},
       false,
       Nothing,
       {},
       11},
      {"RS_SellUnit",
       400006,
       [](Scene& s) { s.ArmyReplies()->RS_SellUnit(kCredit); },
       {"UnitSellComplete"},
       true,
       CreditIs,
       {},
       39},
      {"RS_EnhanceUnit",
       400007,
       [](Scene& s) { s.ArmyReplies()->RS_EnhanceUnit(kCredit, 1, Unit()); },
       {"SetEnhanceResult"},
       true,
       CreditIs,
       {},
       39},
      {"RS_LimitRaiseUnit",
       400010,
       [](Scene& s) { s.ArmyReplies()->RS_LimitRaiseUnit(kCredit, Unit()); },
       {"SetLimitRaiseResult"},
       true,
       CreditIs,
       {},
       39},
      {"RS_PurchaseTP",
       0,
       [](Scene& s) { s.ShopReplies()->RS_PurchaseTP(kGold, 7, 55, 2); },
       {},
       false,
       [](const CUserInfoMgr& u) {
         // From the call's arguments, 7 becomes the tactic points and 2 the number of purchases.
         // The row has tag 0 and expects no panel call, so the state is what counts here.
         return GoldIs(u) && u.detail.TacticPoint == 7 && u.vip.TacticPointPurchases == 2;
       }},
      {"RS_PurchaseUnitSlot",
       400005,
       [](Scene& s) { s.ShopReplies()->RS_PurchaseUnitSlot(kGold, 3); },
       {"RS_PurchaseUnitSlot"},
       false,
       [](const CUserInfoMgr& u) { return GoldIs(u) && u.vip.UnitSlotPurchases == 3; }},
      {"RS_GrowthFundPurchase",
       400111,
       [](Scene& s) { s.ShopReplies()->RS_GrowthFundPurchase(kGold); },
       {"PurchaseComplete"},
       false,
       GoldIs},
      {"RS_GrowthFundRewardItem",
       400111,
       [](Scene& s) { s.ShopReplies()->RS_GrowthFundRewardItem(1); },
       {"RewardComplete 1"},
       true,
       Nothing},
      {"RS_BuildingLevelUp",
       400003,
       [building](Scene& s) { s.ArmyReplies()->RS_BuildingLevelUp(2, building); },
       {"SetBilding", "RunBuildingLevelUpEffect", "ResetExpGauge", "UpdateExp"},
       true,
       [](const CUserInfoMgr& u) { return u.baseCamp.Buildings[2].Level == 4; },
       {},
       17},
      {"RS_BuildingLevelUp out of range",
       400003,
       [building](Scene& s) { s.ArmyReplies()->RS_BuildingLevelUp(9, building); },
       {"SetBilding", "RunBuildingLevelUpEffect", "ResetExpGauge", "UpdateExp"},
       true,
       [](const CUserInfoMgr& u) {
         // Index 9 is one past the last of the nine buildings. The level 4 that came with the
         // reply must not land in any of them, so each still has level 0.
         for (const _sBuildingBasicInfo& b : u.baseCamp.Buildings) {
           if (b.Level != 0) return false;
         }
         return true;
       },
       {},
       17},
      {"RS_BuildingDevelopment",
       400003,
       [](Scene& s) { s.ArmyReplies()->RS_BuildingDevelopment(3, 2, 10, 11, kCredit, 5000); },
       {"UpdateBuildingInfo"},
       false,
       [](const CUserInfoMgr& u) {
         // The development lands in the first slot. In the order of the arguments, 3 is the
         // building, 2 the development, 10 the construction material and 11 the engineers,
         // followed by credit and the completion time 5000.
         const auto& slot = u.baseCamp.Developments[0];
         return CreditIs(u) && slot.BuildingIndex == 3 && slot.Development == 2 &&
                slot.CompletionTime == 5000 &&
                u.resource.Amounts[_sUserResourceInfo::kConstructionMaterial] == 10 &&
                u.resource.Amounts[_sUserResourceInfo::kEngineers] == 11;
       },
       {400004},
       16},
      {"RS_BuildingDevelopmentComplete",
       400003,
       [](Scene& s) { s.ArmyReplies()->RS_BuildingDevelopmentComplete(1, 300); },
       {"UpdateBuildingInfo", "UpdateExp"},
       true,
       [](const CUserInfoMgr& u) {
         // The reply gives building 1 its new experience of 300 and sets the slot's completion
         // time to 0, which ends the development.
         return u.baseCamp.Buildings[1].Experience == 300 &&
                u.baseCamp.Developments[0].CompletionTime == 0;
       }},
      {"RS_SupplyDepotUpgradeResource",
       400033,
       [](Scene& s) { s.ArmyReplies()->RS_SupplyDepotUpgradeResource(kCredit, {}, {}); },
       {"ConvertComplete"},
       true,
       CreditIs,
       {400034},
       10},
      {"RS_PurchaseItem",
       400019,
       [](Scene& s) {
         // The reply carries a whole VIP block; these three values are the ones looked for in the
         // player state afterwards.
         _sUserVipSystemInfo vip;
         vip.VipLevel = 2;
         vip.VipPoints = 40;
         vip.BonusGoldTime = 123;
         s.ShopReplies()->RS_PurchaseItem(9, true, 0, 0, vip);
       },
       {"PurchaseItemComplete"},
       true,
       [](const CUserInfoMgr& u) {
         // Besides copying the VIP values, the purchase has to leave two marks: one for new post
         // and one for the raised VIP level.
         return u.vip.VipLevel == 2 && u.vip.VipPoints == 40 && u.vip.BonusGoldTime == 123 &&
                u.newPost && u.vipLevelRaisedNotice;
       }},
      {"RS_IABPurchaseItemError",
       400097,
       [](Scene& s) { s.ShopReplies()->RS_IABPurchaseItemError(3); },
       {"PurchaseItemError"},
       false,
       Nothing},
      {"RS_DailyQuestReward",
       400069,
       [](Scene& s) { s.EventsReplies()->RS_DailyQuestReward(8, 0, 0); },
       {"DailyQuestRewardComplete"},
       true,
       [](const CUserInfoMgr& u) { return u.dailyQuest.Quests[8].Rewarded; }},
      {"RS_DailyQuestReward out of range",
       400069,
       [](Scene& s) { s.EventsReplies()->RS_DailyQuestReward(9, 0, 0); },
       {"DailyQuestRewardComplete"},
       true,
       [](const CUserInfoMgr& u) {
         // Quest 8 in the row before is a valid index, 9 is not. No quest at all may be marked as
         // rewarded, which would show a write to a wrong entry inside the array.
         for (const auto& quest : u.dailyQuest.Quests) {
           if (quest.Rewarded) return false;
         }
         return true;
       }},
      {"RS_OccupiedReward",
       400065,
       [](Scene& s) { s.EventsReplies()->RS_OccupiedReward(kGold, kCredit, 1, 2, 3, 0, 0, 0); },
       {"OccupiedRewardGetSuccess"},
       false,
       [](const CUserInfoMgr& u) {
         // The construction material is the fifth argument, 3, and not one of the 1 and 2 before
         // it.
         return GoldIs(u) && CreditIs(u) &&
                u.resource.Amounts[_sUserResourceInfo::kConstructionMaterial] == 3;
       }},
      {"RS_RankingReward",
       400065,
       [](Scene& s) { s.EventsReplies()->RS_RankingReward(2, kGold, kCredit, 1, 2); },
       {"openRankRewardPanel 2"},
       false,
       [](const CUserInfoMgr& u) { return GoldIs(u) && u.rankingRewardChecked; }},
      {"PostReceiveError",
       400070,
       [](Scene& s) { s.EventsReplies()->PostReceiveError(); },
       {"PostReceiveError"},
       false,
       Nothing},
      {"RS_CheckVipSystemInfo",
       400019,
       [](Scene& s) { s.ShopReplies()->RS_CheckVipSystemInfo(1, 2, 3, 77); },
       {"UpdateRecruitBtn"},
       false,
       [](const CUserInfoMgr& u) {
         // The four arguments are all different, so each counter shows that it got its own value.
         return u.vip.RecruitBoardRefreshes == 1 && u.vip.TacticPointPurchases == 2 &&
                u.vip.CommandPointPurchases == 3 && u.vip.CountersTime == 77;
       }},
  };
}

using BaseCampRepliesTest = BaseCampReplyTableTest;

TEST_F(BaseCampRepliesTest, EveryRowWritesCallsAndFollowsUp) { ExpectRows(Rows()); }

TEST_F(BaseCampRepliesTest, NoticeWaitsForNoRequestOutstanding) {
  Scene* scene = Run();
  session->sent.clear();
  // Stands for a request still outstanding. The reply must store the credit at once all the same,
  // but send nothing.
  session->locked = true;
  scene->ArmyReplies()->RS_SellUnit(kCredit);
  EXPECT_TRUE(session->sent.empty());
  EXPECT_TRUE(CreditIs(User()));
}

TEST_F(BaseCampRepliesTest, ArtUpdateEndRedrawsTheFirstOpenFriendPanel) {
  Scene* scene = Run();
  // Both friend panels are open, yet the log has a single line: the redraw ends with the first
  // panel found.
  scene->addChild(ReplyPanel::create(scene, &log, IPanelFriendList::kTag));
  scene->addChild(ReplyPanel::create(scene, &log, IPanelFriendOfferList::kTag));
  scene->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"400029 UpdateOffers"}));
}

// The recruit popup's stand-in: records the units it is given.
class RecruitStandIn : public RecordingPanel, public IPanelRecruitUnitPopup {
 public:
  // Writes the IDs in the order given and notes whether a handler came with them. The expected
  // line below has no handler.
  void Present(std::span<const uint64_t> ids, ICallBackHandler* handler) override {
    std::string text = handler ? "Present to a handler" : "Present";
    for (uint64_t id : ids) text += " " + std::to_string(id);
    Record(text);
  }
};

TEST_F(BaseCampRepliesTest, ListRepliesOpenTheirPanels) {
  // The makers have to be there before the replies arrive, since the handlers open their panels
  // through the registry.
  for (int tag : {400069, 400070, 400074}) RegisterRecording(tag);
  CPanelRegistry::Instance().Register(kRecruitUnitPopupTag, [this](CSceneBase* scene) -> CPanelBase* {
    return RecordingPanel::Make<RecruitStandIn>(scene, &log, kRecruitUnitPopupTag);
  });
  Scene* scene = Run();
  scene->LoadChainReplies()->RS_DailyQuestInfo(_sUserDailyQuestInfo{});
  scene->EventsReplies()->RS_PostList({});
  scene->LoadChainReplies()->RS_UserAchievementInfo(_sUserAchievementInfo{});
  protocol::OrderedMap<unsigned long long, _sDBUnitInfo> units;
  // The units go in as 8 then 3 and must come out as 3 then 8, because the map orders them by key.
  // Each ID is set to match its key, as Unit gives them all 5.
  for (unsigned long long id : {8ull, 3ull}) {
    units[id] = Unit();
    units[id].UnitDBID = id;
  }
  // Drops whatever the three list panels recorded, so that only the popup's line is compared.
  log.clear();
  scene->EventsReplies()->RS_PostOpen(0, 0, 0, units);
  for (int tag : {400069, 400070, 400074, kRecruitUnitPopupTag}) {
    EXPECT_NE(scene->getChildByTag(tag), nullptr) << tag;
  }
  EXPECT_NE(User().GetUnitCardByDBID(8), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"400021 Present 3 8"})) << "the new units in the reply map's order";
}

// Three ways to end without a popup: no maker for it, a post without units, and a maker whose
// panel is not the popup. The units are stored whether or not it opens.
TEST_F(BaseCampRepliesTest, APostWithoutUnitsOrWithoutThePopupOpensNone) {
  Scene* scene = Run();
  protocol::OrderedMap<unsigned long long, _sDBUnitInfo> units;
  units[8] = Unit();
  units[8].UnitDBID = 8;
  scene->EventsReplies()->RS_PostOpen(0, 0, 0, units);
  EXPECT_EQ(scene->getChildByTag(kRecruitUnitPopupTag), nullptr);
  EXPECT_NE(User().GetUnitCardByDBID(8), nullptr) << "the units are kept all the same";
  // This maker gives a plain RecordingPanel, which does not implement IPanelRecruitUnitPopup. The
  // empty post comes first and does not need a panel; the one with a unit then has to turn this
  // panel down.
  RegisterRecording(kRecruitUnitPopupTag);
  scene->EventsReplies()->RS_PostOpen(0, 0, 0, {});
  EXPECT_EQ(scene->getChildByTag(kRecruitUnitPopupTag), nullptr);
  units[8].Level = 2;
  scene->EventsReplies()->RS_PostOpen(0, 0, 0, units);
  EXPECT_EQ(scene->getChildByTag(kRecruitUnitPopupTag), nullptr) << "a panel that is not the popup is not opened";
}

TEST_F(BaseCampRepliesTest, JointOperationRankingGoesOnWithTheChainWhenItsPanelIsClosed) {
  Scene* scene = Run();
  // Run has already sent the event settings request. It is released and removed from the list, so
  // the one found below can only come from the reply.
  session->Release();
  session->sent.clear();
  // The panel for this ranking is not open, so the handler stores the season's end and then takes
  // the next step of the chain.
  scene->LoadChainReplies()->RS_UserJointOperationRankingInfo({}, {}, 5000);
  EXPECT_EQ(User().jointOperationSeasonEnd, 5000);
  ASSERT_EQ(session->sent.size(), 1u);
  EXPECT_EQ(session->sent[0], C2GS::Rmi_RQ_EventSettingInfo);
}

// One reply has two uses. While the scene is entering it is a step of the load chain; after that
// it answers a player who wants to see the clan, and opens the panel.
TEST_F(BaseCampRepliesTest, MyClanInfoWhileEnteringContinuesTheChainElseOpensTheClan) {
  // Registered from the start, so that the missing panel during entry is the handler's choice and
  // not for want of a maker.
  RegisterRecording(400077);
  User().basic.Profile.ClanID = 4;
  User().joinStatusKnown = true;
  User().clanJoinStatus = 1;
  Scene* scene = Run();
  ASSERT_EQ(session->sent.size(), 1u);
  EXPECT_EQ(session->sent[0], C2GS::Rmi_RQ_MyClanInfo);
  session->Release();
  _sClanMainInfo clan;
  clan.Basic.ClanID = 4;
  scene->ClanReplies()->RS_MyClanInfo(clan, 12);
  // The new load time makes the clan info fresh. Without it the chain would ask for the clan again
  // and not go on to the event settings.
  EXPECT_EQ(User().loadTimes.myClan, session->serverNow);
  EXPECT_EQ(scene->getChildByTag(400077), nullptr);
  ASSERT_EQ(session->sent.size(), 2u);
  EXPECT_EQ(session->sent[1], C2GS::Rmi_RQ_EventSettingInfo);
  session->Release();
  scene->LoadChainReplies()->RS_EventSettingInfo();  // the chain completes: no longer entering
  // The same reply with the same arguments; only the completed chain makes the difference, and now
  // the panel opens.
  scene->ClanReplies()->RS_MyClanInfo(clan, 12);
  EXPECT_NE(scene->getChildByTag(400077), nullptr);
}

}  // namespace
