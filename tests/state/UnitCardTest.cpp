/*
 * Checks unit cards from four sides: the level that experience gives, the watches told of a card's
 * updates and deletion, the status and usage flags, and the list orders. Cards belong to the
 * player, so a test loads specs first, then units, and reads the cards back by DB id. Tests that
 * write the player's blocks directly must call RefreshUnitCards before they read the flags. The
 * sort test checks SortByOption against a second model built from comparable keys.
 */
#include <algorithm>
#include <functional>

#include "PlayerFixture.h"
#include "state/UnitCardWatch.h"
#include "state/UnitExpTable.h"

namespace {

class UnitCardTest : public PlayerFixture {
 protected:
  // GetMaxLevel is held down by this setting too, so it is opened to 200 here; a test that wants a
  // lower cap sets its own.
  void SetUp() override { player().gsSetting.UnitLevelCap = 200; }
};

// The index is a level and the entry the total experience it needs. Levels 0 and 1 both need
// nothing, so strict growth is checked from level 2 on; without it a total could stand for two
// levels.
TEST(UnitExpTable, ShapeOfTheTable) {
  EXPECT_EQ(UNIT_EXP_TABLE[0], 0u);
  EXPECT_EQ(UNIT_EXP_TABLE[1], 0u);
  EXPECT_EQ(UNIT_EXP_TABLE[2], 149u);
  EXPECT_EQ(UNIT_EXP_TABLE[51], 1309675u);
  EXPECT_EQ(UNIT_EXP_TABLE[200], 239076624u);
  for (int level = 2; level <= kUnitLevelMax; ++level) {
    EXPECT_LT(UNIT_EXP_TABLE[level - 1], UNIT_EXP_TABLE[level]) << level;
  }
}

// GetGainLevelInfoByExp only previews a level, while GainExp stores the experience and marks the
// unit when its level rises.
TEST_F(UnitCardTest, LevelsFromExperience) {
  SpecRow capped{.id = 2};
  capped.maxLevel[0] = 60;
  LoadSpecs({{.id = 1}, capped});
  // Unit 1 stands one point short of the 149 for level 2, and unit 3 is 255 below the highest
  // uint32_t.
  SetUnits({Unit(1, 1, 1, 148), Unit(2, 2, 59, UNIT_EXP_TABLE[59]), Unit(3, 1, 200, 0xFFFFFF00u)});
  CUserInfoMgr& p = player();
  CUnitCard& fresh = *p.GetUnitCardByDBID(1);
  EXPECT_EQ(fresh.GetGainLevelInfoByExp(0), 1);
  EXPECT_EQ(fresh.GetGainLevelInfoByExp(1), 2);
  // Total 148 plus this gain lands exactly on the entry for level 3, which is enough to reach it.
  EXPECT_EQ(fresh.GetGainLevelInfoByExp(UNIT_EXP_TABLE[3] - 148), 3);
  EXPECT_EQ(fresh.GainExp(0), 1);
  EXPECT_FALSE(p.IsStatusChangeUnit(eChangeUnitStatus_Level, 1));
  EXPECT_EQ(fresh.GainExp(1), 2);
  EXPECT_TRUE(p.IsStatusChangeUnit(eChangeUnitStatus_Level, 1));
  EXPECT_EQ(fresh.GetDBInfo().Experience, 149u);

  CUnitCard& cappedCard = *p.GetUnitCardByDBID(2);
  EXPECT_EQ(cappedCard.GetMaxLevel(), 60);
  const uint32_t toLevel70 = UNIT_EXP_TABLE[70] - UNIT_EXP_TABLE[59];
  EXPECT_EQ(cappedCard.GetGainLevelInfoByExp(toLevel70), 70);  // not capped
  // Asking through the player applies the card's maximum of 60, unlike the preview on the card
  // above.
  EXPECT_EQ(p.GetUnitLevelWithGainExp(2, toLevel70), 60);
  EXPECT_EQ(cappedCard.GainExp(toLevel70), 60);
  EXPECT_EQ(cappedCard.GetDBInfo().Experience, UNIT_EXP_TABLE[70]);  // the full amount
  p.gsSetting.UnitLevelCap = 50;
  // The lower of the two limits counts: 60 from the spec against 50 from the setting gives 50.
  EXPECT_EQ(cappedCard.GetMaxLevel(), 50);
  p.gsSetting.UnitLevelCap = 200;

  CUnitCard& top = *p.GetUnitCardByDBID(3);
  EXPECT_EQ(top.GetGainLevelInfoByExp(0xFF), 200);
  EXPECT_EQ(top.GainExp(0), 200);
  // 0xFFFFFF00 + 0x200 would wrap to 256 and throw the unit back to a low level.
  EXPECT_EQ(top.GainExp(0x200), 200);
  EXPECT_EQ(top.GetDBInfo().Experience, UINT32_MAX);  // stops rather than wraps
  EXPECT_EQ(p.GetUnitLevelWithGainExp(99, 1), 0);
}

// Spec 77 is not loaded, so the getters answer 0 and even a gain of 1000 reports level 0.
TEST_F(UnitCardTest, CardWithoutSpec) {
  SetUnits({Unit(1, 77, 5, 0)});
  CUnitCard& card = *player().GetUnitCardByDBID(1);
  EXPECT_EQ(card.GetGrade() + card.GetType() + card.GetSpecID() + card.GetSupplyPoint(), 0);
  EXPECT_EQ(card.GetMaxLimitRaise(), 0);
  EXPECT_EQ(card.GetMaxLevel(), 0);
  EXPECT_EQ(card.GainExp(1000), 0);
}

TEST_F(UnitCardTest, WatchesHearEveryUpdateUntilDroppedAndThenTheDeletion) {
  LoadSpecs({{.id = 1}});
  const _sDBUnitInfo unit = Unit(4, 1);
  // Set before the card is added, so that its first update already finds it to be the main unit.
  player().basic.Profile.MainUnitDBID = 4;
  player().AddUnitCard(&unit);
  CUnitCard* card = player().GetUnitCardByDBID(4);
  ASSERT_NE(card, nullptr);
  // The flags of the last update, after the unit was marked new.
  EXPECT_TRUE(card->IsMainUnit());
  EXPECT_FALSE(card->IsUpgradable());
  EXPECT_TRUE(card->IsNew());

  std::vector<std::string> log;
  // The name is copied into the callback because the parameter ends with this call, while log
  // outlives the watches' calls. A null card is how a watch hears of the deletion.
  const auto record = [&log](std::string name) {
    return [&log, name](CUnitCard* told) {
      log.push_back(name + (told == nullptr ? " gone" : told->IsMainUnit() ? " main" : " not main"));
    };
  };
  CUnitCardWatch first;
  CUnitCardWatch second;
  CUnitCardWatch once;
  first.Watch(card, record("first"));
  second.Watch(card, record("second"));
  // This callback drops its own watch and then still uses its captures, so the watch must keep the
  // function alive until it returns.
  once.Watch(card, [&](CUnitCard*) {
    once.Watch(nullptr, nullptr);
    log.push_back("once");
  });
  {
    CUnitCardWatch dropped;
    dropped.Watch(card, record("dropped"));
  }
  EXPECT_EQ(first.GetCard(), card);
  player().SetMainUnitID(0);
  EXPECT_EQ(log, (std::vector<std::string>{"first not main", "second not main", "once"}));
  EXPECT_EQ(once.GetCard(), nullptr);

  log.clear();
  second.Watch(nullptr, nullptr);
  // An empty list deletes the card, so the raw pointer card must not be used from here on; the
  // watch lets go of its own.
  player().SetUnitList({});
  EXPECT_EQ(log, (std::vector<std::string>{"first gone"}));
  EXPECT_EQ(first.GetCard(), nullptr);
}

TEST_F(UnitCardTest, FlagsAndUsage) {
  LoadSpecs({{.id = 1, .maxLimitRaise = 2}});
  CUserInfoMgr& p = player();
  _sDBUnitInfo raised = Unit(1, 1);
  // Equal to the spec's maxLimitRaise of 2, so the unit has no raise left.
  raised.LimitRaise = 2;
  SetUnits({raised, Unit(2, 1)});
  EXPECT_TRUE(p.GetUnitCardByDBID(1)->IsMaxLimitRaise());
  EXPECT_FALSE(p.GetUnitCardByDBID(2)->IsMaxLimitRaise());
  p.SetMainUnitID(2);
  EXPECT_TRUE(p.GetUnitCardByDBID(2)->IsMainUnit());
  p.SetMainUnitID(1);
  EXPECT_FALSE(p.GetUnitCardByDBID(2)->IsMainUnit());
  EXPECT_TRUE(p.GetUnitCardByDBID(1)->IsMainUnit());
  // Training wins over support, support over the decks.
  p.oob.UnitDBIDs[1][0][0] = 1;
  p.baseCamp.CombatSupport.SupportUnitDBIDs[0] = 1;
  // The decks and support places were written directly, so the cards have to work out their usage
  // again.
  p.RefreshUnitCards();
  EXPECT_EQ(p.GetUnitCardByDBID(1)->GetUsage(), CUnitCard::eUsage_Support);
  p.baseCamp.Trainings[0].TraineeUnitDBIDs[1] = 1;
  p.RefreshUnitCards();
  EXPECT_EQ(p.GetUnitCardByDBID(1)->GetUsage(), CUnitCard::eUsage_Training);
}

// The list orders, written as keys compared in turn (an independent model of the sort steps).
using Key = std::vector<long long>;
using KeyOf = std::function<Key(const CUnitCard*)>;

// Keys compare entry by entry; a minus sign makes an entry descending. Each key ends in the DB id,
// which no two units share, so std::sort has exactly one right result though it is not stable.
TEST_F(UnitCardTest, SortOrdersFollowTheKeyTable) {
  // Specs with shared grades, types and supply costs; units level 5 or more are upgradable.
  LoadUpgrades({{.id = 11, .ability = 1, .steps = {{.requiredLevel = 5}}}});
  std::vector<SpecRow> specs;
  for (uint16_t id = 1; id <= 6; ++id) {
    SpecRow spec{.id = id,
                 .grade = uint8_t(id % 3),
                 .type = uint8_t(id % 2 * 2),
                 .supply = uint8_t(id % 2 + 1),
                 .attackMax = 100u * (id % 3 + 1),
                 .durability = 50u * (id % 2 + 1)};
    spec.upgradeIds[0] = 11;
    specs.push_back(spec);
  }
  LoadSpecs({specs[0], specs[1], specs[2], specs[3], specs[4], specs[5]});
  std::vector<_sDBUnitInfo> units;
  // 7 and 25 share no factor, so the 24 ids are distinct and never 0. For db 4 this gives id 3,
  // spec 5 and level 3. Levels run from 3 to 6, so half the units reach the required level 5.
  for (uint64_t db = 1; db <= 24; ++db) {
    // DB ids out of spec order, levels with ties.
    units.push_back(Unit((db * 7) % 25, uint16_t(db % 6 + 1), uint8_t(3 + db % 4)));
  }
  SetUnits(units);
  const CUserInfoMgr& p = player();
  UnitCardList cards;
  for (unsigned short n = 1; n <= p.GetUnitCardCount(); ++n) cards.push_back(p.GetUnitCardByIndex(n));
  // Cards come by index in rising DB id; reversing them keeps an untouched list from passing as
  // sorted by the last key.
  std::reverse(cards.begin(), cards.end());

  // Upgradable units get 0 and so come first among equals.
  const auto up = [&](const CUnitCard* c) -> long long { return p.IsUpgradableUnit(c) ? 0 : 1; };
  const auto level = [](const CUnitCard* c) -> long long { return c->GetRevision().Level(); };
  const auto db = [](const CUnitCard* c) -> long long { return c->GetRevision().UnitDBID(); };
  // Type 5 stands for the overall attack power and does not index Damage.
  const auto dmg = [](int t) {
    return [t](const CUnitCard* c) -> long long {
      return t == 5 ? c->GetRevision().AttackPowerMax() : c->GetRevision().Current().Damage[t].Max;
    };
  };
  struct Case {
    const char* name;
    eSort sort;
    int filter;  // -1 = the form without a filter
    KeyOf key;
  };
  // The filter changes some orders: 6 turns the level order, grade included, to ascending, and
  // leaves damage with no damage key at all. For supply, filter 7 drops the upgradable key that
  // the form without a filter keeps.
  const std::vector<Case> cases = {
      {"default", eSort_Default, 7,
       [&](auto c) { return Key{up(c), -level(c), -c->GetGrade(), c->GetType(), c->GetSpecID(), db(c)}; }},
      {"level ascending", eSort_Level, 6,
       [&](auto c) { return Key{level(c), c->GetGrade(), c->GetSpecID(), up(c), db(c)}; }},
      {"level", eSort_Level, 0,
       [&](auto c) { return Key{-level(c), -c->GetGrade(), c->GetSpecID(), up(c), db(c)}; }},
      {"level, no filter", eSort_Level, -1,
       [&](auto c) { return Key{-level(c), -c->GetGrade(), c->GetSpecID(), up(c), db(c)}; }},
      {"grade", eSort_Grade, 7,
       [&](auto c) { return Key{-c->GetGrade(), c->GetType(), c->GetSpecID(), -level(c), up(c), db(c)}; }},
      {"damage against personnel", eSort_Damage, 1,
       [&](auto c) { return Key{-dmg(1)(c), up(c), db(c)}; }},
      {"attack power", eSort_Damage, 5, [&](auto c) { return Key{-dmg(5)(c), up(c), db(c)}; }},
      {"damage, no filter", eSort_Damage, -1,
       [&](auto c) { return Key{-dmg(5)(c), up(c), db(c)}; }},
      {"damage, filter 6", eSort_Damage, 6, [&](auto c) { return Key{up(c), db(c)}; }},
      {"durability", eSort_Durability, 7,
       [&](auto c) {
         // The cast comes before the minus, as negating an unsigned value would wrap to a huge
         // one.
         return Key{-static_cast<long long>(c->GetRevision().Current().MaxDurability),
                    c->GetSpecID(), up(c), db(c)};
       }},
      {"type 2 first", eSort_UnitType, 2,
       [&](auto c) {
         // The chosen type gets 0 and leads; the other types follow in rising order.
         return Key{c->GetType() == 2 ? 0 : 1, c->GetType(), -c->GetGrade(), c->GetSpecID(),
                    -level(c), up(c), db(c)};
       }},
      {"type matching none", eSort_UnitType, 3,
       [&](auto c) { return Key{c->GetType(), -c->GetGrade(), c->GetSpecID(), -level(c), up(c), db(c)}; }},
      {"supply", eSort_SupplyPoint, 7,
       [&](auto c) { return Key{c->GetSupplyPoint(), c->GetType(), c->GetSpecID(), -level(c), db(c)}; }},
      {"supply, no filter", eSort_SupplyPoint, -1,
       [&](auto c) {
         return Key{c->GetSupplyPoint(), c->GetType(), c->GetSpecID(), -level(c), up(c), db(c)};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitCardList sorted = cards;
    if (c.filter < 0) {
      SortByOption(sorted, c.sort);
    } else {
      SortByOption(sorted, c.sort, static_cast<eFilter>(c.filter));
    }
    UnitCardList expected = cards;
    std::sort(expected.begin(), expected.end(),
              [&](auto a, auto b) { return c.key(a) < c.key(b); });
    std::vector<uint64_t> got, want;
    for (auto* card : sorted) got.push_back(card->GetRevision().UnitDBID());
    for (auto* card : expected) want.push_back(card->GetRevision().UnitDBID());
    EXPECT_EQ(got, want);
  }
  // Sort value 7 names no order, and the list must come back as it was.
  UnitCardList untouched = cards;
  SortByOption(untouched, static_cast<eSort>(7), eFilter_None);
  EXPECT_EQ(untouched, cards);
  UnitCardList empty;
  SortByOption(empty, eSort_Default);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
