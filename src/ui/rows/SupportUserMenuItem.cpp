/*
 * Makes the card of a lent unit and the row that shows it. The row keeps the card twice: as
 * supportCard_ for the lender's record and, through the base's SetCard, as the card its view is
 * drawn from. SetCard ends in Update, which fills the children that init made and passes the
 * cool-down result to setUsable. From then on UpdateTimmer only has work while the row is
 * disabled.
 */
#include "ui/rows/SupportUserMenuItem.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/Singleton.h"
#include "state/Macro.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "engine/Sprite.h"
#include "ui/GaugeBar.h"
#include "ui/UIGenerator.h"
#include "ui/UnitCardView.h"
#include "ui/rows/RowParts.h"

namespace {

enum eContentTag {
  eTag_CardView = 3,
  eTag_Nickname = 4,
  eTag_Clan = 5,
  eTag_Flag = 6,
  eTag_Rank = 7,
  eTag_Level = 8,
  eTag_CoolBack = 9,
  eTag_CoolLabel = 10,
  eTag_FriendBack = 11,
  eTag_FriendGauge = 12,
};

constexpr unsigned short kTextReady = 12012;
constexpr unsigned short kTextNoClan = 630;
constexpr _tagRGBA kReadyColor = rows::rgb(255, 237, 137);
constexpr _tagRGBA kCoolingColor = rows::rgb(255, 70, 70);

}  // namespace

std::unique_ptr<CSupportUnitCard> CSupportUnitCard::create(const Net::Guid& userId,
                                                           const _sFriendInfo& info, bool isFriend) {
  std::unique_ptr<CSupportUnitCard> card(new CSupportUnitCard);
  card->init(userId, info, isFriend);
  card->Update();
  return card;
}

void CSupportUnitCard::init(const Net::Guid& userId, const _sFriendInfo& info, bool isFriend) {
  userId_ = userId;
  info_ = info;
  isFriend_ = isFriend;
  // Reads the member copy, so info_ has to be assigned before this call.
  SetDBInfo(info_.User.MainUnit);
}

CSupportUserMenuItem* CSupportUserMenuItem::create(engine::Ref* target, engine::MenuHandler handler) {
  auto* row = new CSupportUserMenuItem;
  return engine::finishCreate(row, row->init(target, handler));
}

bool CSupportUserMenuItem::init(engine::Ref* target, engine::MenuHandler handler) {
  rows::LoadSheets({"ui/image/common/flag/nation.plist"});
  const Look look{"ui/image/common/unit/smallslot.plist",
                  "image_common_unit_smallslot_menuitem_supprot_n.png",
                  "image_common_unit_smallslot_menuitem_supprot_s.png",
                  "image_common_unit_smallslot_menuitem_supprot_d.png",
                  "image_common_unit_smallslot_menuitem_supprot_bg.png"};
  if (!initLook(look, target, handler)) return false;
  // The player's own nation only supplies a first frame for the flag; Update swaps in the
  // lender's.
  const unsigned ownNation = singleton<CUserInfoMgr>::InstancePtr()->basic.Profile.Nation;
  rows::AddSprite(content_, eTag_Flag, rows::NationFlagFrame(ownNation).c_str(), {18.5f, 11}, 0, 42, 28);
  const rows::LabelStyle left{20, rows::rgb(235, 255, 164), engine::TextHAlignment::Left};
  rows::AddLabel(content_, eTag_Nickname, "", {53.8f, 83, 0, 50}, left, 2);
  rows::AddLabel(content_, eTag_Clan, "", {53.4f, 59.2f, 0, 50},
                 {20, rows::rgb(255, 255, 255), engine::TextHAlignment::Left}, 2);
  rows::AddLabel(content_, eTag_Level, "0", {45.5f, 56}, {20, rows::rgb(255, 216, 111)}, 2);
  if (engine::Node* rank = rows::AddSprite(content_, eTag_Rank, rows::RankIconFrame(0).c_str(),
                                           {45.5f, 79})) {
    rank->setScale(0.7f);
  }
  rows::AddSprite(content_, eTag_CoolBack, "image_common_unit_smallslot_bg_cooldown.png",
                  {68, 5.2f, 50, 0});
  rows::AddLabel(content_, eTag_CoolLabel, rows::UiText(kTextReady), {68, 6.5f, 50, 0},
                 {22, kReadyColor, engine::TextHAlignment::Center, engine::TextVAlignment::Bottom});
  rows::AddSprite(content_, eTag_FriendBack, "image_common_unit_smallslot_bg_friendship.png",
                  {68, 5.2f, 50, 0});
  if (CGaugeBar* gauge = CUIGenerator::CreateGaugeBar(content_, eTag_FriendGauge, 68, 6.4f, 0, 0, 50, 0,
                                                      "image_common_gauge_gauge_friendship", false)) {
    gauge->initGauage(0);
    content_->addChild(gauge, 0, eTag_FriendGauge);
  }
  setEnabled(false);
  return true;
}

