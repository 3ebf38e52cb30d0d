/*
 * Works out position states, costs, gauges and times from the agency data, the slots and the clock
 * value passed in, and keeps no state between calls. Levels count from 1 and grades from 0; one
 * out of range yields 0, false or an empty result. PositionStates builds on SlotState and takes
 * its open count from the caller.
 */
#include "panels/army/AgencyRules.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace agency_rules {

namespace {

constexpr unsigned kLevels = std::size(_sIntelligenceAgencyData{}.levels);
constexpr unsigned kGrades = std::size(_sIntelligenceAgencyData{}.grades);

bool HoldsBlueprint(const AnalysisSlot* slot) {
  return slot != nullptr && slot->BlueprintUnitID != 0;
}

}  // namespace

PositionState SlotState(const AnalysisSlot& slot, int64_t now) {
  if (slot.BlueprintUnitID == 0) return kEmpty;
  // At EndTime itself the analysis is already finished; an EndTime of 0 marks a blueprint still
  // waiting.
  if (now < slot.EndTime) return kAnalysing;
  return slot.EndTime != 0 ? kFinished : kWaiting;
}

unsigned OpenPositions(const _sIntelligenceAgencyData& agency, unsigned level) {
  if (level < 1 || level > kLevels) return 0;
  return std::min<unsigned>(agency.levels[level - 1].slots, kMaxOpenPositions);
}

unsigned LevelOpening(const _sIntelligenceAgencyData& agency, unsigned positions) {
  for (unsigned level = 1; level <= kLevels; ++level) {
    // Needs an exact match: a count that the levels skip over gives 0.
    if (agency.levels[level - 1].slots == positions) return level;
  }
  return 0;
}

std::array<PositionState, kPositions> PositionStates(
    const std::array<const AnalysisSlot*, kPositions>& slots, unsigned open,
    bool specialEffectRunning, int64_t now) {
  std::array<PositionState, kPositions> states{};
  unsigned holding = 0;
  for (unsigned p = 0; p < kMaxOpenPositions; ++p) {
    if (p >= open || slots[p] == nullptr) {
      states[p] = kLocked;
      continue;
    }
    states[p] = SlotState(*slots[p], now);
    // Waiting and finished slots count as holding too, not just those being analysed.
    if (states[p] != kEmpty) ++holding;
  }
  const AnalysisSlot* fifth = slots[kMaxOpenPositions];
  // Either branch ensures that fifth is not null before it is dereferenced below. Without the
  // special effect it opens only when it and all the positions before it hold blueprints.
  const bool open5 = specialEffectRunning ? fifth != nullptr
                                          : holding == kMaxOpenPositions && HoldsBlueprint(fifth);
  states[kMaxOpenPositions] = open5 ? SlotState(*fifth, now) : kLocked;
  return states;
}

void OrderByGrade(std::array<Position, kPositions>& positions) {
  // Highest grade first; the stable sort keeps positions of equal grade in their previous order.
  std::stable_sort(positions.begin(), positions.end(),
                   [](const Position& a, const Position& b) { return b.grade < a.grade; });
}

std::optional<AnalysisCosts> CostsOfGrade(const _sIntelligenceAgencyData& agency, unsigned grade) {
  if (grade >= kGrades) return std::nullopt;
  return AnalysisCosts{agency.grades[grade].normalCredits, agency.grades[grade].advancedGold};
}

Gauges AnalysisGauges(const _sIntelligenceAgencyData& agency, unsigned grade, unsigned failures) {
  if (grade >= kGrades) return {};
  const unsigned steps = agency.grades[grade].analysesMinusOne + 1u;  // never 0: 16-bit N
  const unsigned counted = failures >= steps ? failures - 1 : failures;
  // With 7 steps and 5 failures this gives 14 and 71; multiplying before dividing avoids the 70
  // that five rounded steps would give.
  return {100 / steps, counted * 100 / steps};
}

bool FailureGaugeGrows(const _sIntelligenceAgencyData& agency, unsigned grade, unsigned failures) {
  if (grade >= kGrades) return false;
  // Failures above 10 count as 10, so a grade with more than 10 steps always returns true.
  return std::min(failures, 10u) < agency.grades[grade].analysesMinusOne + 1u;
}

unsigned AnalysisMinutes(unsigned grade) {
  constexpr unsigned kSeconds[] = {120, 180, 240, 420, 600, 900, 1200, 1800};
  return grade < std::size(kSeconds) ? kSeconds[grade] / 60 : 0;
}

std::string Countdown(int64_t secondsLeft) {
  const int64_t left = std::max<int64_t>(secondsLeft, 0);
  char text[8];
  // Whole hours are dropped: 3725 seconds show as 02:05, and a time already past shows as 00:00.
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(left / 60 % 60),
                static_cast<int>(left % 60));
  return text;
}

}  // namespace agency_rules
