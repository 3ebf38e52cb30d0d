/*
 * Builds the rows for another player and, on top of that, for a friend. A create call passes user
 * id, record and click handler to an init method, which loads the sheets, makes the button images
 * and hangs sprites and labels on one content sprite. The friend row runs the base init first and
 * then adds its gauge to the same content, so a null content_ is the signal between the two that
 * there is nothing to decorate. The login text comes from a threshold table searched from the
 * longest absence down.
 */
#include "ui/rows/OtherUserMenuItem.h"

#include "data/TextFormat.h"
#include "engine/Sprite.h"
#include "ui/GaugeBar.h"
#include "ui/UIGenerator.h"
#include "ui/UnitCardView.h"
#include "ui/rows/RowParts.h"

namespace {

enum eContentTag {
  eTag_LoginCaption = 0,
  eTag_CardView = 1,
  eTag_Flag = 2,
  eTag_Rank = 3,
  eTag_Level = 4,
  eTag_Nickname = 5,
  eTag_Clan = 6,
  eTag_LastLogin = 7,
};

constexpr unsigned short kTextNoClan = 630;
constexpr unsigned short kTextLastLogin = 12001;

// The last-login texts from the longest absence down: at least `minutes` ago shows the text,
// formatted with the minutes divided by `unit` where the unit is not 0.
struct LoginText {
  int64_t minutes;
  unsigned short text;
  int64_t unit;
};
// The order must stay descending, because the search takes the first row whose threshold is
// reached. The unit can differ from the threshold: 100000 minutes falls in the 86400 row and is
// divided by 43200, which gives 2 for text 113.
constexpr LoginText kLoginTexts[] = {
    {259200, 111, 0},    {86400, 113, 43200}, {43200, 112, 43200}, {20160, 115, 10080},
    {10080, 114, 10080}, {2880, 117, 1440},   {1440, 116, 1440},   {120, 119, 60},
    {60, 118, 60},       {1, 120, 0},
};
constexpr unsigned short kTextJustNow = 121;

}  // namespace

COtherUserMenuItem* COtherUserMenuItem::create(const Net::Guid& userId, const _sOtherUserInfo* info,
                                               engine::Ref* target, engine::MenuHandler handler) {
  auto* row = new COtherUserMenuItem;
  return engine::finishCreate(row, row->initWithUserInfo(userId, info, target, handler));
}

// Returns false only when the button images fail. A missing record or background still counts as
// success and leaves a bare, disabled row.
bool COtherUserMenuItem::initWithUserInfo(const Net::Guid& userId, const _sOtherUserInfo* info,
                                          engine::Ref* target, engine::MenuHandler handler) {
  // The sheets come first, since the images and sprites below are looked up by frame name.
  rows::LoadSheets({"ui/image/common/icon/icon.plist", "ui/image/common/icon/animation.plist",
                    "ui/image/common/gauge/gauge.plist", "ui/image/common/unit/smallslot.plist",
                    "ui/image/common/flag/nation.plist"});
  if (!rows::InitImages(this, "image_common_unit_smallslot_menuitem_friend_n.png",
                        "image_common_unit_smallslot_menuitem_friend_s.png",
                        "image_common_unit_smallslot_menuitem_friend_d.png", target, handler)) {
    return false;
  }
  // Disabled until everything is built, so both early successful returns below leave a row that
  // cannot be pressed.
  setEnabled(false);
  userId_ = userId;
  if (info) info_ = *info;
  engine::Sprite* content = rows::FrameSprite("image_common_unit_smallslot_menuitem_friend_bg.png");
  // content_ is still null on this path, and initWithFriendInfo relies on that to skip its gauge.
  if (!content || !info) return true;
  content->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
  addChild(content, -1);
  content_ = content;

  const records::UserProfile& profile = info_.Profile;
  // The card object is made only together with its view, so GetCard returns null whenever no view
  // could be added.
  if (CUnitCardView* view =
          rows::AddVipCard(content_, eTag_CardView, info_.MainUnit.SpecID, info_.MainUnit.Level,
                           info_.MainUnit.LimitRaise, info_.VipLevel, 2)) {
    view->setAnchorPoint({0, 0.5f});
    view->setPosition(1, content_->getContentSize().height * 0.6f);
    card_ = CUnitCard::create(info_.MainUnit);
  }
  rows::AddSprite(content_, eTag_Flag, rows::NationFlagFrame(profile.Nation).c_str(), {14, 11}, 0,
                  42, 28);
  if (engine::Node* rank = rows::AddSprite(
          content_, eTag_Rank, rows::RankIconFrame(profile.Level).c_str(), {36.9f, 79})) {
    rank->setScale(0.9f);
  }
  const auto left = engine::TextHAlignment::Left;
  const auto right = engine::TextHAlignment::Right;
  rows::AddLabel(content_, eTag_Level, rows::Printed("%d", profile.Level), {36.9f, 57},
                 {22, rows::rgb(255, 216, 111)}, 2);
  rows::AddLabel(content_, eTag_Nickname, rows::FieldText(profile.Name), {46.8f, 84.4f, 0, 50},
                 {22, rows::rgb(235, 255, 164), left}, 2);
  // A clan id of 0 means no clan and shows a fixed text; otherwise the clan name is put in
  // brackets.
  const std::string clan =
      profile.ClanID != 0 ? rows::Bracketed(rows::FieldText(info_.ClanName)) : rows::UiText(kTextNoClan);
  rows::AddLabel(content_, eTag_Clan, clan, {46.6f, 60.6f, 0, 50},
                 {24, rows::rgb(255, 255, 255), left}, 2);
  rows::AddLabel(content_, eTag_LoginCaption, rows::UiText(kTextLastLogin), {97, 33.7f, 100, 50},
                 {20, rows::rgb(235, 235, 235), right}, 2);
  // LastLoginTime is handed over as seconds elapsed since the login, not as a point in time.
  rows::AddLabel(content_, eTag_LastLogin, CalcDateTime(profile.LastLoginTime),
                 {97, 15.5f, 100, 50}, {20, rows::rgb(36, 255, 0), right}, 2);
  setEnabled(true);
  return true;
}