void CSupportUserMenuItem::SetSupportCard(CSupportUnitCard* card) {
  // Must be set before SetCard, which calls this class's Update and so reads supportCard_. SetCard
  // also enables the row for any card; the setUsable call inside Update comes later and has the
  // last word, so a cooling card ends up disabled.
  supportCard_ = card;
  SetCard(card);
}

// Going through SetSupportCard clears both pointers; the base's version would reset card_ alone
// and leave supportCard_ set.
void CSupportUserMenuItem::PurgeCard() { SetSupportCard(nullptr); }

void CSupportUserMenuItem::Update() {
  if (!supportCard_) {
    setUsable(false);
    content_->setVisible(false);
    return;
  }
  content_->setVisible(true);
  const _sFriendInfo& lender = supportCard_->GetFriendInfo();
  if (CUnitCardView* view = showView(eUnitCardView::Small, 1)) {
    view->setScale(0.8f);
    view->setAnchorPoint({0, 0.5f});
    view->setPosition(1, content_->getContentSize().height * 0.6f);
  }
  const records::UserProfile& profile = lender.User.Profile;
  rows::SetFrame(content_, eTag_Flag, rows::NationFlagFrame(profile.Nation).c_str());
  // The length is bounded by the array, so a name that fills it without a terminating zero is not
  // read past its end.
  rows::SetText(content_, eTag_Nickname, std::string(profile.Name, strnlen(profile.Name, sizeof profile.Name)));
  const std::string clan(lender.User.ClanName, strnlen(lender.User.ClanName, sizeof lender.User.ClanName));
  // The clan ID decides, not the name: with ID 0 the no-clan text appears even if ClanName holds
  // something.
  rows::SetText(content_, eTag_Clan, profile.ClanID != 0 ? "[" + clan + "]" : rows::UiText(kTextNoClan));
  rows::SetText(content_, eTag_Level, std::to_string(profile.Level));
  rows::SetFrame(content_, eTag_Rank, rows::RankIconFrame(profile.Level).c_str());
  if (auto* gauge = dynamic_cast<CGaugeBar*>(content_->getChildByTag(eTag_FriendGauge))) {
    // The gauge takes a percentage, so grade 7 fills it to 70.
    gauge->initGauage(rows::FriendshipGrade(lender.FriendshipPoints) * 10.0f);
  }
  // The end time itself already counts as usable: with an end of 1000 the row opens at 1000, the
  // same boundary UpdateTimmer uses.
  setUsable(ServerNow() >= lender.MainUnitUsedTime);
}

void CSupportUserMenuItem::setUsable(bool usable) {
  // A usable card from someone who is not a friend shows neither background, just the ready text.
  const bool friendship = supportCard_ && supportCard_->IsFriend() && usable;
  rows::ShowChild(content_, eTag_FriendBack, friendship);
  rows::ShowChild(content_, eTag_FriendGauge, friendship);
  rows::ShowChild(content_, eTag_CoolBack, !usable);
  if (!supportCard_) {
    rows::SetText(content_, eTag_CoolLabel, "");
  } else if (const int64_t left = SaturatedDifference(supportCard_->GetFriendInfo().MainUnitUsedTime, ServerNow()); left > 0) {
    rows::SetText(content_, eTag_CoolLabel, CMacro::Time2String(left), kCoolingColor);
  } else {
    rows::SetText(content_, eTag_CoolLabel, rows::UiText(kTextReady), kReadyColor);
  }
  setEnabled(usable);
}

void CSupportUserMenuItem::UpdateTimmer(int64_t serverNow) {
  // An enabled row has finished cooling, so it is skipped; the setUsable(true) below therefore
  // runs once per cool-down and not on every call.
  if (isEnabled() || !supportCard_) return;
  const int64_t end = supportCard_->GetFriendInfo().MainUnitUsedTime;
  if (end <= serverNow) {
    setUsable(true);
  } else {
    rows::SetText(content_, eTag_CoolLabel, CMacro::Time2String(end - serverNow));
  }
}
