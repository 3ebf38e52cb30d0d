#pragma once

#include <cstdint>

#include "data/records/RankingRecords.h"
#include "engine/MenuItemSprite.h"

// The wide ranking rows (740 × 116): a rank plate (child 0, its digits its child 1) and a frame
// (child 1000) with the player's representative unit as a VIP card and the player's texts.
// Frame children by tag: 1 card view, 2 nickname, 3 clan, 4 level, 5 rank icon, 6 points
// background, 7 points caption, 8 score icon, 9 points, 10 nation background, 11 flag,
// 1101 the own-entry highlight; the joint-operation form 12 participation caption,
// 13 participation count, 14 score caption, 15 score. Not tappable.
class CPVPUserMenuItem : public engine::MenuItemSprite {
 public:
  enum ePopupType : uint8_t { ePopupType_TopRanking = 1, ePopupType_BattleRecord = 2 };

  // The current period's rank and points of the record; `result` picks a battle record's plate.
  static CPVPUserMenuItem* create(ePopupType type, const _sUserRankingInfo* info, uint8_t result);
  void SetVisibleRankFrame(bool shown);
  const _sUserRankingInfo& GetRankingInfo() const { return info_; }

 private:
  CPVPUserMenuItem() = default;
  bool InitWithRankingInfo(ePopupType type, const _sUserRankingInfo* info, uint8_t result);

  _sUserRankingInfo info_;
};

// A joint-operation ranking entry of season k (0 the previous, 1 the running one).
class CJointOperationUserMenuItem : public engine::MenuItemSprite {
 public:
  static CJointOperationUserMenuItem* create(const _sUserJointOperationRankingInfo* info,
                                             uint8_t season);
  const _sUserJointOperationRankingInfo& GetRankingInfo() const { return info_; }

 private:
  CJointOperationUserMenuItem() = default;
  bool InitWithRankingInfo(const _sUserJointOperationRankingInfo* info, uint8_t season);

  _sUserJointOperationRankingInfo info_;
};
