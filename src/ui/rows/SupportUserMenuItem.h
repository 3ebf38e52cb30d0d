#pragma once

#include <cstdint>
#include <memory>

#include "data/records/SocialRecords.h"
#include "net/Guid.h"
#include "state/UnitCard.h"
#include "ui/rows/UnitMenuItem.h"

// The card of a unit that a friend (or a recommended user) lends as support: the lender's
// representative unit, with a copy of the lender's record, since the player state replaces its
// friend records while the order of battle still shows them.
class CSupportUnitCard : public CUnitCard {
 public:
  static std::unique_ptr<CSupportUnitCard> create(const Net::Guid& userId, const _sFriendInfo& info,
                                                  bool isFriend);
  const Net::Guid& GetUserID() const { return userId_; }
  const _sFriendInfo& GetFriendInfo() const { return info_; }
  bool IsFriend() const { return isFriend_; }

 private:
  CSupportUnitCard() = default;
  void init(const Net::Guid& userId, const _sFriendInfo& info, bool isFriend);

  Net::Guid userId_;
  _sFriendInfo info_;
  bool isFriend_ = false;
};

// The support list row of the order of battle: the lent unit's small view, the lender's flag,
// name, clan, level and rank, and either the friendship gauge or the cool-down left. Disabled
// while cooling down. Content children by tag: 3 card view, 4 nickname, 5 clan, 6 flag,
// 7 rank icon, 8 level, 9 cool-down background, 10 cool-down label, 11 friendship background,
// 12 friendship gauge.
class CSupportUserMenuItem : public CUnitMenuItem {
 public:
  static CSupportUserMenuItem* create(engine::Ref* target, engine::MenuHandler handler);
  bool init(engine::Ref* target, engine::MenuHandler handler) override;
  // Binds the card (not owned; null: none).
  void SetSupportCard(CSupportUnitCard* card);
  void PurgeCard() override;
  void Update() override;
  void setUsable(bool usable);
  // Per frame: a cooling row counts down and becomes usable at the cool-down's end.
  void UpdateTimmer(int64_t serverNow);
  CSupportUnitCard* GetSupportCard() const { return supportCard_; }

 private:
  CSupportUserMenuItem() = default;
  CSupportUnitCard* supportCard_ = nullptr;  // not owned
};
