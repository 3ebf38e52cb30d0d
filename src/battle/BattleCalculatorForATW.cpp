/*
 * Scores a fight in flags by recounting them from the starting number at every mission check,
 * player loss and reward step, so repeated checks never deduct twice.
 */
#include "battle/BattleCalculatorForATW.h"

#include "battle/BattleMath.h"

namespace {

constexpr uint16_t kLongFightPhase = 7;  // a fight past this phase costs a flag
constexpr uint8_t kHeavyLosses = 3;      // losing more units than this costs a flag

}  // namespace

void CBattleCalculatorForATW::InitCalculator(const CDataFileLoader* loader,
                                             const _sAllianceWarBattleInfo& info) {
  InitDeckBattle(loader, info.Decks);
  m_startingFlags = info.StartingFlags;
  m_flagsTaken = info.StartingFlags;
  m_unitsLost = 0;
  m_warScore =
      TruncToU32(float(info.WarScoreBase) * float(info.Decks.EnemyLevel) * 5.0f / 10000.0f);
  FinishDeckBattleSetUp(info.Decks);
}

// With 3 starting flags, phase 8 and 4 units lost, the count goes 3, 2, 1; the tests against 1
// keep a deduction from taking the last flag.
void CBattleCalculatorForATW::CheckTakeFlag() {
  m_flagsTaken = m_startingFlags;
  if (m_phase > kLongFightPhase && m_flagsTaken > 1) --m_flagsTaken;
  if (m_unitsLost > kHeavyLosses && m_flagsTaken > 1) --m_flagsTaken;
}

int CBattleCalculatorForATW::CheckMissionComplete() {
  CheckTakeFlag();
  return CDeckBattleCalculator::CheckMissionComplete();
}

// The base step runs before this loss is tallied, so the flags are recounted afterwards.
int CBattleCalculatorForATW::DestroyUnitProcess(uint8_t side, uint8_t slot) {
  const int ended = CDeckBattleCalculator::DestroyUnitProcess(side, slot);
  if (side == kPlayerSide) {
    if (m_unitsLost != UINT8_MAX) ++m_unitsLost;
    CheckTakeFlag();
  }
  return ended;
}

void CBattleCalculatorForATW::CalcReward() { CheckTakeFlag(); }
