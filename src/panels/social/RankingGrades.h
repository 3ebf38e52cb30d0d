#pragma once

#include <cstdint>

// The 16 player-versus-player grades (0 the lowest in data; art and texts count from 1): the
// score each needs, how many players may hold it (0: unlimited) and its four season rewards.
struct RankingGrade {
  uint16_t score, holders;
  uint32_t rewards[4];
};
constexpr int kRankingGrades = 16;
constexpr RankingGrade kRankingGradeTable[kRankingGrades] = {
    {0, 0, {0, 0, 0, 0}},           {1, 0, {20000, 1200, 0, 1}},     {250, 0, {23000, 1500, 0, 2}},
    {600, 0, {26000, 1500, 0, 3}},  {1000, 0, {30000, 1500, 0, 6}},  {1500, 0, {35000, 2000, 0, 10}},
    {1900, 0, {40000, 2500, 0, 12}}, {2200, 0, {50000, 3000, 50, 13}}, {2500, 50, {80000, 6000, 100, 14}},
    {3000, 30, {100000, 6000, 150, 15}}, {4000, 10, {120000, 9000, 200, 20}}, {4500, 5, {150000, 3000, 250, 20}},
    {4500, 2, {180000, 3000, 300, 20}}, {4500, 1, {250000, 3000, 350, 20}}, {4500, 1, {400000, 3000, 400, 20}},
    {4500, 1, {500000, 3000, 500, 30}}};
