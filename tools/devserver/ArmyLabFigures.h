#pragma once

#include <cstdint>

#include "devserver/GameDataSet.h"

// The intelligence agency's and the research lab's figures for a data set whose shape has them
// (GameDataSetShape::armyLab), as record edits of the two building tables:
// - the agency opens two positions at every level; a blueprint of grade g analyses in
//   kAgencyAnalyses steps for kAgencyCredits·(g + 1) credit, or at once for
//   kAgencyGold·(g + 1) gold;
// - the lab researches a main material of grade 0 to 6 of level 1 or more with one sub material
//   for kLabCredits·(g + 1) credit and 1 research material; a retry costs kLabRetryGold
//   (3 left), − 10 for each used; every level charges 100 %.
namespace test_support {

constexpr uint8_t kAgencyTable = 15, kLabTable = 13;
constexpr uint8_t kAgencyPositions = 2;
constexpr uint16_t kAgencyAnalyses = 3, kAgencyGold = 10;
constexpr uint32_t kAgencyCredits = 100, kLabCredits = 200;
constexpr uint8_t kLabRetryGold = 30;

void addArmyLabFigures(RecordEdits& edits);

}  // namespace test_support
