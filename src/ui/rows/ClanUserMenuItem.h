#pragma once

#include <cstdint>

#include "data/records/ClanRecords.h"
#include "engine/MenuHandler.h"
#include "engine/MenuItemSprite.h"
#include "net/Guid.h"

namespace engine {
class LabelTTF;
}

// A clan member (or an applicant) in the member, admission and ban-confirmation lists; keeps
// copies of the user id and the member record. Content children by tag: 0 the backgrounds by
// position (0 to 5), 1 unit layer, 2 nickname, 3 level, 4 rank icons (0 to 14), and for
// members (full view) 5 position, 6 contribution, 7 attendance caption, 8 attendance.
class CClanUserMenuItem : public engine::MenuItemSprite {
 public:
  static CClanUserMenuItem* create(const Net::Guid& userId, _sClanMemberInfo member,
                                   engine::Ref* target, engine::MenuHandler handler);
  void SetClanUserInfo(const _sClanMemberInfo& member);
  // The attendance text of the last attendance (server seconds) and its colour.
  static void CalcAttendanceCheck(engine::LabelTTF* label, int64_t lastAttendance);

  const Net::Guid& GetUserID() const { return userId_; }
  const _sClanMemberInfo& GetClanMemberInfo() const { return member_; }
  engine::Node* GetContent() const { return content_; }

 private:
  CClanUserMenuItem() = default;
  bool initWithMember(const Net::Guid& userId, const _sClanMemberInfo& member, engine::Ref* target,
                      engine::MenuHandler handler);
  void initView();

  engine::Node* content_ = nullptr;  // a child
  Net::Guid userId_;
  _sClanMemberInfo member_;
  bool fullView_ = false;
};
