#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "data/records/BaseCampRecords.h"
#include "data/tables/BuildingRecords.h"

// What the intelligence agency shows of its five blueprint slots: the state of each position,
// the order of the positions, the analysis gauges, costs and countdowns.
namespace agency_rules {

using AnalysisSlot = _sUserBaseCampInfo::AnalysisSlot;
constexpr unsigned kPositions = 5;
constexpr unsigned kMaxOpenPositions = 4;  // the fifth opens with the special effect

enum PositionState : uint8_t {
  kLocked = 1,
  kEmpty = 2,
  kWaiting = 3,  // a blueprint waits for its analysis
  kAnalysing = 4,
  kFinished = 5,  // the analysis has run its time: to collect
};

// The state of a slot holding what it holds at `now` (never kLocked).
PositionState SlotState(const AnalysisSlot& slot, int64_t now);

// The positions open at agency level 1..15, at most four; none at other levels.
unsigned OpenPositions(const _sIntelligenceAgencyData& agency, unsigned level);
// The lowest level (1..15) whose open positions are `positions`, 0 when none.
unsigned LevelOpening(const _sIntelligenceAgencyData& agency, unsigned positions);

// The states of the positions, each given the slot it shows. The first four open up to `open`;
// the fifth opens while the special effect runs, or holds its blueprint while all four others
// hold one.
std::array<PositionState, kPositions> PositionStates(
    const std::array<const AnalysisSlot*, kPositions>& slots, unsigned open,
    bool specialEffectRunning, int64_t now);

// A position's slot and the grade of its blueprint unit (-1 empty).
struct Position {
  uint8_t slot = 0;
  int8_t grade = -1;
};
// Highest grade first; equal grades keep their order.
void OrderByGrade(std::array<Position, kPositions>& positions);

// The analysis costs of a blueprint of grade g; none past the table.
struct AnalysisCosts {
  uint32_t normalCredits = 0;
  uint16_t advancedGold = 0;
};
std::optional<AnalysisCosts> CostsOfGrade(const _sIntelligenceAgencyData& agency, unsigned grade);

// The two gauges of a blueprint of grade g after `failures` failed analyses, in percent: one
// step of 1/(N + 1) and the failures' share (the last failure uncounted once they reach N + 1).
// Past the table, both full.
struct Gauges {
  unsigned step = 100;
  unsigned failures = 100;
};
Gauges AnalysisGauges(const _sIntelligenceAgencyData& agency, unsigned grade, unsigned failures);
// Whether a failed analysis still fills the failures' gauge: min(failures, 10) < N + 1.
bool FailureGaugeGrows(const _sIntelligenceAgencyData& agency, unsigned grade, unsigned failures);

// The normal analysis time shown for a blueprint of grade 0..7, in whole minutes (the real end
// comes from the server); 0 past the table.
unsigned AnalysisMinutes(unsigned grade);

// The time left as "%02d:%02d" of the minutes within the hour and the seconds.
std::string Countdown(int64_t secondsLeft);

}  // namespace agency_rules
