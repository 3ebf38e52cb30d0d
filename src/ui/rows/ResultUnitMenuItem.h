#pragma once

#include <cstdint>

#include "battle/BattleResult.h"
#include "engine/MenuHandler.h"
#include "engine/MenuItemSprite.h"

// A unit of a battle's result: its small card at the level reached, an experience gauge that
// runs from the old experience to the new across level boundaries (reporting each stretch to
// the result panel with callback id 1), a level-up effect and a maximum-level cover. Children:
// 0 experience background, 10 max-level cover, 100 card view, 1000 to 1002 level-up sprites.
class CParticipatedUnitMenuItem : public engine::MenuItemSprite {
 public:
  // The target is the result panel; it hears the gauge when it is a callback handler.
  static CParticipatedUnitMenuItem* create(const _sBattleUnitExp& unit, bool empty, engine::Ref* target,
                                           engine::MenuHandler handler);
  void RunLevelUpEffect();
  void EndLevelUpEffect();
  // One gauge report: counts down the boundaries still to cross and shows the cover after the last.
  void SetMaxLevelCover();
  int GetLevelUpCount() const { return levelUpCount_; }
  uint8_t GetNewLevel() const { return newLevel_; }
  // The gauge's run in percent: from the old experience's share of its level to the new one's
  // plus 100 per level crossed. A level without a next threshold, or of no width, counts full.
  float GetStartPercent() const { return start_; }
  float GetEndPercent() const { return end_; }

 private:
  CParticipatedUnitMenuItem() = default;
  bool Init(const _sBattleUnitExp& unit, bool empty, engine::Ref* target);

  int levelUpCount_ = 0;
  uint8_t newLevel_ = 0;
  bool maxLevelCoverPending_ = false;
  float start_ = 0;
  float end_ = 0;
};

// A unit the battle rewarded: a small card of its unit spec (child 1001), revealed by RunAnimation.
// Spec 0 is an empty slot.
class CBattleRewardUnitMenuItem : public engine::MenuItemSprite {
 public:
  static CBattleRewardUnitMenuItem* create(uint16_t specId);
  void RunAnimation(float delaySeconds);

 private:
  CBattleRewardUnitMenuItem() = default;
  bool Init(uint16_t specId);
};

// The share in percent of the experience within its level (see GetStartPercent).
float LevelExpPercent(uint32_t experience, unsigned level);
