#include "panels/shop/RecruitSlots.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/RandomGenerator.h"
#include "data/tables/ShopRecords.h"

namespace {

using Row = std::array<uint8_t, sizeof(_sVIPBenefits)>;

// A benefit row from (byte offset, weight) pairs; the weights are little-endian 16-bit.
Row MakeRow(std::initializer_list<std::pair<size_t, uint16_t>> weights) {
  Row row{};
  for (const auto& [at, weight] : weights) {
    row[at] = static_cast<uint8_t>(weight);
    row[at + 1] = static_cast<uint8_t>(weight >> 8);
  }
  return row;
}

// Every group with several options in play, each block of groups 2, 4 and 6 different.
Row SpreadRow() {
  Row row{};
  const auto put = [&row](size_t at, std::initializer_list<uint16_t> weights) {
    for (uint16_t weight : weights) {
      row[at++] = static_cast<uint8_t>(weight);
      row[at++] = static_cast<uint8_t>(weight >> 8);
    }
  };
  put(14, {7000, 2500, 500});
  for (size_t block = 0; block < 3; ++block) put(20 + 8 * block, {uint16_t(6000 - 1000 * block), 3000, 900, 100});
  put(44, {5000, 4000, 900, 100});
  for (size_t block = 0; block < 4; ++block) put(52 + 10 * block, {uint16_t(4000 - 500 * block), 3000, 2000, 900, 100});
  put(92, {8000, 1500, 400, 100});
  for (size_t block = 0; block < 4; ++block) put(100 + 8 * block, {uint16_t(9000 - 2000 * block), 1000, 0, 0});
  return row;
}

// The draws the list makes, read for what they decide.
enum ePurpose { eGroup, eFill, eKindStart, eGrade };

struct Model {
  uint8_t weightedTotal = 0;
  std::array<RecruitSlot, kRecruitSlotCount> slots{};
  unsigned steps = 0;
  std::vector<std::pair<ePurpose, uint32_t>> draws;
  std::vector<uint8_t> gradeKinds;  // the kind of each grade draw
  bool wrapped = false;             // a kind search went past kind 7 to a lower kind
  RouletteStart roulette{};
};

// The list as the server describes it, from the row's bytes and the generator's raw words.
Model Reference(uint32_t seed, const Row& row) {
  CRandomGenerator generator;
  generator.SetRandSeed(seed);
  Model model;
  const auto draw = [&](ePurpose purpose, uint32_t n) {
    const uint32_t value = generator.GetValue() % n;
    ++model.steps;
    model.draws.emplace_back(purpose, value);
    return value;
  };
  const auto weight = [&row](size_t at) { return unsigned(row[at]) | unsigned(row[at + 1]) << 8; };
  const auto pick = [&](size_t at, unsigned options) {
    const uint32_t v = draw(eGroup, 10000);
    unsigned sum = 0;
    for (unsigned x = 0; x < options; ++x) {
      sum += weight(at + 2 * x);
      if (sum > v) return x;
    }
    return options;
  };
  unsigned count[8] = {};
  count[7] = pick(14, 3);
  count[6] = pick(20 + 8 * count[7], 4);
  count[5] = pick(44, 4);
  count[4] = pick(52 + 10 * count[5], 5);
  count[1] = pick(92, 4);
  count[0] = pick(100 + 8 * count[1], 4);
  unsigned total = 0;
  for (unsigned c : count) total += c;
  model.weightedTotal = static_cast<uint8_t>(total);
  if (total > 12) return model;
  while (total < 12) {
    ++count[draw(eFill, 10000) <= 3999 ? 3 : 2];
    ++total;
  }
  for (RecruitSlot& slot : model.slots) {
    const uint32_t l = draw(eKindStart, 8);
    unsigned kind = l;
    for (unsigned t = 0; t < 8; ++t) {
      if (count[(l + t) % 8] != 0) {
        kind = (l + t) % 8;
        model.wrapped = model.wrapped || kind < l;
        break;
      }
    }
    --count[kind];
    const uint32_t m = draw(eGrade, 10000);
    model.gradeKinds.push_back(static_cast<uint8_t>(kind));
    unsigned grade;
    if (kind == 0 || kind == 2 || kind == 4) {
      grade = m <= 1999 ? 0 : m <= 3999 ? 1 : m <= 5999 ? 2 : m <= 7999 ? 3 : kind == 0 ? 6 : kind == 2 ? 5 : 4;
    } else {
      grade = m <= 2499 ? 0 : m <= 4999 ? 1 : m <= 7499 ? 2 : 3;
    }
    slot = {static_cast<uint8_t>(grade), static_cast<uint8_t>(kind)};
  }
  model.roulette.slowDownStart = static_cast<uint8_t>(generator.GetValue() % 12);
  model.roulette.pause = generator.GetValue() % 2 == 1;
  return model;
}

std::vector<uint32_t> Seeds() {
  // With the spread row 622 draws 1999 for a grade of fifths, 2149 2499 for one of quarters,
  // 3782 and 2794 3999 and 4000 for a fill.
  std::vector<uint32_t> seeds = {0, 1, 1510627670, 0xFFFFFFFFu, 622, 2149, 3782, 2794};
  for (uint32_t k = 1; k <= 1000; ++k) seeds.push_back(k * 2654435761u);
  return seeds;
}

const _sVIPBenefits& AsRecord(const Row& row) { return *reinterpret_cast<const _sVIPBenefits*>(row.data()); }

struct RowCase {
  const char* name;
  Row row;
};

std::vector<RowCase> Rows() {
  return {
      {"spread", SpreadRow()},
      // Group 1 without weights: the option after its last, three of kind 7.
      {"after the last", MakeRow({{20, 10000}, {44, 10000}, {52, 10000}, {92, 10000}, {100, 10000}})},
      // Options 2, 1, 3 of groups 1, 3, 5 pick the blocks at 36, 62 and 124; block 0 would differ.
      {"blocks", MakeRow({{18, 10000}, {36 + 2, 10000}, {20 + 6, 10000}, {46, 10000}, {62 + 4, 10000},
                          {52 + 8, 10000}, {98, 10000}, {124 + 2, 10000}, {100 + 6, 10000}})},
      // 2 + 3 + 3 + 4 + 0 + 0: twelve without a fill draw.
      {"twelve", MakeRow({{18, 10000}, {42, 10000}, {50, 10000}, {90, 10000}, {92, 10000}, {100, 10000}})},
      // 2 + 3 + 3 + 4 + 1 + 0: thirteen, refused.
      {"thirteen", MakeRow({{18, 10000}, {42, 10000}, {50, 10000}, {90, 10000}, {94, 10000}, {108, 10000}})},
  };
}

TEST(RecruitSlots, TheSlotsTheRouletteAndTheDrawsMatchTheReferenceForEverySeedAndRow) {
  for (const RowCase& c : Rows()) {
    for (uint32_t seed : Seeds()) {
      const Model model = Reference(seed, c.row);
      CRandomGenerator generator;
      generator.SetRandSeed(seed);
      const RecruitSlotDraw got = RecruitSlots(generator, AsRecord(c.row));
      ASSERT_EQ(got.weightedTotal, model.weightedTotal) << c.name << " " << seed;
      ASSERT_EQ(got.Drawn(), model.weightedTotal <= 12) << c.name;
      if (got.Drawn()) {
        ASSERT_EQ(got.slots, model.slots) << c.name << " " << seed;
      }
      // The generator made exactly the steps of the model: 6, then 12 − total fills and 24.
      ASSERT_EQ(model.steps, got.Drawn() ? 6u + (12u - model.weightedTotal) + 24u : 6u) << c.name;
      CRandomGenerator fresh;
      fresh.SetRandSeed(seed);
      for (unsigned n = 0; n < model.steps; ++n) fresh.GetValue();
      if (got.Drawn()) {
        const RouletteStart roulette = DrawRouletteStart(generator);
        ASSERT_EQ(roulette.slowDownStart, model.roulette.slowDownStart) << seed;
        ASSERT_EQ(roulette.pause, model.roulette.pause) << seed;
        fresh.GetValue();
        fresh.GetValue();
      }
      ASSERT_EQ(generator.GetValue(), fresh.GetValue()) << c.name << " " << seed;
    }
  }
}

// The rows and seeds reach the limits of every decision: fill and grade draws on both sides of
// their bounds, a kind search wrapping past 7, the top grades of kinds 0 and 2.
TEST(RecruitSlots, TheCasesReachEveryBoundOfTheDraws) {
  std::map<std::string, bool> reached = {{"fill 3999", false},  {"fill 4000", false},  {"grade 1999", false},
                                         {"grade 2000", false}, {"grade 2499", false}, {"grade 2500", false},
                                         {"wrap", false},       {"kind 0 grade 6", false}, {"kind 2 grade 5", false},
                                         {"unchanged", false}};
  for (const RowCase& c : Rows()) {
    for (uint32_t seed : Seeds()) {
      const Model model = Reference(seed, c.row);
      reached["unchanged"] = reached["unchanged"] || model.weightedTotal > 12;
      reached["wrap"] = reached["wrap"] || model.wrapped;
      size_t grade = 0;
      for (const auto& [purpose, value] : model.draws) {
        if (purpose == eFill && (value == 3999 || value == 4000)) reached["fill " + std::to_string(value)] = true;
        if (purpose != eGrade) continue;
        const uint8_t kind = model.gradeKinds[grade++];
        const bool fifths = kind == 0 || kind == 2 || kind == 4;
        if ((fifths && (value == 1999 || value == 2000)) || (!fifths && (value == 2499 || value == 2500))) {
          reached["grade " + std::to_string(value)] = true;
        }
      }
      for (const RecruitSlot& slot : model.slots) {
        if (model.weightedTotal > 12) break;
        if (slot.kind == 0 && slot.grade == 6) reached["kind 0 grade 6"] = true;
        if (slot.kind == 2 && slot.grade == 5) reached["kind 2 grade 5"] = true;
      }
    }
  }
  for (const auto& [bound, hit] : reached) EXPECT_TRUE(hit) << bound;
}

// The tutorial's list (seed 1510627670) of the spread row: four slots by the weights (two each
// of kinds 5 and 4), eight by the fill (six of kind 2, two of kind 3).
TEST(RecruitSlots, TheTutorialSeedGivesItsList) {
  CRandomGenerator generator;
  generator.SetRandSeed(1510627670);
  const Row row = SpreadRow();
  const RecruitSlotDraw got = RecruitSlots(generator, AsRecord(row));
  const std::array<RecruitSlot, kRecruitSlotCount> expected = {{{5, 2}, {0, 3}, {1, 4}, {2, 2}, {2, 2}, {2, 4},
                                                                 {2, 2}, {0, 5}, {1, 2}, {1, 5}, {2, 2}, {1, 3}}};
  EXPECT_EQ(got.weightedTotal, 4);
  EXPECT_EQ(got.slots, expected);
}

TEST(RecruitSlots, FramesShowTheKindAndTheCardOfTheGradeUpToFour) {
  const struct {
    RecruitSlot slot;
    const char *back, *frame, *card, *highlight;
  } cases[] = {
      {{0, 7}, "image_common_unit_smallslot_7_0_back.png", "image_common_unit_smallslot_7_frame.png",
       "image_basecamp_ui_shop_ui_btn_draft_type_card_0_n.png", "image_basecamp_ui_shop_ui_btn_draft_type_card_0_s.png"},
      {{4, 4}, "image_common_unit_smallslot_4_0_back.png", "image_common_unit_smallslot_4_frame.png",
       "image_basecamp_ui_shop_ui_btn_draft_type_card_4_n.png", "image_basecamp_ui_shop_ui_btn_draft_type_card_4_s.png"},
      {{6, 0}, "image_common_unit_smallslot_0_0_back.png", "image_common_unit_smallslot_0_frame.png",
       "image_basecamp_ui_shop_ui_btn_draft_type_card_4_n.png", "image_basecamp_ui_shop_ui_btn_draft_type_card_4_s.png"},
  };
  for (const auto& c : cases) {
    const RecruitSlotFrames frames = RecruitSlotFramesOf(c.slot);
    EXPECT_EQ(frames.back, c.back);
    EXPECT_EQ(frames.frame, c.frame);
    EXPECT_EQ(frames.card, c.card);
    EXPECT_EQ(frames.highlight, c.highlight);
  }
}

}  // namespace
