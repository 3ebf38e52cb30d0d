#pragma once

#include <cstdint>

#include "battle/DeckBattleCalculator.h"

struct _sAllianceWarBattleInfo {
  _sDeckBattleInfo Decks{};
  uint16_t WarScoreBase = 0;  // the start information's third 16-bit value
  uint8_t StartingFlags = 0;
};

// The calculator of alliance total war battles: the flags the player takes, fewer after a long
// fight or heavy losses.
class CBattleCalculatorForATW : public CDeckBattleCalculator {
 public:
  using CBattleCalculator::InitCalculator;
  void InitCalculator(const CDataFileLoader* loader, const _sAllianceWarBattleInfo& info);

  uint8_t StartingFlags() const { return m_startingFlags; }
  uint16_t FlagsTaken() const { return m_flagsTaken; }
  uint8_t UnitsLost() const { return m_unitsLost; }
  // Kept for the alliance war panels; no rule reads it.
  uint32_t WarScore() const { return m_warScore; }

 protected:
  int CheckMissionComplete() override;
  int DestroyUnitProcess(uint8_t side, uint8_t slot) override;
  void CalcReward() override;
  void CheckTakeFlag();

 private:
  uint8_t m_unitsLost = 0;
  uint8_t m_startingFlags = 0;
  uint32_t m_warScore = 0;
  uint16_t m_flagsTaken = 0;
};
