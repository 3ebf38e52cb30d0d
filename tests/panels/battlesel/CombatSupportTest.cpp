/*
 * Tests the combat support panel, whose four slots each give one kind of bonus, and the deploy
 * panel that picks a unit for a slot. Both work on the support record in the player's base camp:
 * the support panel reads the posted ids from it and stores the worked-out bonuses back. Choosing
 * a slot replaces the support panel with the deploy panel, which sends a request with the slot and
 * unit. The posted id changes only when the answer for that slot arrives, and then the support
 * panel returns. The second fixture builds on the first one's tables and units and records the
 * requests.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SelectionFixture.h"
#include "data/tables/UnitRecords.h"
#include "devserver/TableFileWriter.h"
#include "engine/MenuItem.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/battlesel/support/PanelCombatSupport.h"
#include "panels/battlesel/support/PanelSupportUnitDeploy.h"
#include "panels/kit/GuardedRequest.h"
#include "devserver/ArmyPanelLayouts.h"
#include "session/NetworkMgr.h"
#include "ui/rows/UnitMenuItem.h"
#include <algorithm>
#include <cstring>
#include "panels/kit/TagPath.h"
#include "state/UnitCard.h"

namespace {

using battlesel_test::SelectionFixture;

// Unit 1 (type 0, durability 1000) posted as DB id 10, unit 2 (type 1, base value 1000, grade 4)
// as DB id 20 at level 11 after two limit raises, DB id 30 of a unit without a spec row. The
// building's level 11 gives factors 35 and 25.
class CombatSupportTest : public SelectionFixture {
 protected:
  CombatSupportTest() {
    SetTexts("ui", {{11805, "opens at Lv.%d"}});
    test_support::RecordBytes hull = test_support::tableRecord(1),
                              gun = test_support::tableRecord(1);
    // Both records carry the id at byte 0 and the type at byte 4; the type decides which slot a
    // unit can serve. The hull's durability of 1000 is the value at byte 72.
    hull.u16(0, 1).u8(4, 0).u8(17, 200).u32(28 + 32, 10000).u32(28 + 44, 1000);
    gun.u16(0, 2)
        .u8(3, 4)
        .u8(4, 1)
        .u8(17, 200)
        .u8(19, 200)
        .u32(28 + 32, 10000)
        .u32(68, 1000)
        .u32(28 + 44, 500);
    Load(test_support::recordTable(1, {hull, gun}));
    test_support::RecordBytes building = test_support::tableRecord(11);
    // Byte 0 names building 3, the one whose level Open sets. Each building level has four factor
    // bytes, one per slot, starting at 612, so those of level 11 start at 612 + 44 = 656: 35 for
    // slot 0 and 25 for slot 1.
    building.u8(0, 3).u8(612 + 4 * 11 + 0, 35).u8(612 + 4 * 11 + 1, 25);
    Load(test_support::recordTable(11, {building}));
    units[10] = Unit(10, 1, 1, 0);
    units[20] = Unit(20, 2, 11, 2);
    // No spec row with id 999 is loaded, which makes this the unit whose bonus cannot be worked
    // out.
    units[30] = Unit(30, 999, 1, 0);
    std::map<unsigned long long, _sDBUnitInfo*> list;
    // The list points into the units member. A std::map keeps its elements in place when others
    // are inserted, so the derived fixture can add units without making these pointers stale.
    for (auto& [id, unit] : units) list[id] = &unit;
    User().SetUnitList(list);
  }
  static _sDBUnitInfo Unit(uint64_t id, uint16_t spec, uint8_t level, uint8_t limitRaise) {
    _sDBUnitInfo unit;
    unit.UnitDBID = id;
    unit.SpecID = spec;
    unit.Level = level;
    unit.LimitRaise = limitRaise;
    return unit;
  }
  // It returns void because ASSERT_EQ leaves the function with a plain return. A failed load is
  // therefore reported, but the calling constructor still goes on. DataLoadFromBuffer gives 0 on
  // success.
  static void Load(const test_support::TableFile& file) {
    const std::string bytes = file.bytes();
    ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()
                  ->GetDataFileLoader()
                  .GetDataDeposit()
                  .DataLoadFromBuffer(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<unsigned>(bytes.size())),
              0);
  }
  // The building level is written before the panel is created, because it decides which slots are
  // open and which factors apply.
  CPanelCombatSupport* Open(uint8_t buildingLevel) {
    User().baseCamp.Buildings[3].Level = buildingLevel;
    auto* panel = dynamic_cast<CPanelCombatSupport*>(
        CPanelRegistry::Instance().Create(CPanelCombatSupport::kTag, layer, {}));
    if (panel) layer->addChild(panel, 0, CPanelCombatSupport::kTag);
    return panel;
  }
  // A button that cannot be found counts as not enabled.
  static bool Enabled(engine::Node* panel, int slot) {
    auto* button = FindAs<engine::MenuItem>(panel, {1000, 1200, 1201 + slot});
    return button != nullptr && button->isEnabled();
  }

  std::map<uint64_t, _sDBUnitInfo> units;
};

TEST_F(CombatSupportTest, SlotsOpenWithTheBuildingLevel) {
  struct Case {
    uint8_t level;
    uint8_t open;
    std::vector<std::string> lockTexts;  // slots 1 to 3, "" when open
  };
  // Slot 0 is open from the lowest level tried here, and slots 1 to 3 follow at 4, 7 and 10. Level
  // 16 shows that the count stays at four beyond the last step.
  const Case cases[] = {
      {3, 1, {"opens at Lv.4", "opens at Lv.7", "opens at Lv.10"}},
      {4, 2, {"", "opens at Lv.7", "opens at Lv.10"}},
      {7, 3, {"", "", "opens at Lv.10"}},
      {10, 4, {"", "", ""}},
      {16, 4, {"", "", ""}},
  };
  for (const Case& c : cases) {
    CPanelCombatSupport* panel = Open(c.level);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->OpenSlotCount(), c.open) << +c.level;
    EXPECT_EQ(Text(panel, {1000, 1300, 1305}), "+0") << +c.level;
    for (int slot = 1; slot < 4; ++slot) {
      const bool open = slot < c.open;
      EXPECT_EQ(Enabled(panel, slot), open) << +c.level << " slot " << slot;
      // An open slot's lock text stays as the layout has it.
      const std::string lock = Text(panel, {1000, 1300, 1301 + slot});
      if (open) {
        EXPECT_EQ(lock.find("opens"), std::string::npos) << +c.level << " slot " << slot;
      } else {
        EXPECT_EQ(lock, c.lockTexts[slot - 1]) << +c.level << " slot " << slot;
      }
      // Slot 0 adds a plain number and the other three add percentages, so an empty open slot
      // shows "+0" in the first and "+0%" in the rest. A shut slot's label is blank.
      EXPECT_EQ(Text(panel, {1000, 1300, 1305 + slot}), open ? "+0%" : "")
          << +c.level << " slot " << slot;
    }
    EXPECT_TRUE(Enabled(panel, 0));
    EXPECT_EQ(panel->FindChild(53), FindByTagPath(panel, {1000, 1200, 1201}));
    EXPECT_EQ(panel->FindChild(54), nullptr);
    panel->removeFromParent();
  }
}

TEST_F(CombatSupportTest, PostedUnitsShowAndStoreTheirBonusUnderTheirSlot) {
  _sCombatSupportInfo& record = User().baseCamp.CombatSupport;
  record.SupportUnitDBIDs[0] = 10;
  record.SupportUnitDBIDs[1] = 20;
  record.SupportUnitDBIDs[2] = 30;
  // Out-of-date values, which the panel has to replace as it works out the bonuses: 9999 becomes
  // 50, and 777 becomes 0 because unit 30 has no spec row.
  record.DurabilityBonus = 9999;
  record.AccuracyBonus = 777;
  CPanelCombatSupport* panel = Open(11);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(record.DurabilityBonus, 50u);  // 1000 × 35 ÷ 700
  EXPECT_EQ(record.EvasionBonus, 220);     // 1760 × 25 ÷ 200
  EXPECT_EQ(record.AccuracyBonus, 0);      // no spec row: 0 under its own slot
  EXPECT_EQ(Text(panel, {1000, 1300, 1305}), "+50");
  // Percentage bonuses are stored in hundredths, so 220 reads as 2.20%. A posted unit worth
  // nothing shows "+0.00%", while the empty slot 3 shows "+0%".
  EXPECT_EQ(Text(panel, {1000, 1300, 1306}), "+2.20%");
  EXPECT_EQ(Text(panel, {1000, 1300, 1307}), "+0.00%");
  EXPECT_EQ(Text(panel, {1000, 1300, 1308}), "+0%");
  EXPECT_EQ(FindByTagPath(panel, {1000, 1100, 1101})->getChildrenCount(), 1u);
  EXPECT_EQ(FindByTagPath(panel, {1000, 1100, 1104})->getChildrenCount(), 0u);
  // The slot's unit leaves: a redraw clears its card and label.
  record.SupportUnitDBIDs[0] = 0;
  panel->CallbackMethod(CPanelCombatSupport::kDeployTag, nullptr);
  EXPECT_EQ(FindByTagPath(panel, {1000, 1100, 1101})->getChildrenCount(), 0u);
  EXPECT_EQ(Text(panel, {1000, 1300, 1305}), "+0");
}

TEST_F(CombatSupportTest, ASlotOpensTheDeployPanelInPlace) {
  CPanelCombatSupport* panel = Open(10);
  ASSERT_NE(panel, nullptr);
  // A deploy panel that cannot be made: the support panel stays.
  CPanelRegistry::Instance().Register(CPanelCombatSupport::kDeployTag, [](CSceneBase*) -> CPanelBase* { return nullptr; });
  // The failing case comes first, since a successful opening removes the support panel and leaves
  // nothing to try again with. Button 1203 is slot 2, which is the argument expected below.
  panel->OnSelectSlot(FindByTagPath(panel, {1000, 1200, 1203}));
  EXPECT_EQ(layer->getChildByTag(CPanelCombatSupport::kTag), panel);
  StandInFor(CPanelCombatSupport::kDeployTag);
  panel->OnSelectSlot(FindByTagPath(panel, {1000, 1200, 1203}));
  ASSERT_NE(Opened(CPanelCombatSupport::kDeployTag), nullptr);
  EXPECT_EQ(Opened(CPanelCombatSupport::kDeployTag)->arguments, std::vector<int>{2});
  EXPECT_EQ(layer->getChildByTag(CPanelCombatSupport::kTag), nullptr);
}

TEST_F(CombatSupportTest, TheCompleteNoticeNamesTheSlotAndTheBackKeyCloses) {
  // Text 11802 is the name of slot 1, and the notice puts it in place of the %s in text 11300.
  SetTexts("ui", {{11802, "Evasion support"}});
  SetTexts("system", {{11300, "%s is on duty"}});
  CPanelCombatSupport* panel = Open(10);
  ASSERT_NE(panel, nullptr);
  panel->OpenDeployCompletePopup(1);
  EXPECT_EQ(PopupText(), "Evasion support is on duty");
  panel->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(CPanelCombatSupport::kTag), nullptr);
}

// The deploy panel of slot 1 (type 1) over units 20 (posted), 21 (in a deck) and 22 (free);
// every request it sends is recorded as (slot, unit).
class SupportUnitDeployTest : public CombatSupportTest {
 protected:
  // The base constructor has already loaded the tables and units 10, 20 and 30. This one adds two
  // more of spec 2, and then hands the player a complete new list.
  SupportUnitDeployTest() {
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    test_support::writeUnitRowArt(dir);
    test_support::writeMeterialAlretLayout(dir);
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      const std::vector<uint8_t> bytes = wire(send);
      uint8_t slot = 0xFF;
      uint64_t unit = 0;
      // A posting is nine bytes, the slot followed by the eight bytes of the unit id. A request of
      // another size is recorded as (255, 0), which no case expects, so it fails the comparison.
      if (bytes.size() == 9) {
        slot = bytes[0];
        std::memcpy(&unit, bytes.data() + 1, 8);
      }
      sets.emplace_back(slot, unit);
      // No server answers here, so the observer frees the network lock itself, and the next
      // request can go out.
      singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
    units[21] = Unit(21, 2, 5, 0);
    units[22] = Unit(22, 2, 30, 0);
    std::map<unsigned long long, _sDBUnitInfo*> list;
    for (auto& [id, unit] : units) list[id] = &unit;
    User().vip.UnitSlotPurchases = 2;
    User().SetUnitList(list);
    // Unit 21 sits in a deck and unit 20 in support slot 1, which leaves 22 as the only one that
    // is free to post.
    User().oob.UnitDBIDs[0][0][0] = 21;
    User().baseCamp.CombatSupport.SupportUnitDBIDs[1] = 20;
    for (uint64_t id : {20, 21, 22}) User().UpdateUnitCard(&units[id]);
    User().baseCamp.Buildings[3].Level = 11;
  }
  // The observer holds a pointer to this fixture and must be taken away before the fixture is
  // destroyed.
  ~SupportUnitDeployTest() override {
    SetGameRequestObserver(nullptr);
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
  }
  CPanelSupportUnitDeploy* Deploy(uint8_t slot = 1) {
    auto* panel = dynamic_cast<CPanelSupportUnitDeploy*>(
        CPanelRegistry::Instance().Create(CPanelSupportUnitDeploy::kTag, layer, {slot}));
    if (panel) layer->addChild(panel, 0, CPanelSupportUnitDeploy::kTag);
    return panel;
  }
  // Finds the row by the unit id on its card. Rows without a card are passed over, and the result
  // is null when the unit is not listed.
  static CUnitMenuItem* Row(CPanelSupportUnitDeploy* panel, uint64_t unit) {
    for (CUnitMenuItem* row : panel->GetRows()) {
      if (row->GetCard() && row->GetCard()->GetDBInfo().UnitDBID == unit) return row;
    }
    return nullptr;
  }
  static bool Shown(engine::Node* panel, int button) {
    engine::Node* node = FindByTagPath(panel, {2000, 2100, button});
    return node && node->isVisible();
  }

  std::vector<std::pair<uint8_t, uint64_t>> sets;
  battlesel_test::RequestBytes wire;
};

TEST_F(SupportUnitDeployTest, TheListHoldsTheSlotsTypeAndMarksWhatCannotBePosted) {
  // Slots run from 0 to 3, so the panel refuses to be made for 4.
  EXPECT_EQ(Deploy(4), nullptr);
  CPanelSupportUnitDeploy* panel = Deploy();
  ASSERT_NE(panel, nullptr);
  std::vector<uint64_t> listed;
  for (CUnitMenuItem* row : panel->GetRows()) {
    if (row->GetCard()) listed.push_back(row->GetCard()->GetDBInfo().UnitDBID);
  }
  // Sorted because the test is about which units are listed, not about their order. Unit 10 has
  // type 0 and unit 30 has no spec row, so neither belongs here.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<uint64_t>{20, 21, 22}));
  EXPECT_EQ(panel->GetPostedUnit(), 20u);
  EXPECT_FALSE(Shown(panel, 2102));
  EXPECT_TRUE(Shown(panel, 2103));
  // The deck's unit only warns; the posted one can be chosen, and shows its bonus.
  panel->OnUnitItemSelected(Row(panel, 21));
  // The selection stays at 0, so a unit that is in a deck cannot reach a request.
  EXPECT_EQ(panel->GetSelectedUnit(), 0u);
  const auto& children = layer->getChildren();
  EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](engine::Node* node) {
    return dynamic_cast<CPanelPopup_MeterialAlret*>(node) != nullptr;
  }));
  panel->OnUnitItemSelected(Row(panel, 20));
  EXPECT_EQ(panel->GetSelectedUnit(), 20u);
  EXPECT_EQ(panel->GetSelectedBonus(), 220u);  // as the support panel works it out
  // Posting the unit already posted asks nothing and brings the support panel back.
  panel->OnSelectDeployUnit(nullptr);
  EXPECT_TRUE(sets.empty());
  EXPECT_EQ(layer->getChildByTag(CPanelSupportUnitDeploy::kTag), nullptr);
  EXPECT_NE(layer->getChildByTag(CPanelCombatSupport::kTag), nullptr);
}

TEST_F(SupportUnitDeployTest, TheServerDecidesPostingsAndRemovals) {
  struct Case {
    const char* name;
    std::vector<uint64_t> taps;  // rows tapped before the button
    bool remove;                 // the remove button first
    bool post;                   // then the post button, else the back key
    std::vector<std::pair<uint8_t, uint64_t>> sent;
  };
  // Removing only marks the slot: the request goes out when the panel is left or another unit is
  // posted. That is why removing 20 and posting 22 sends the single pair (1, 22), while removing
  // and leaving sends (1, 0), where unit 0 empties the slot.
  const Case cases[] = {
      {"remove and leave", {20}, true, false, {{1, 0}}},
      {"remove and post another", {20, 22}, true, true, {{1, 22}}},
      {"post another", {22}, false, true, {{1, 22}}},
      {"leave untouched", {}, false, false, {}},
  };
  for (const Case& c : cases) {
    sets.clear();
    User().baseCamp.CombatSupport.SupportUnitDBIDs[1] = 20;
    CPanelSupportUnitDeploy* panel = Deploy();
    ASSERT_NE(panel, nullptr);
    for (size_t k = 0; k < c.taps.size(); ++k) {
      panel->OnUnitItemSelected(Row(panel, c.taps[k]));
      // The remove button acts on the posted unit, so it is pressed right after the first tap,
      // before a second tap chooses another.
      if (k == 0 && c.remove) panel->OnUnSelectDeployUnit(nullptr);
    }
    c.post ? panel->OnSelectDeployUnit(nullptr) : panel->keyBackClicked();
    EXPECT_EQ(sets, c.sent) << c.name;
    // A request out keeps the panel for its answer.
    EXPECT_EQ(layer->getChildByTag(CPanelSupportUnitDeploy::kTag) != nullptr, !c.sent.empty()) << c.name;
    // Which panel is left depends on the case: the deploy panel after a request, the support panel
    // otherwise. Both are cleared so that the next case finds only its own.
    if (auto* open = layer->getChildByTag(CPanelSupportUnitDeploy::kTag)) open->removeFromParent();
    if (auto* support = layer->getChildByTag(CPanelCombatSupport::kTag)) support->removeFromParent();
  }
}

TEST_F(SupportUnitDeployTest, TheAnswerForTheSlotPostsAndAnotherSlotsDoesNothing) {
  SetTexts("ui", {{11802, "Evasion support"}});
  SetTexts("system", {{11300, "%s is on duty"}});
  CPanelSupportUnitDeploy* panel = Deploy();
  ASSERT_NE(panel, nullptr);
  panel->OnUnitItemSelected(Row(panel, 22));
  // Read now, because the accepted answer closes the panel.
  const uint32_t bonus = panel->GetSelectedBonus();
  panel->OnSelectDeployUnit(nullptr);
  panel->SupportUnitDeployComplete(2, 22);  // another slot's
  EXPECT_EQ(layer->getChildByTag(CPanelSupportUnitDeploy::kTag), panel);
  // Sending the request has not touched the record: slot 1 still holds 20, and the answer for slot
  // 2 has changed neither slot.
  EXPECT_EQ(User().baseCamp.CombatSupport.SupportUnitDBIDs[1], 20u);
  EXPECT_EQ(User().baseCamp.CombatSupport.SupportUnitDBIDs[2], 0u);
  panel->SupportUnitDeployComplete(1, 22);
  EXPECT_EQ(User().baseCamp.CombatSupport.SupportUnitDBIDs[1], 22u);
  EXPECT_NE(bonus, 0u);
  EXPECT_EQ(layer->getChildByTag(CPanelSupportUnitDeploy::kTag), nullptr);
  EXPECT_NE(layer->getChildByTag(CPanelCombatSupport::kTag), nullptr);
  EXPECT_EQ(PopupText(), "Evasion support is on duty");
}

}  // namespace
