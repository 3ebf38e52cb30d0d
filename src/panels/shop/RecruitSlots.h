#pragma once

#include <array>
#include <cstdint>
#include <string>

class CRandomGenerator;
struct _sVIPBenefits;

// The recruit page's twelve slots, drawn on the client from the server's seed and a VIP benefit
// row so that both sides know which slot a recruit lands in without the list being sent.
struct RecruitSlot {
  uint8_t grade;  // card grade 0..6
  uint8_t kind;   // slot kind 0..7
  bool operator==(const RecruitSlot&) const = default;
};
constexpr uint8_t kRecruitSlotCount = 12;

struct RecruitSlotDraw {
  // The slots the weights asked for before the fill; above twelve the list is refused and the
  // slots keep their old pictures.
  uint8_t weightedTotal = 0;
  std::array<RecruitSlot, kRecruitSlotCount> slots{};
  bool Drawn() const { return weightedTotal <= kRecruitSlotCount; }
};

// Draws from a generator already seeded: the counts of kinds 7, 6, 5, 4, 1, 0 by the row's
// weights, kinds 3 and 2 filling up to twelve, then a kind and a card grade per slot.
RecruitSlotDraw RecruitSlots(CRandomGenerator& generator, const _sVIPBenefits& row);

// The four pictures of a slot node: the back and frame of its kind, the card of its grade and
// the card's highlight (grades above 4 show the card of 4).
struct RecruitSlotFrames {
  std::string back, frame, card, highlight;
};
RecruitSlotFrames RecruitSlotFramesOf(RecruitSlot slot);

// A single recruit's roulette, drawn after the slots: the step from which it slows down
// (0..11) and whether it pauses before its last steps.
struct RouletteStart {
  uint8_t slowDownStart;
  bool pause;
};
RouletteStart DrawRouletteStart(CRandomGenerator& generator);
