/*
 * Checks the building development panel, the rules it draws on and the building popup against
 * small game tables written for the test. The fixture writes two building tables, the VIP table
 * and the layouts, loads the tables, then gives the player levels and resources that meet the
 * needs of a first level. Tests change the global user data, open a panel on it and read texts,
 * colours and enabled items back by tag path. Where the resources change while a panel is open, a
 * new choice of type or UpdateResources comes before the colours are read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "data/CallBackHandler.h"
#include "devserver/BuildingPanelLayouts.h"
#include "devserver/TableFileWriter.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/BuildingRules.h"
#include "panels/basecamp/PanelDevelopment.h"
#include "panels/basecamp/PanelPopupBuilding.h"
#include "panels/kit/KitPopups.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

using test_support::RecordBytes;

// One development record at its place in a building record.
struct DevelopmentRow {
  // Both count from 1, as the offsets in PutDevelopment subtract 1 from them; a 0 would wrap
  // around, being unsigned.
  unsigned level, type;
  uint32_t seconds, credits;
  // Costs in construction material and engineers, which also make up the experience gained: 20 and
  // 5 give 20 + 2 × 5 = 30.
  uint16_t first, second;
};

// Developments start at byte 64, with three types of 12 bytes making 36 bytes a level. Level 1
// type 3 lies at 64 + 24 = 88, level 15 type 1 at 64 + 36 × 14 = 568.
void PutDevelopment(RecordBytes& record, const DevelopmentRow& row) {
  const size_t at = 64 + 36 * (row.level - 1) + 12 * (row.type - 1);
  record.u32(at, row.seconds).u32(at + 4, row.credits).u16(at + 8, row.first).u16(at + 10, row.second);
}

// Level requirement and experience needed of a level.
void PutLevel(RecordBytes& record, unsigned level, uint8_t required, uint16_t experience) {
  // Four bytes a level from byte 2 on: level 1 has its requirement at 2 and its experience at 4,
  // level 15 at 58 and 60, so the last level ends before the developments at 64.
  record.u8(4 * level - 2, required).u16(4 * level, experience);
}

// The headquarters asks the player for level 3 and the barracks the headquarters for level 2
// at their first level; both have the same three types there: 90 s for 10 + 2 × 0 experience,
// one without gain, one of 20 + 2 × 5. Level 15 has a type 1 of its own.
class DevelopmentTest : public PanelFixture {
 protected:
  DevelopmentTest() {
    const char* files[] = {"data/headquarters.dat", "data/barracks.dat"};
    for (uint8_t building = 0; building < 2; ++building) {
      RecordBytes record = test_support::tableRecord(8 + building);
      record.u8(0, building);
      PutLevel(record, 1, building == 0 ? 3 : 2, 100);
      PutLevel(record, 15, 1, 900);
      for (const DevelopmentRow& row : {DevelopmentRow{1, 1, 90, 500, 10, 0}, DevelopmentRow{1, 2, 3600, 1000, 0, 0},
                                        DevelopmentRow{1, 3, 600, 2000, 20, 5}, DevelopmentRow{15, 1, 7200, 1, 1, 1}}) {
        PutDevelopment(record, row);
      }
      dir.write(files[building], test_support::recordTable(8 + building, {record}).bytes());
    }
    std::vector<RecordBytes> vip;
    // Sixteen grades, 0 to 15, so that grade 16 is the first without a record. Byte 140 holds an
    // effect in seconds, byte 144 a reduction in hundredths of a percent.
    for (unsigned grade = 0; grade < 16; ++grade) {
      const uint32_t effect = grade == 1 ? 36 * 3600 : grade == 2 ? 86400 : 0;
      vip.push_back(test_support::tableRecord(20).u32(140, effect).u16(144, grade == 5 ? 1550 : 0));
    }
    dir.write("data/vipbenefit.dat", test_support::recordTable(20, vip).bytes());
    // Loading comes after the three tables are on disk, since it reads them from there.
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeDevelopmentLayout(dir);
    test_support::writePopupBuildingLayout(dir);
    SetTexts("ui", {{11001, "Lv."}, {11007, " min"}, {11009, "Exp"}, {104, "Player"}});
    session.InitNetwork();
    // Player level 3 and headquarters level 2 just meet the two requirements, so a test that
    // changes neither finds the types with a gain enabled.
    User().basic.Profile.Level = 3;
    for (uint8_t building : {0, 1}) {
      User().baseCamp.Buildings[building].Kind = building;
      User().baseCamp.Buildings[building].Level = building == 0 ? 2 : 1;
    }
    Afford(10000, 100, 100);
  }
  // The session is a singleton that outlives the fixture; a lock left by a sent request would
  // swallow the presses of a later test.
  ~DevelopmentTest() override { session.UnLock(); }

  static void Afford(uint32_t credit, uint32_t first, uint32_t second) {
    User().resource.Amounts[_sUserResourceInfo::kCredit] = credit;
    User().resource.Amounts[_sUserResourceInfo::kConstructionMaterial] = first;
    User().resource.Amounts[_sUserResourceInfo::kEngineers] = second;
  }

  // Opens the panel on the user's own building entry, so a test sets the stored level before
  // calling this. A failed creation is recorded here and returned as null, which callers must
  // check before using the panel.
  CPanelDevelopment* Open(uint8_t building) {
    CPanelDevelopment* panel = CPanelDevelopment::create(
        layer, &User().baseCamp.Buildings[building], singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(building));
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, CPanelDevelopment::kTag);
    return panel;
  }

  // Enabled (1) or not (0) of the type items 1 to 4.
  static std::string Types(CPanelDevelopment* panel) {
    // Gives one character a type, with '-' for an item that is missing or no menu item. At level 1
    // with the requirement met the result is "1010": type 2 has no gain and there is no type 4.
    std::string enabled;
    for (int type = 1; type <= 4; ++type) {
      auto* item = dynamic_cast<engine::MenuItem*>(FindByTagPath(panel, {1000, 1100, type}));
      enabled += item == nullptr ? '-' : item->isEnabled() ? '1' : '0';
    }
    return enabled;
  }
  static bool StartEnabled(CPanelDevelopment* panel) {
    auto* start = dynamic_cast<engine::MenuItem*>(FindByTagPath(panel, {1000, 1300, 1}));
    return start && start->isEnabled();
  }
  // A missing node counts as not red, so a false result alone does not show that the label exists.
  static bool Red(CPanelDevelopment* panel, int tag) {
    engine::Node* node = FindByTagPath(panel, {1000, 1200, tag});
    return node && node->getColor() == engine::Color3B{239, 19, 19};
  }

  CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
};

// The extra is the share by which an effect exceeds a day: 129600 s × 100 less 8640000, divided by
// 86400, is 50. Levels are clamped to 1 to 15, so 200 reads index 14, while a type outside 1 to 3
// is not clamped but gives null.
TEST(BuildingRules, EffectExtraOverADayInSixtyFourBitsAndDevelopmentsAtClampedLevels) {
  EXPECT_EQ(building_rules::SpecialEffectExtraPercent(36 * 3600), 50);
  EXPECT_EQ(building_rules::SpecialEffectExtraPercent(86400), 0);
  // The product is about 429 thousand million and would overflow 32 bits; the result is 4970926
  // percent.
  EXPECT_EQ(building_rules::SpecialEffectExtraPercent(UINT32_MAX), (int64_t{UINT32_MAX} * 100 - 8'640'000) / 86'400);
  _sBuildingBasicData data{};
  EXPECT_EQ(building_rules::Development(data, 200, 3), &data.developments[14][2]);
  EXPECT_EQ(building_rules::Development(data, 0, 1), &data.developments[0][0]);
  EXPECT_EQ(building_rules::Development(data, 1, 4), nullptr);
  EXPECT_EQ(building_rules::Development(data, 1, 0), nullptr);
}

// Each building asks something different: the headquarters looks at the player's level, the
// barracks at the headquarters' level. The cases set the other value against the expected result,
// such as player level 60 with headquarters level 1, to show that it has no say.
TEST_F(DevelopmentTest, TypesEnableByGainAndRequirementAndItemFourStaysDisabled) {
  struct Case {
    const char* name;
    uint8_t building, playerLevel, headquarters;
    const char* types;
    const char* requirement;
    bool red;
  };
  const Case cases[] = {
      {"headquarters: the player's level meets it", 0, 3, 1, "1010", "Player Lv.3", false},
      {"headquarters: the player below it", 0, 2, 15, "0000", "Player Lv.3", true},
      {"barracks: the headquarters meets it", 1, 1, 2, "1010", "Building 0 Lv.2", false},
      {"barracks: the headquarters below it", 1, 60, 1, "0000", "Building 0 Lv.2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    User().basic.Profile.Level = c.playerLevel;
    User().baseCamp.Buildings[0].Level = c.headquarters;
    // Here the headquarters is the building being opened and must stand at level 1, where the
    // requirement is 3. At the second case's level 15 the requirement would be 1, which player
    // level 2 meets.
    if (c.building == 0) User().baseCamp.Buildings[0].Level = 1;
    CPanelDevelopment* panel = Open(c.building);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Types(panel), c.types);
    EXPECT_EQ(Text(panel, {1000, 1005}), c.requirement);
    EXPECT_EQ(FindByTagPath(panel, {1000, 1005})->getColor() == (engine::Color3B{239, 19, 19}), c.red);
    // The fixture's resources cover type 1, so the start button depends on the requirement alone.
    EXPECT_EQ(StartEnabled(panel), !c.red) << "type 1 chosen";
    layer->removeChild(panel);
  }
}

// One panel stays open through the cases, so the colours must be worked out afresh at each choice
// of type, even when the same type is chosen again.
TEST_F(DevelopmentTest, TheChosenTypesRecordColoursWhatThePlayerCannotPay) {
  CPanelDevelopment* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel, {1000, 1001}), "Building 1 ");
  EXPECT_EQ(Text(panel, {1000, 1004}), "0/100Exp");
  EXPECT_EQ(Text(panel, {1000, 1200, 1204}), "1 min") << "90 s in whole minutes";
  EXPECT_EQ(Text(panel, {1000, 1200, 1205}), "10 Exp");
  struct Case {
    unsigned type;
    uint32_t credit, first, second;
    const char* red;  // first, second, credit, gain
    bool start;
  };
  // Having exactly the cost is enough and one less is not: 500 credits pay for type 1, 499 turn
  // the credit red and disable the start. Type 2 can be paid for but gains nothing, which also
  // blocks it.
  const Case cases[] = {
      {1, 500, 10, 0, "0000", true},    {1, 499, 10, 0, "0010", false}, {1, 500, 9, 0, "1000", false},
      {3, 2000, 20, 4, "0100", false},  {3, 2000, 20, 5, "0000", true}, {2, 99999, 99, 99, "0001", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Afford(c.credit, c.first, c.second);
    panel->UpdateUpgradeType(c.type);
    std::string red;
    for (int tag : {1201, 1202, 1203, 1205}) red += Red(panel, tag) ? '1' : '0';
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(StartEnabled(panel), c.start);
    EXPECT_EQ(panel->GetSelectedType(), c.type);
  }
  EXPECT_EQ(Text(panel, {1000, 1200, 1205}), "0 Exp") << "a type of no gain shows 0 in red";
}

// Level 0 reads level 1, whose 90 s show as 1 min, and level 200 reads level 15, whose 7200 s show
// as 120 min.
TEST_F(DevelopmentTest, StoredLevelsOutsideTheRangeReadTheNearestLevel) {
  for (const auto& [stored, duration, next] : {std::tuple{0, "1 min", "Lv.2"}, {200, "120 min", "Lv.16"}}) {
    User().baseCamp.Buildings[1].Level = static_cast<uint8_t>(stored);
    CPanelDevelopment* panel = Open(1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(panel, {1000, 1200, 1204}), duration) << stored;
    // The level is a label of its own, the first child of the name label; the empty path reads
    // that node itself.
    EXPECT_EQ(Text(FindByTagPath(panel, {1000, 1001})->getChildren().front(), {}), std::string("Lv.") +
              (stored == 0 ? "1 " : "15 "));
    layer->removeChild(panel);
  }
}

// Grade 5 stores 1550, and 1550 / 100 is cut to 15. Grade 0 has a record holding 0, grade 16 has
// none, and both show 0.
TEST_F(DevelopmentTest, VipReductionInWholePercentAndNoneWithoutARecord) {
  for (const auto& [grade, shown] : {std::pair{5, "-15%"}, {0, "-0%"}, {16, "-0%"}}) {
    User().vip.VipLevel = static_cast<uint8_t>(grade);
    CPanelDevelopment* panel = Open(1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(panel, {1000, 1008}), shown) << grade;
    EXPECT_EQ(Text(panel, {1000, 1006, 1007}), std::to_string(grade));
    layer->removeChild(panel);
  }
}

TEST_F(DevelopmentTest, StartSendsUnderTheLockOnlyAValidType) {
  CPanelDevelopment* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  panel->UpdateUpgradeType(3);
  // Calling the handler directly bypasses the menu item's enabled state, so the refusals below
  // come from the handler itself.
  panel->OnStartUpgrade(nullptr);
  EXPECT_EQ(session.RequestSerial(), 1u);
  EXPECT_TRUE(session.IsLock());
  panel->OnStartUpgrade(nullptr);
  EXPECT_EQ(session.RequestSerial(), 1u) << "the press is lost while locked";
  // Without the unlock the next press would be lost to the lock and would show nothing about the
  // invalid type.
  session.UnLock();
  panel->UpdateUpgradeType(4);
  EXPECT_FALSE(StartEnabled(panel));
  panel->OnStartUpgrade(nullptr);
  EXPECT_EQ(session.RequestSerial(), 1u) << "an invalid type only logs";
  EXPECT_FALSE(session.IsLock());
  EXPECT_EQ(panel->FindChild(12), FindByTagPath(panel, {1000, 1300, 1}));
  EXPECT_EQ(panel->FindChild(11), nullptr);
  panel->OnClose(nullptr);
  EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(DevelopmentTest, RegisteredForABuildingAndRefusingOthers) {
  engine::Node* opened = OpenRegisteredPanel(layer, CPanelDevelopment::kTag, {1});
  ASSERT_NE(dynamic_cast<CPanelDevelopment*>(opened), nullptr);
  EXPECT_EQ(Text(opened, {1000, 1001}), "Building 1 ");
  // The registered form takes exactly one building number: 9 and -1 name no building it accepts,
  // and a second argument is refused even after a valid first.
  for (std::initializer_list<int> arguments : {std::initializer_list<int>{9}, {-1}, {1, 2}}) {
    EXPECT_EQ(CPanelRegistry::Instance().Create(CPanelDevelopment::kTag, layer, arguments), nullptr);
  }
  // As the building information panel makes it: unbound, then bound through the contract.
  auto* contract = CPanelRegistry::Instance().CreateAs<IPanelBuildingInformation>(CPanelDevelopment::kTag, layer);
  ASSERT_NE(contract, nullptr);
  EXPECT_TRUE(contract->SetBuilding(1, User().baseCamp.Buildings[1], *singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(1)));
  EXPECT_EQ(Text(dynamic_cast<engine::Node*>(contract), {1000, 1005}), "Building 0 Lv.2");
  // One credit short of type 1's 500. UpdateResources has to recolour the cost without a new
  // choice of type.
  Afford(499, 100, 100);
  contract->UpdateResources();
  EXPECT_TRUE(Red(dynamic_cast<CPanelDevelopment*>(contract), 1203)) << "the credit now short";
}

// Records the popup's answers.
struct Answers : ICallBackHandler {
  void CallbackMethod(unsigned long id, void* data) override {
    // The answer is copied out during the call, with -1 standing for a null pointer.
    got.push_back({id, data ? *static_cast<int*>(data) : -1});
  }
  std::vector<std::pair<unsigned long, int>> got;
};

// Grade 1's 36 hours give 50 percent over a day, grade 2's exact day gives 0, and grade 16 without
// a record also falls back to 0.
TEST_F(DevelopmentTest, SpecialEffectPopupShowsTheExtraOverADayAndAnswersOnce) {
  struct Case {
    uint8_t grade;
    const char* extra;
  };
  for (const Case& c : {Case{1, "+50%"}, Case{2, "+0%"}, Case{16, "+0%"}}) {
    SCOPED_TRACE(c.grade);
    User().vip.VipLevel = c.grade;
    CPanelPopup_Building* popup = CPanelPopup_Building::create(layer);
    ASSERT_NE(popup, nullptr);
    layer->addChild(popup);
    Answers answers;
    popup->OpenPopupSEffect("Effect", "36 hours", 612, 614, 608, 2, &answers);
    EXPECT_EQ(Text(popup, {1000, 1003}), c.extra);
    EXPECT_EQ(Text(popup, {1000, 1001, 1002}), std::to_string(c.grade));
    EXPECT_EQ(Text(popup, {1000, 1200}), "Effect");
    EXPECT_EQ(Text(popup, {1000, 1300, 3, 1}), "36 hours");
    EXPECT_EQ(Text(popup, {1000, 1300, 3, 4}), "608");
    EXPECT_TRUE(FindByTagPath(popup, {1000, 1300, 3})->isVisible());
    EXPECT_FALSE(FindByTagPath(popup, {1000, 1300, 1})->isVisible());
    popup->setVisible(false);
    popup->OnOk(nullptr);
    EXPECT_TRUE(answers.got.empty()) << "hidden: no answer";
    popup->setVisible(true);
    // OK answers 1 under the id 2 given at opening and detaches the popup; the cancel that follows
    // must add no second answer.
    popup->OnOk(nullptr);
    popup->OnCancel(nullptr);
    EXPECT_EQ(answers.got, (std::vector<std::pair<unsigned long, int>>{{2, 1}}));
    EXPECT_EQ(popup->getParent(), nullptr);
  }
}

TEST_F(DevelopmentTest, MessagePopupHidesTheVipBoxAndCorrectsItsTexts) {
  CPanelPopup_Building* popup = CPanelPopup_Building::create(layer);
  ASSERT_NE(popup, nullptr);
  layer->addChild(popup);
  Answers answers;
  // The text holds a backslash and an n as two characters, which the popup has to turn into a real
  // line break.
  popup->OpenPopupMessage(CPanelPopup::ePopupStyle_Question, CPanelPopup_Building::eBtn_OkCancel, "Title",
                          "one\\ntwo", "second", 7, &answers);
  EXPECT_EQ(Text(popup, {1000, 1300, 1, 1}), "one\ntwo");
  EXPECT_EQ(Text(popup, {1000, 1300, 1, 2}), "second");
  EXPECT_FALSE(FindByTagPath(popup, {1000, 1001})->isVisible());
  EXPECT_TRUE(FindByTagPath(popup, {1000, 1400, 2})->isVisible());
  EXPECT_FALSE(FindByTagPath(popup, {1000, 1400, 1})->isVisible());
  // The back key answers 2, where OK answers 1.
  popup->keyBackClicked();
  EXPECT_EQ(answers.got, (std::vector<std::pair<unsigned long, int>>{{7, 2}}));
}

}  // namespace
