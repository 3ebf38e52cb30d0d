/*
 * Tests the rule that decides whether a slot can be upgraded, and the set of sub types that have a
 * type page. The rule looks at the unit, its spec record and the player's stores, so each case
 * sets the unit and stores against one fixed spec and names the condition reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "panels/army/UpgradeRules.h"
#include "support/panels/PanelFixture.h"

namespace {

using namespace upgrade_rules;
using test_support::PanelFixture;

constexpr uint8_t kUpgradeType = 0, kSpecType = 1;
constexpr size_t kFirstStep = 8;        // of an upgrade record: 20 bytes a step
constexpr size_t kPrerequisites = 104;  // of a spec record: three a slot

// Spec 1 (unit type 1), slot 1's first step asks level 10, 5 of research resource 2 and 300
// credit; slot 1 needs slot 2 upgraded once.
class UpgradeRulesTest : public PanelFixture {
 protected:
  UpgradeRulesTest() {
    test_support::RecordEdits edits;
    // Offsets within a step: 4 is the level, 6 plus two bytes per resource the amounts, 16 the
    // credit.
    edits.set(kUpgradeType, 0, kFirstStep + 4, uint16_t{10});
    edits.set(kUpgradeType, 0, kFirstStep + 6 + 2 * 2, uint16_t{5});
    edits.set(kUpgradeType, 0, kFirstStep + 16, uint32_t{300});
    edits.set(kSpecType, 0, kPrerequisites, uint8_t{2});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  }
};

TEST_F(UpgradeRulesTest, TheFirstFailingConditionInOrder) {
  const _sUnit_Spec_Data* spec = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(1);
  ASSERT_NE(spec, nullptr);
  struct Case {
    const char* name;
    int slot;
    uint8_t level, step, prerequisiteStep;
    uint32_t credit;
    uint16_t resource;
    eUpgradeCondition expected;
  };
  // Cases that break several conditions show the order: resource, then credit, then level. A
  // credit of 299 is one short. Slots run from 1 to 9, so 0 and 10 have no record.
  const Case cases[] = {
      {"ready", 1, 10, 0, 1, 300, 5, eUpgradable},
      {"last step taken", 1, 10, 3, 1, 300, 5, eCompleted},
      {"prerequisite at 0", 1, 10, 0, 0, 300, 5, ePrerequisite},
      {"resource beats credit and level", 1, 1, 0, 1, 0, 4, eResource},
      {"credit beats level", 1, 1, 0, 1, 299, 5, eCredit},
      {"level", 1, 9, 0, 1, 300, 5, eLevel},
      {"slot 0", 0, 10, 0, 1, 300, 5, eNoRecord},
      {"slot 10", 10, 10, 0, 1, 300, 5, eNoRecord},
  };
  for (const Case& c : cases) {
    _sDBUnitInfo unit;
    unit.SpecID = 1;
    unit.Level = c.level;
    unit.UpgradeLevels[0] = c.step;
    unit.UpgradeLevels[1] = c.prerequisiteStep;
    User().resource.Amounts[_sUserResourceInfo::kCredit] = c.credit;
    User().unitUpgradeResource.Counts[1][2] = c.resource;
    EXPECT_EQ(CheckUpgradeCondition(unit, *spec, c.slot), c.expected) << c.name;
  }
}

TEST(UnitTypeInfoTest, SubTypesWithATypePage) {
  std::string shown;
  // One character per sub type, its position being the number. The 29 ones are the sub types
  // offered by the guide's four tabs.
  for (unsigned subType = 0; subType <= 50; ++subType) shown += HasUnitTypeInfo(subType) ? '1' : '0';
  // 0..43 except 7, 9, 12, 13, 22, 24, 25, 27, 28, 30, 34, 40..43; none from 44.
  EXPECT_EQ(shown, "111111101011001111111101001001011101111100000000000");
}

}  // namespace
