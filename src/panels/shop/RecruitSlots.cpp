/*
 * Deals twelve recruit slots from a seeded generator and names the pictures that show them.
 * RecruitSlots draws the counts per kind, fills the rest, then hands kinds and grades to the
 * slots; DrawRouletteStart draws after it. The results depend on the order of the draws, so an
 * added, dropped or moved draw changes what follows it.
 */
#include "panels/shop/RecruitSlots.h"

#include <cstdio>

#include "battle/RandomGenerator.h"
#include "data/tables/ShopRecords.h"

namespace {

constexpr uint32_t kWeightScale = 10000;
constexpr uint8_t kKinds = 8;

// Kinds 0, 2 and 4 have five grades of 2000 each, the top one raised (to 6 for kind 0, 5 for
// kind 2); the others four of 2500.
uint8_t GradeOf(uint8_t kind, uint32_t draw) {
  if (kind == 0 || kind == 2 || kind == 4) {
    // A draw of 7999 gives grade 3; from 8000 on the raised top grade applies.
    const auto grade = static_cast<uint8_t>(draw / 2000);
    if (grade < 4) return grade;
    return kind == 0 ? 6 : kind == 2 ? 5 : 4;
  }
  return static_cast<uint8_t>(draw / 2500);
}

std::string Format(const char* pattern, int a, int b = 0) {
  char text[96];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

}  // namespace

RecruitSlotDraw RecruitSlots(CRandomGenerator& generator, const _sVIPBenefits& row) {
  std::array<uint8_t, kKinds> counts{};
  const auto draw = [&](eRecruitWeightTable table, unsigned block) {
    return static_cast<uint8_t>(row.DrawRecruitCount(table, block, generator.GetValue(kWeightScale)));
  };
  counts[7] = draw(eRecruitWeight_Grade7, 0);
  // The count just drawn picks the weight block: three slots of kind 7 make kind 6 use block 3.
  counts[6] = draw(eRecruitWeight_Grade6, counts[7]);
  counts[5] = draw(eRecruitWeight_Grade5, 0);
  counts[4] = draw(eRecruitWeight_Grade4, counts[5]);
  counts[1] = draw(eRecruitWeight_Grade1, 0);
  counts[0] = draw(eRecruitWeight_Grade0, counts[1]);
  RecruitSlotDraw result;
  uint8_t total = 0;
  for (uint8_t count : counts) total = static_cast<uint8_t>(total + count);
  result.weightedTotal = total;
  // A refused list leaves before the fill and the slot draws, so it takes fewer values from the
  // generator.
  if (!result.Drawn()) return result;
  for (; total < kRecruitSlotCount; ++total) ++counts[generator.GetValue(kWeightScale) < 4000 ? 3 : 2];
  for (RecruitSlot& slot : result.slots) {
    const uint32_t first = generator.GetValue(kKinds);
    slot.kind = static_cast<uint8_t>(first);
    // The counts now add up to twelve, so the search finds a kind for the slot. With first 6 and
    // kinds 6 and 7 used up, step 2 wraps to kind 0.
    for (uint32_t step = 0; step < kKinds; ++step) {
      const auto kind = static_cast<uint8_t>((first + step) % kKinds);
      if (counts[kind] != 0) {
        --counts[kind];
        slot.kind = kind;
        break;
      }
    }
    slot.grade = GradeOf(slot.kind, generator.GetValue(kWeightScale));
  }
  return result;
}

RecruitSlotFrames RecruitSlotFramesOf(RecruitSlot slot) {
  const int card = slot.grade > 4 ? 4 : slot.grade;
  return {Format("image_common_unit_smallslot_%d_%d_back.png", slot.kind, 0),
          Format("image_common_unit_smallslot_%d_frame.png", slot.kind),
          Format("image_basecamp_ui_shop_ui_btn_draft_type_card_%d_n.png", card),
          Format("image_basecamp_ui_shop_ui_btn_draft_type_card_%d_s.png", card)};
}

RouletteStart DrawRouletteStart(CRandomGenerator& generator) {
  // The start is drawn before the pause; swapping them changes both results.
  const auto start = static_cast<uint8_t>(generator.GetValue(0, kRecruitSlotCount));
  const bool pause = generator.GetValue(2) == 1;
  return {start, pause};
}
