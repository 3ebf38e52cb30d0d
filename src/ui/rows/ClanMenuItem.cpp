/*
 * Builds a clan's list row in one of two forms. Each create function has initView lay out the
 * children with empty or fixed texts, then fills them from the clan record through SetClanInfo or
 * SetJointOperationClanInfo. Both setters copy the record into clan_ before showMark and
 * showMembers run, because these read that copy. Alternatives such as grade, join type and status
 * are all created at once and tagged by their value, so that filling the row only has to choose
 * which one is visible.
 */
#include "ui/rows/ClanMenuItem.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/TextFormat.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "ui/rows/ClanMark.h"
#include "ui/rows/ClanShopGoods.h"
#include "ui/rows/RowParts.h"

namespace {

enum eTag {
  eTag_Grades = 0,
  eTag_MarkPlace = 1,
  eTag_Name = 2,
  eTag_Rank = 3,
  eTag_Members = 4,
  eTag_JoinTypes = 5,
  eTag_Status = 6,
  eTag_Master = 7,
  eTag_JoinApplied = 8,
  eTag_MyClan = 9,
  eTag_Caption = 10,
  eTag_Participation = 11,
  eTag_Points = 12,
  eTag_Mark = 100,
};

constexpr int kGrades = 7;
constexpr _tagRGBA kFree = rows::rgb(150, 255, 0);
constexpr _tagRGBA kFull = rows::rgb(254, 35, 5);

// A name may fill its array without a terminator, so the length is capped at the array's size.
std::string text(const char* bytes, size_t size) { return std::string(bytes, strnlen(bytes, size)); }

std::string pair(int a, int b) { return rows::Printed("%d/%d", a, b); }

}  // namespace

CClanMenuItem* CClanMenuItem::create(const _sClanMainInfo& clan, uint32_t totalClans, engine::Ref* target,
                                     engine::MenuHandler handler) {
  auto* row = new CClanMenuItem;
  const bool made = row->initView(false, target, handler, clan.JoinCondition.ConditionValue);
  // Filling needs content_, which is still null after a failed initView.
  if (made) row->SetClanInfo(clan, totalClans);
  return engine::finishCreate(row, made);
}

CClanMenuItem* CClanMenuItem::create(const _sClanMainInfo& clan, uint32_t totalClans, uint8_t stage) {
  auto* row = new CClanMenuItem;
  // The level of 0 is not used: the joint-operation form leaves initView before the status texts
  // are made.
  const bool made = row->initView(true, nullptr, nullptr, 0);
  if (made) row->SetJointOperationClanInfo(clan, totalClans, stage);
  return engine::finishCreate(row, made);
}

bool CClanMenuItem::initView(bool jointOperation, engine::Ref* target, engine::MenuHandler handler,
                             uint8_t conditionLevel) {
  rows::LoadSheets({"ui/image/basecamp/ui/clan/button.plist", "ui/image/common/icon/icon.plist"});
  if (!rows::InitImages(this, "image_basecamp_ui_clan_button_menuitem_n.png", "image_basecamp_ui_clan_button_menuitem_s.png",
                        "image_basecamp_ui_clan_button_menuitem_d.png", target, handler)) {
    return false;
  }
  const engine::Size size = getContentSize();
  content_ = rows::AddLayer(this, 0, {50, 50}, size.width, size.height);
  if (!content_) return false;
  if (engine::Node* grades = rows::AddLayer(content_, eTag_Grades, {50, 50}, size.width, size.height)) {
    // One background per grade, tagged 0 to 6 to match the results of CalcGrade;
    // CalcJointOperationGrade uses only 0 to 5.
    for (int grade = 0; grade < kGrades; ++grade) {
      char frame[64];
      std::snprintf(frame, sizeof frame, "image_basecamp_ui_clan_button_img_item_bg_%d.png", grade);
      rows::AddSprite(grades, grade, frame, {50, 50});
    }
  }
  rows::AddLayer(content_, eTag_MarkPlace, {18.35f, 50.3f}, 0, 0);
  const _tagRGBA white = rows::rgb(255, 255, 255);
  if (engine::LabelTTF* name = rows::AddLabel(content_, eTag_Name, "", {39, 83.2f}, {24, white})) {
    name->setDimensions({233, 28});
  }
  rows::AddLabel(content_, eTag_Rank, "", {8, 50}, {26, rows::rgb(242, 217, 119)});
  rows::AddLabel(content_, eTag_Members, "", {95, 83.2f, 100, 50}, {24, kFree, engine::TextHAlignment::Right});
  // The joint-operation form ends here, without join types, status, master or the two marks.
  if (jointOperation) {
    rows::AddLabel(content_, eTag_Caption, rows::UiText(13128), {39, 50}, {22, white});
    rows::AddLabel(content_, eTag_Participation, "", {60, 50}, {22, white});
    rows::AddLabel(content_, eTag_Points, "", {85, 50}, {22, white});
    return true;
  }
  if (engine::Node* joins = rows::AddLayer(content_, eTag_JoinTypes, {60, 50}, 0, 0)) {
    const char* icons[3] = {"image_common_icon_icon_join_all.png", "image_common_icon_icon_join_condition.png",
                            "image_common_icon_icon_join_locked.png"};
    const _tagRGBA colours[3] = {rows::rgb(36, 255, 0), rows::rgb(0, 198, 255), rows::rgb(255, 30, 0)};
    // The tag is the join mode, and text ids 620 to 622 follow the same order.
    for (int type = 0; type < 3; ++type) {
      if (engine::Sprite* icon = rows::AddSprite(joins, type, icons[type], {0, 50})) {
        rows::AddLabel(icon, 0, rows::UiText(uint16_t(620 + type)), {150, 50, 0, 50},
                       {20, colours[type], engine::TextHAlignment::Left});
      }
    }
  }
  // Four texts share one place, tagged 0 to 3 to match the status that SetClanInfo works out; the
  // one tagged 1 carries the condition level.
  if (engine::Node* status = rows::AddLayer(content_, eTag_Status, {85, 50}, 0, 0)) {
    rows::AddLabel(status, 0, rows::UiText(623), {0, 0}, {20, rows::rgb(150, 255, 0)});
    rows::AddLabel(status, 1, FormatText(rows::UiText(12912).c_str(), {unsigned(conditionLevel)}), {0, 0},
                   {20, rows::rgb(255, 252, 0)});
    rows::AddLabel(status, 2, rows::UiText(624), {0, 0}, {20, rows::rgb(127, 127, 127)});
    rows::AddLabel(status, 3, rows::UiText(625), {0, 0}, {20, rows::rgb(254, 35, 5)});
  }
  rows::AddLabel(content_, eTag_Master, "", {39, 20}, {20, white});
  if (engine::Sprite* applied = rows::AddSprite(content_, eTag_JoinApplied, "image_basecamp_ui_clan_button_img_menuitem_l.png", {50, 50}, 9)) {
    // Hidden until SetVisibleClanJoinApply shows it; filling the row does not touch it.
    applied->setVisible(false);
  }
  if (engine::Sprite* mine = rows::AddSprite(content_, eTag_MyClan, "image_basecamp_ui_clan_button_my_clan_frame.png", {50, 50}, 10)) {
    mine->setVisible(false);
  }
  return true;
}

