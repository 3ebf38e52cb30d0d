#pragma once

#include <cstdint>

#include "engine/Color.h"

// The joint operation's season and entry rules, shared by the hub, the briefing and the result.

// What the hub's status plate shows for the seconds left in the season.
enum class eSeasonPlate : uint8_t {
  Refresh,  // the season end lies in the past: ask for the ranking record again, plate unchanged
  Yellow,
  Red,
  Gray
};

// Verdicts of a start (or restart) of a joint-operation entry.
enum eJointOperationVerdict : uint8_t {
  eJointOperation_EndsWithin1200 = 9,
  eJointOperation_EndsWithin3600 = 10,
  eJointOperation_SeasonOver = 11,
  eJointOperation_NotEnoughGold = 12,
  eJointOperation_Free = 15,
  eJointOperation_Paid = 16
};

constexpr uint16_t kFreeJointOperationEntries = 3;

// Season end minus the server time now, saturated.
int64_t SeasonSecondsLeft(int64_t seasonEnd, int64_t serverNow);

eSeasonPlate SeasonPlate(int64_t secondsLeft);

// The plate's picture, UI text and text colour; null for Refresh (the plate stays as drawn).
struct SeasonPlateLook {
  const char* image;
  int text;
  engine::Color3B color;
};
const SeasonPlateLook* SeasonPlateLookOf(eSeasonPlate plate);

// Gold for the entry whose index is the number of entries already made in the season.
uint16_t JointOperationEntryCost(uint32_t entriesMade);

// Verdict for the next entry when entriesMade entries were made and the player holds gold.
uint8_t JointOperationStartVerdict(int64_t secondsLeft, uint16_t entriesMade, uint32_t gold);

// Verdict for the entry after the battle just fought, which was entry entriesMade (not yet
// charged to gold). The gold left after this battle's cost stops at 0.
uint8_t JointOperationRestartVerdict(int64_t secondsLeft, uint16_t entriesMade, uint32_t gold);

// How a season ended: its whole total score against the goals.
enum eSeasonOutcome : uint8_t { eSeason_Failure = 0, eSeason_Success = 1, eSeason_GreatSuccess = 2 };
eSeasonOutcome SeasonOutcome(uint64_t totalScore, uint32_t greatSuccessGoal, uint32_t successGoal);
// The outcome's stamp picture; null for a value that is no outcome.
const char* SeasonOutcomeStamp(int outcome);

// A rank as a percentage of the ranked total, divided first in single precision; 0 for a
// total of 0.
double RankShare(uint32_t rank, uint32_t total);

// The briefing gauge: picture, horizontal scale of the 560-point bar drawn at a quarter, and the
// pointer's shift right in points, neither past the bar's end. Goals of 0 give an empty red
// gauge.
struct SuccessGauge {
  const char* image;
  float scaleX;
  float pointerShift;
};
SuccessGauge JointOperationGauge(uint64_t totalScore, uint32_t greatSuccessGoal, uint32_t successGoal);
