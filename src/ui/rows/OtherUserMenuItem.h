#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/records/SocialRecords.h"
#include "engine/MenuHandler.h"
#include "engine/MenuItemSprite.h"
#include "net/Guid.h"
#include "state/UnitCard.h"

// Another player in the friend search, recommendation and offer lists: representative unit,
// flag, rank, level, name, clan and the last login. Keeps copies of the user id and record,
// since the player state replaces its records while the rows live. Content children by tag:
// 1 VIP card view, 2 flag, 3 rank icon, 4 level, 5 nickname, 6 clan, 0 the last-login
// caption, 7 last login.
class COtherUserMenuItem : public engine::MenuItemSprite {
 public:
  // Null info: a row with only its images, disabled.
  static COtherUserMenuItem* create(const Net::Guid& userId, const _sOtherUserInfo* info,
                                    engine::Ref* target, engine::MenuHandler handler);
  bool initWithUserInfo(const Net::Guid& userId, const _sOtherUserInfo* info, engine::Ref* target,
                        engine::MenuHandler handler);

  // The last-login text of that many seconds ago.
  static std::string CalcDateTime(int64_t seconds);
  static uint8_t FriendshipPoint2Grade(uint32_t points);

  const Net::Guid& GetUserID() const { return userId_; }
  const _sOtherUserInfo& GetUserInfo() const { return info_; }
  // The representative unit's card; null when its spec is unknown.
  CUnitCard* GetCard() const { return card_.get(); }
  engine::Node* GetContent() const { return content_; }

 protected:
  COtherUserMenuItem() = default;

  engine::Node* content_ = nullptr;  // a child; null when the row has none

 private:
  Net::Guid userId_;
  _sOtherUserInfo info_;
  std::unique_ptr<CUnitCard> card_;
};

// A friend in the friend list: the other-user row with the friendship gauge (content child 0,
// holding the gauge as its child 0).
class CFriendMenuItem : public COtherUserMenuItem {
 public:
  static CFriendMenuItem* createWithFriendInfo(const Net::Guid& userId, const _sFriendInfo* info,
                                               engine::Ref* target, engine::MenuHandler handler);
  bool initWithFriendInfo(const Net::Guid& userId, const _sFriendInfo* info, engine::Ref* target,
                          engine::MenuHandler handler);
  const _sFriendInfo& GetFriendInfo() const { return friend_; }

 private:
  CFriendMenuItem() = default;
  _sFriendInfo friend_;
};
