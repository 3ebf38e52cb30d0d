#pragma once

#include <cstdint>
#include <string>

#include "data/records/ClanRecords.h"
#include "engine/MenuHandler.h"
#include "engine/MenuItemSprite.h"
#include "net/Guid.h"

namespace engine {
class LabelAtlas;
}

// A clan member in the alliance total war panel, of the player's own clan or the enemy's;
// keeps copies of the user id and the member record. Children by tag: 0 the number plate
// (its digits its child 1), 1000 the layer with 1 card view, 2 nickname, 3 clan, 4 level,
// 5 rank icon, 6 nation background, 7 flag, 8 flags background, 20 to 22 the flag icons,
// 1001 the selection highlight; 30 the war status on the row.
class CAllianceTotalWarMemberItem : public engine::MenuItemSprite {
 public:
  static CAllianceTotalWarMemberItem* create(int32_t number, const Net::Guid& userId,
                                             const _sClanMemberInfo& member,
                                             const std::string& clanName, engine::Ref* target,
                                             engine::MenuHandler handler);
  void selected() override;
  void unselected() override;
  void setNumber(int32_t number);

  const Net::Guid& GetUserID() const { return userId_; }
  const _sClanMemberInfo& GetClanMemberInfo() const { return member_; }

 private:
  CAllianceTotalWarMemberItem() = default;
  bool Init(int32_t number, const Net::Guid& userId, const _sClanMemberInfo& member,
            const std::string& clanName, engine::Ref* target, engine::MenuHandler handler);
  void showStatus(const std::string& clanName);

  Net::Guid userId_;
  _sClanMemberInfo member_;
  engine::LabelAtlas* numberLabel_ = nullptr;  // a descendant; null without the number font
};
