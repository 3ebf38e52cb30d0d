#pragma once

#include <cstdint>

#include "data/records/ClanRecords.h"
#include "engine/MenuHandler.h"
#include "engine/MenuItemSprite.h"

// The row of a clan in ranking, search and joint-operation lists; keeps a copy of the clan's
// record. Content children: 0 grade backgrounds (0 to 6), 1 emblem place, 2 name, 3 rank,
// 4 members, 5 join types, 6 status, 7 master, 8 join-applied mark, 9 own-clan frame; the
// joint-operation form 10 caption, 11 participation, 12 points.
class CClanMenuItem : public engine::MenuItemSprite {
 public:
  static constexpr int kMaxMembers = 30;
  // A row for the search and ranking lists, bound to the handler.
  static CClanMenuItem* create(const _sClanMainInfo& clan, uint32_t totalClans, engine::Ref* target,
                               engine::MenuHandler handler);
  // A joint-operation row of the stage (0 the previous season, 1 the running one), not tappable.
  static CClanMenuItem* create(const _sClanMainInfo& clan, uint32_t totalClans, uint8_t stage);
  void SetClanInfo(const _sClanMainInfo& clan, uint32_t totalClans);
  void SetJointOperationClanInfo(const _sClanMainInfo& clan, uint32_t totalClans, uint8_t stage);
  void SetVisibleMyClanFrame(bool shown);
  void SetVisibleClanJoinApply(bool shown);
  const _sClanMainInfo& GetClanInfo() const { return clan_; }
  engine::Node* GetContent() const { return content_; }

 private:
  CClanMenuItem() = default;
  bool initView(bool jointOperation, engine::Ref* target, engine::MenuHandler handler, uint8_t conditionLevel);
  void showMark();
  void showMembers();

  engine::Node* content_ = nullptr;  // a child
  _sClanMainInfo clan_;
};
