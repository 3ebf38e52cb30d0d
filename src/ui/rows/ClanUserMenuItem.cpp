/*
 * Shows one clan member or applicant as a button row, with unit card, nickname, level, rank and,
 * for members, position, contribution and last attendance. Creation builds the child nodes with
 * placeholder texts under fixed tags, then SetClanUserInfo finds them by tag and writes the record
 * into them. SetClanUserInfo can be called again with a newer record, and it replaces the unit
 * card instead of adding another. Whether the member-only labels show is settled once, at
 * creation.
 */
#include "ui/rows/ClanUserMenuItem.h"

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "ui/UIGenerator.h"
#include "ui/UnitCardView.h"
#include "ui/rows/RowParts.h"

namespace {

enum eContentTag {
  eTag_Backgrounds = 0,
  eTag_Unit = 1,
  eTag_Nickname = 2,
  eTag_Level = 3,
  eTag_Ranks = 4,
  eTag_Position = 5,
  eTag_Contribution = 6,
  eTag_AttendanceCaption = 7,
  eTag_Attendance = 8,
};

// Member grades 0 to 5 pick both a background and a position name, so the two sets must stay in
// step.
constexpr int kPositions = 6;
constexpr int kRankIcons = 15;
constexpr unsigned short kTextLevel = 11001;
constexpr unsigned short kTextAttendanceCaption = 12001;
// The grade is added to this id: grade 2 reads text 612.
constexpr unsigned short kTextFirstPosition = 610;
constexpr unsigned short kTextToday = 12977;
constexpr unsigned short kTextYesterday = 12978;
constexpr unsigned short kTextDaysAgo = 12979;
constexpr unsigned short kTextMonthAgo = 12980;
constexpr int64_t kDay = 86400;

}  // namespace

CClanUserMenuItem* CClanUserMenuItem::create(const Net::Guid& userId, _sClanMemberInfo member,
                                             engine::Ref* target, engine::MenuHandler handler) {
  auto* row = new CClanUserMenuItem;
  return engine::finishCreate(row, row->initWithMember(userId, member, target, handler));
}

bool CClanUserMenuItem::initWithMember(const Net::Guid& userId, const _sClanMemberInfo& member,
                                       engine::Ref* target, engine::MenuHandler handler) {
  rows::LoadSheets({"ui/image/common/icon/icon.plist", "ui/image/common/icon/animation.plist",
                    "ui/image/basecamp/ui/clan/button.plist"});
  if (!rows::InitImages(this, "image_basecamp_ui_clan_button_menuitem_n.png",
                        "image_basecamp_ui_clan_button_menuitem_s.png",
                        "image_basecamp_ui_clan_button_menuitem_d.png", target, handler)) {
    return false;
  }
  userId_ = userId;
  content_ = engine::Node::create();
  // initView sizes its layers from the content node, so the size has to be set before it runs.
  content_->setContentSize(getContentSize());
  content_->setAnchorPoint({0, 0});
  content_->setPosition(0, 0);
  addChild(content_, -1);
  // Must be set before initView, which reads it. SetClanUserInfo doesn't look at JoinStatus again,
  // so an applicant who becomes a member needs a new row to get the full view.
  fullView_ = member.JoinStatus == 1;
  initView();
  SetClanUserInfo(member);
  return true;
}

void CClanUserMenuItem::initView() {
  const engine::Size size = content_->getContentSize();
  if (engine::LayerColor* backs =
          CUIGenerator::CreateLayer(content_, eTag_Backgrounds, 50, 50, size.width, size.height, 50,
                                    50, {255, 255, 255, 32})) {
    content_->addChild(backs, 0, eTag_Backgrounds);
    // The six backgrounds lie on top of one another, tagged with their grade, so that
    // SetClanUserInfo can reveal the matching one.
    for (int n = 0; n < kPositions; ++n) {
      rows::AddSprite(
          backs, n,
          rows::Printed("image_basecamp_ui_clan_button_img_member_item_bg_%d.png", n).c_str(),
          {50, 50});
    }
  }
  // A square as high as the row, which SetClanUserInfo fills with the unit card.
  rows::AddLayer(content_, eTag_Unit, {19.8f, 52.8f}, size.height, size.height);
  const auto left = engine::TextHAlignment::Left;
  const auto right = engine::TextHAlignment::Right;
  rows::AddLabel(content_, eTag_Nickname, "nick name", {39, 83, 0, 50},
                 {24, rows::rgb(235, 255, 164), left}, 2);
  // This fixed caption shares tag 0 with the background layer. Looking up tag 0 has to reach the
  // layer first, which is why the layer is added earlier and at a lower z.
  rows::AddLabel(content_, 0, rows::UiText(kTextLevel), {39, 60, 0, 50},
                 {24, rows::rgb(255, 255, 255), left}, 2);
  rows::AddLabel(content_, eTag_Level, "99", {53, 60, 0, 50}, {26, rows::rgb(255, 211, 111), left},
                 2);
  if (engine::Node* ranks = rows::AddLayer(content_, eTag_Ranks, {96, 60, 100, 50}, 38, 36)) {
    // Same scheme as the backgrounds: one sprite per rank, tagged 0 to 14, with one shown at a
    // time.
    for (int n = 0; n < kRankIcons; ++n) {
      rows::AddSprite(ranks, n, rows::Printed("image_common_icon_icon_rank_%d.png", n).c_str(),
                      {95, 50, 100, 50});
    }
  }
  const _tagRGBA dim{235, 235, 235, 235};
  // These labels are made for applicants too and merely hidden, so SetClanUserInfo can write the
  // same fields in both views.
  engine::Node* full[] = {
      rows::AddLabel(content_, eTag_Position, "Master", {54, 34}, {22, dim, right}, 2),
      rows::AddLabel(content_, eTag_Contribution, "9999", {54, 16},
                     {22, rows::rgb(255, 211, 111), right}, 2),
      rows::AddLabel(content_, eTag_AttendanceCaption, rows::UiText(kTextAttendanceCaption),
                     {95.5f, 34.5f, 100, 50}, {22, dim, right}, 2),
      rows::AddLabel(content_, eTag_Attendance, "online", {96, 16.5f, 100, 50},
                     {18, rows::rgb(255, 255, 255), right}, 2),
  };
  for (engine::Node* label : full) {
    if (label) label->setVisible(fullView_);
  }
}