// Works in whole minutes, rounding down: 7300 seconds are 121 minutes, which match the 120 row and
// give 121 / 60 = 2 for text 119.
std::string COtherUserMenuItem::CalcDateTime(int64_t seconds) {
  const int64_t minutes = seconds / 60;
  for (const LoginText& t : kLoginTexts) {
    if (minutes < t.minutes) continue;
    const std::string text = rows::UiText(t.text);
    // A unit of 0 marks a text without a number, and testing it here also keeps the division from
    // running with 0.
    return t.unit ? FormatText(text.c_str(), {static_cast<long long>(minutes / t.unit)}) : text;
  }
  // Reached below one full minute, for example at 59 seconds, and also for a negative value.
  return rows::UiText(kTextJustNow);
}

uint8_t COtherUserMenuItem::FriendshipPoint2Grade(uint32_t points) {
  return rows::FriendshipGrade(points);
}

CFriendMenuItem* CFriendMenuItem::createWithFriendInfo(const Net::Guid& userId,
                                                       const _sFriendInfo* info,
                                                       engine::Ref* target,
                                                       engine::MenuHandler handler) {
  auto* row = new CFriendMenuItem;
  return engine::finishCreate(row, row->initWithFriendInfo(userId, info, target, handler));
}

// Extends the base row, so it must run after initWithUserInfo has set content_. The user part ends
// up stored twice, in the base's info_ and inside friend_.
bool CFriendMenuItem::initWithFriendInfo(const Net::Guid& userId, const _sFriendInfo* info,
                                         engine::Ref* target, engine::MenuHandler handler) {
  // A null friend record is passed on as a null user record, because taking the address of its
  // User member would dereference null.
  if (!initWithUserInfo(userId, info ? &info->User : nullptr, target, handler)) return false;
  if (info) friend_ = *info;
  if (!content_) return true;
  engine::Sprite* back =
      rows::AddSprite(content_, 0, "image_common_unit_smallslot_bg_friendship.png", {48.8f, 24}, 1);
  // Without the backing sprite the gauge has no parent, so the row stays valid but shows none.
  if (!back) return true;
  if (CGaugeBar* gauge = CUIGenerator::CreateGaugeBar(
          back, 0, 45.1f, 25, 0, 0, 50, 50, "image_common_gauge_gauge_friendship", false)) {
    // The gauge is filled by ten for each grade, so grade 3 sets it to 30.
    gauge->initGauage(FriendshipPoint2Grade(friend_.FriendshipPoints) * 10.0f);
    back->addChild(gauge, 0, 0);
  }
  return true;
}
