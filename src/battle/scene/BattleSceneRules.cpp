/*
 * Holds the battle scene's rules for play speed, levels, friend support, starting a deck and the
 * screen after a battle. Each answer comes from the arguments and constant tables alone, so the
 * functions can be called in any order. Indexes are checked or capped before a table is read.
 */
#include "battle/scene/BattleSceneRules.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace battle_rules {
namespace {

constexpr float kDefaultPlaySpeed = 1.4f;
constexpr float kLayerMoveSeconds = 2.0f;

// Indexed by level up to 100; LevelsUp compares total experience with the entry of the next level.
constexpr uint32_t kPlayerExperience[101] = {
    0,       0,       149,     401,     720,     1096,    1523,    1998,    2520,    3086,
    3697,    4350,    5046,    5785,    6567,    7390,    8256,    9164,    10114,   11107,
    12142,   13220,   14341,   15505,   16712,   17963,   19257,   20595,   21977,   23404,
    24875,   26391,   27952,   29559,   31210,   32908,   34652,   36442,   38279,   40162,
    42093,   44070,   46096,   48169,   50290,   52460,   54678,   56945,   59261,   61626,
    64041,   117120,  123192,  129264,  135336,  141408,  147480,  153552,  159624,  165696,
    171768,  237226,  257773,  279690,  302977,  327633,  353659,  381055,  409821,  439957,
    471462,  504337,  538128,  573107,  609213,  646375,  684512,  723530,  763325,  803782,
    844775,  886169,  927819,  969571,  1011263, 1052725, 1093782, 1134252, 1173951, 1212692,
    1250286, 1286545, 1321282, 1354315, 1385465, 1414560, 1441437, 1465942, 1487932, 1507276,
    1523857};

// Both tables are indexed by friendship grade, so a new grade needs an entry in each. The
// thresholds must stay ascending.
constexpr uint32_t kFriendshipThresholds[] = {0, 1, 3, 6, 10, 15, 21, 28, 36, 45, 55};
constexpr int64_t kSupportCooldowns[] = {21600, 21000, 20400, 19800, 18600, 17400,
                                         16200, 14400, 12600, 10800, 8400};
static_assert(std::size(kFriendshipThresholds) == std::size(kSupportCooldowns));

}  // namespace

float PlaySpeedFactor(float playSpeed) {
  // Written as a negated test so that a speed that is not a number also takes the default.
  if (!(playSpeed > 0.0f)) playSpeed = kDefaultPlaySpeed;
  // Only whole speeds count: 1.4 gives 1 and 2.7 gives 2, which makes a layer move last one
  // second. The lower limit keeps the divisor from reaching 0.
  return std::max(1.0f, std::floor(std::min(playSpeed, 1000.0f)));
}

float LayerMoveSeconds(float playSpeed) { return kLayerMoveSeconds / PlaySpeedFactor(playSpeed); }

uint32_t PlayerLevelExperience(unsigned level) {
  return level < std::size(kPlayerExperience) ? kPlayerExperience[level] : 0;
}

bool LevelsUp(uint8_t level, uint32_t experience, uint32_t awarded) {
  // Widened first, so level 255 becomes 256 and fails the range test instead of wrapping to 0.
  // Level 100 has no next level.
  const unsigned next = unsigned(level) + 1;
  if (next >= std::size(kPlayerExperience)) return false;
  // At level 2, 300 experience and 101 awarded make 401, just enough for level 3.
  return uint64_t(experience) + awarded >= kPlayerExperience[next];
}

uint8_t FriendshipGrade(uint32_t points) {
  uint8_t grade = 0;
  for (uint8_t g = 0; g < std::size(kFriendshipThresholds); ++g) {
    // The last threshold reached wins: 7 points pass 0, 1, 3 and 6, which is grade 3.
    if (kFriendshipThresholds[g] <= points) grade = g;
  }
  return grade;
}

int64_t SupportCooldownSeconds(uint8_t grade) {
  // Grades above 10 read the last entry, 8400 seconds.
  return kSupportCooldowns[std::min<std::size_t>(grade, std::size(kSupportCooldowns) - 1)];
}

bool DeckStartable(const uint8_t (&limits)[4], std::span<const StartCheckUnit> units,
                   uint32_t deploymentPoints) {
  unsigned counts[4] = {};
  uint32_t cost = 0;
  bool support = false;
  for (const StartCheckUnit& unit : units) {
    if (!unit.nationAllowed) return false;
    // Other types have no limit to meet, but their cost still counts below.
    if (unit.unitType < std::size(counts)) ++counts[unit.unitType];
    if (unit.support) {
      // Support and fixed units cost nothing, though both count towards the type limits.
      support = true;
    } else if (!unit.fixed) {
      cost += unit.cost;
    }
  }
  for (std::size_t type = 0; type < std::size(counts); ++type) {
    if (counts[type] > limits[type]) return false;
  }
  // An empty deck, or one of fixed units alone, has cost 0 and no support and cannot start. A cost
  // equal to the points is enough.
  return (cost > 0 || support) && deploymentPoints >= cost;
}

eResultState StateAfterWin(const ResultInputs& in) {
  if (in.retry) return eResult_Retry;
  // The level cap is asked before levelsUp, so a capped player goes straight to the results.
  if (in.atLevelCap) return eResult_Results;
  return in.levelsUp ? eResult_LevelUp : eResult_Results;
}

eResultState StateAfterLoss(const ResultInputs& in) {
  if (!in.seriesRunning) return eResult_Return;
  // In a running series, a loss shows results only when seriesBattles is not 0.
  return in.seriesBattles == 0 ? eResult_Return : eResult_Results;
}

}  // namespace battle_rules