void CClanUserMenuItem::SetClanUserInfo(const _sClanMemberInfo& member) {
  member_ = member;
  if (engine::Node* backs = content_->getChildByTag(eTag_Backgrounds))
    rows::ShowOnly(backs, member_.Grade);
  if (engine::Node* unit = content_->getChildByTag(eTag_Unit)) {
    // Drops the card of the previous record; without this, repeated updates would pile cards up.
    unit->removeAllChildren();
    const _sUnit_Spec_Data* spec =
        singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(
            member_.MainUnitSpecID);
    // When the unit has no spec record, no card is made and the layer stays empty.
    if (CUnitCardSmallView* view = spec ? CUnitCardSmallView::create() : nullptr) {
      view->Update(spec->id, spec->unitType, spec->nation, member_.MainUnitLevel, spec->grade, 0,
                   spec->supplyCost);
      view->SetIsLevelUp(false);
      view->SetIsMainUnit(false);
      view->SetIsNew(false);
      view->SetIsNotify(false);
      view->setAnchorPoint({0.5f, 0.5f});
      view->setPosition(unit->getContentSize().width * 0.5f, unit->getContentSize().height * 0.5f);
      unit->addChild(view);
    }
  }
  rows::SetText(content_, eTag_Nickname, rows::FieldText(member_.Name));
  rows::SetText(content_, eTag_Level, rows::Printed("%d", member_.Level));
  if (engine::Node* ranks = content_->getChildByTag(eTag_Ranks))
    rows::ShowOnly(ranks, rows::RankIconOfLevel(member_.Level));
  rows::SetText(content_, eTag_Position,
                rows::UiText(static_cast<unsigned short>(kTextFirstPosition + member_.Grade)));
  rows::SetText(content_, eTag_Contribution, rows::Printed("%u", member_.Contribution));
  // The cast gives null if the label is absent or of another type, and CalcAttendanceCheck returns
  // at once on null.
  CalcAttendanceCheck(dynamic_cast<engine::LabelTTF*>(content_->getChildByTag(eTag_Attendance)),
                      member_.LastAttendanceTime);
}

void CClanUserMenuItem::CalcAttendanceCheck(engine::LabelTTF* label, int64_t lastAttendance) {
  if (!label) return;
  // Counts full spans of 86400 seconds, not calendar days: 80000 seconds is 0 days even across
  // midnight, and 172799 is still 1. A time later than the server's clock ends up in the "today"
  // branch.
  const int64_t days = SaturatedDifference(ServerNow(), lastAttendance) / kDay;
  // A null colour leaves the label in the colour it already has.
  const auto show = [label](const std::string& text, const engine::Color3B* color) {
    label->setString(text);
    if (color) label->setColor(*color);
  };
  static constexpr engine::Color3B kRed{239, 19, 19}, kAmber{255, 190, 16}, kGreen{36, 255, 0};
  const std::string daysAgo =
      FormatText(rows::UiText(kTextDaysAgo).c_str(), {static_cast<long long>(days)});
  // Tested from the longest absence down, so each branch needs just its lower bound: 432000
  // seconds is 5 days and gives the amber day count, 30 days or more gives the red month text.
  if (days >= 30) {
    show(rows::UiText(kTextMonthAgo), &kRed);
  } else if (days >= 4) {
    show(daysAgo, &kAmber);
  } else if (days >= 2) {
    show(daysAgo, nullptr);
  } else if (days == 1) {
    show(rows::UiText(kTextYesterday), nullptr);
  } else {
    show(rows::UiText(kTextToday), &kGreen);
  }
}
