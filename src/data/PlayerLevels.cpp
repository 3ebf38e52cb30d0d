/*
 * Answers level questions from one table of running totals, indexed by level, so no sums over
 * earlier levels are needed.
 */
#include "data/PlayerLevels.h"

#include <iterator>

namespace player_levels {
namespace {

// Totals must not fall from one entry to the next. Entries 0 and 1 are both 0, so a player at
// level 0 gains a level with any award, even 0.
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

}  // namespace

uint32_t Experience(unsigned level) {
  return level < std::size(kPlayerExperience) ? kPlayerExperience[level] : 0;
}

bool LevelsUp(uint8_t level, uint32_t experience, uint32_t awarded) {
  const unsigned next = unsigned(level) + 1;
  if (next >= std::size(kPlayerExperience)) return false;
  // The sum is taken in 64 bits, so a total near the 32-bit limit cannot wrap to a small number.
  // Level 2 with 149 and 252 awarded gives 401, exactly entry 3, and levels up; 251 does not.
  return uint64_t(experience) + awarded >= kPlayerExperience[next];
}

}  // namespace player_levels