void CClanMenuItem::showMark() {
  engine::Node* place = content_->getChildByTag(eTag_MarkPlace);
  if (!place) return;
  // The old emblem has to go first, or each refresh would stack another one on top of it.
  place->removeAllChildren();
  const uint8_t* layers = clan_.Mark.Layers;
  if (CClanMark* mark = CClanMark::create(layers[0], layers[1], layers[2])) place->addChild(mark, 0, eTag_Mark);
}

void CClanMenuItem::showMembers() {
  const int members = clan_.Basic.MemberCount;
  // From 30 members on the count turns red; 29/30 is still green.
  rows::SetText(content_, eTag_Members, pair(members, kMaxMembers), members >= kMaxMembers ? kFull : kFree);
}

void CClanMenuItem::SetClanInfo(const _sClanMainInfo& clan, uint32_t totalClans) {
  clan_ = clan;
  rows::SetText(content_, eTag_Name, text(clan_.Basic.Name, sizeof clan_.Basic.Name));
  rows::SetText(content_, eTag_Rank, std::to_string(clan_.Basic.Rank));
  showMembers();
  showMark();
  if (engine::Node* grades = content_->getChildByTag(eTag_Grades)) {
    rows::ShowOnly(grades, CalcGrade(clan_.Basic.Rank, totalClans));
  }
  if (engine::Node* joins = content_->getChildByTag(eTag_JoinTypes)) rows::ShowOnly(joins, clan_.JoinCondition.JoinMode);
  // The first matching check wins, so a clan with join mode 2 and 30 members gets status 3 and not
  // 2. With room left, a condition value other than 0 gives 1 whether the mode is 0 or 1, and 0
  // remains for clans with none of these.
  int status = 0;
  if (clan_.JoinCondition.JoinMode == 2) {
    status = 3;
  } else if (clan_.Basic.MemberCount >= kMaxMembers) {
    status = 2;
  } else if (clan_.JoinCondition.ConditionValue != 0) {
    status = 1;
  }
  if (engine::Node* states = content_->getChildByTag(eTag_Status)) rows::ShowOnly(states, status);
  rows::SetText(content_, eTag_Master, text(clan_.Master.Name, sizeof clan_.Master.Name));
}

void CClanMenuItem::SetJointOperationClanInfo(const _sClanMainInfo& clan, uint32_t totalClans, uint8_t stage) {
  clan_ = clan;
  // The reference points into the row's own copy, so the copy has to be made first. A stage of 2
  // or more reads entry 1.
  const auto& season = clan_.JointOperationSeasons[stage < 2 ? stage : 1];
  if (engine::Node* grades = content_->getChildByTag(eTag_Grades)) {
    rows::ShowOnly(grades, CalcJointOperationGrade(season.Rank, totalClans));
  }
  showMark();
  rows::SetText(content_, eTag_Name, text(clan_.Basic.Name, sizeof clan_.Basic.Name));
  showMembers();
  rows::SetText(content_, eTag_Participation, pair(season.JoinedMembers, kMaxMembers));
  rows::SetText(content_, eTag_Points, std::to_string(season.Score));
}

void CClanMenuItem::SetVisibleMyClanFrame(bool shown) { rows::ShowChild(content_, eTag_MyClan, shown); }

void CClanMenuItem::SetVisibleClanJoinApply(bool shown) { rows::ShowChild(content_, eTag_JoinApplied, shown); }
