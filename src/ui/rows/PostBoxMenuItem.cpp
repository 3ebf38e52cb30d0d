/*
 * Builds one mail row from a copied mail record and the item table. Init lays out the item, two
 * texts, the take button and an empty time label, then setTimeLabel finds that label by its tag
 * and fills it from the mail's state and expiry against the server clock. An unknown item only
 * drops its icon and amount; the rest of the row is still built.
 */
#include "ui/rows/PostBoxMenuItem.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "data/tables/ShopRecords.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "ui/rows/ItemIcon.h"

namespace {

enum eTag { eTag_Time = 1100, eTag_ButtonMenu = 1200 };

constexpr unsigned short kTextFixedTime = 12705;
constexpr unsigned short kTextLastMinutes = 12704;
constexpr unsigned short kTextTimeLeft = 123;
// Bases for numbered texts: the record's kind is added to them, so TitleKind 2 shows text 922 and
// SenderKind 3 shows text 903.
constexpr unsigned short kTextSenderBase = 920;
constexpr unsigned short kTextMessageBase = 900;
constexpr _tagRGBA kTimeColor = rows::rgb(226, 232, 234);

// Reads at most size bytes, so a fixed-size record field that is filled to its last byte without a
// terminator is not read past its end.
std::string bounded(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

CPostBoxMenuItem* CPostBoxMenuItem::create(const Net::Guid& postId, const _sPostInfo& post,
                                           engine::Ref* target, engine::MenuHandler handler) {
  auto* row = new CPostBoxMenuItem;
  return engine::finishCreate(row, row->Init(postId, post, target, handler));
}

bool CPostBoxMenuItem::Init(const Net::Guid& postId, const _sPostInfo& post, engine::Ref* target,
                            engine::MenuHandler handler) {
  // Copied before anything else, because the layout below and setTimeLabel read the members and
  // not the parameter.
  post_ = post;
  postId_ = postId;
  rows::LoadSheets({"ui/image/basecamp/ui/main/panel.plist"});
  if (!initRow(670, 106)) return false;
  const CDataFileLoader& data = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  const _sItemData* item = data.GetItemData(post_.ItemID);

  rows::AddSprite(this, 0, "image_basecamp_ui_main_panel_postbox_list_bg.png", {50, 50});
  if (item) {
    rows::AddSprite(this, 0, ItemIconFrame(*item).c_str(), {8.7f, 55});
    long long amount = item->amount;
    // These two kinds show a length in whole days instead of an amount: 604800 seconds give 7, and
    // a partial day is dropped.
    if (item->kind == 10 || item->kind == 11) {
      amount = item->durationSeconds / 86400;
    } else if (item->kind == 12) {
      amount = item->CountedAmount();
    }
    rows::AddLabel(this, 0, std::to_string(amount), {8.7f, 14}, {24, rows::rgb(226, 232, 234)});
  }
  std::string sender;
  // The Title fields feed this first text and the Sender fields the message below. Kind 0 means
  // the text is in the record itself, and 1 means the enclosed item's name, which is empty if the
  // item or its name is unknown.
  if (post_.TitleKind == 0) {
    sender = bounded(post_.Title, sizeof post_.Title);
  } else if (post_.TitleKind == 1) {
    const char* name = item ? data.GetItemName(post_.ItemID) : nullptr;
    sender = name ? name : "";
  } else {
    sender = rows::UiText(uint16_t(kTextSenderBase + post_.TitleKind));
  }
  const rows::LabelStyle left{24, rows::rgb(235, 255, 164), engine::TextHAlignment::Left};
  rows::AddLabel(this, 0, sender, {20.5f, 74.5f, 0, 50}, left);
  rows::AddLabel(this, 0, rows::UiText(12702), {19.2f, 48, 0, 50},
                 {16, rows::rgb(128, 128, 128), engine::TextHAlignment::Left});
  const std::string message = post_.SenderKind == 0
                                  ? bounded(post_.Sender, sizeof post_.Sender)
                                  : rows::UiText(uint16_t(kTextMessageBase + post_.SenderKind));
  rows::AddLabel(this, 0, message, {20.5f, 25, 0, 50},
                 {22, rows::rgb(255, 255, 255), engine::TextHAlignment::Left});
  addButtonMenu(this, eTag_ButtonMenu, {68.8f, 30}, 202, 68, 0,
                "image_basecamp_ui_main_panel_btn_postbox_take", target, handler);
  rows::AddLabel(this, 0, rows::UiText(12703), {69.2f, 18, 0, 50},
                 {18, rows::rgb(235, 235, 235), engine::TextHAlignment::Left});
  // Created empty under its tag, and it has to exist before setTimeLabel runs, since that method
  // reaches it only through the tag.
  rows::AddLabel(this, eTag_Time, "", {98.5f, 19, 100, 50},
                 {20, kTimeColor, engine::TextHAlignment::Right});
  setTimeLabel();
  return true;
}

// State 1 replaces the countdown with a fixed text, whatever the expiry says. Otherwise the time
// is cut to hours and minutes: 3725 seconds show as 1 and 2, with the last 5 seconds dropped.
void CPostBoxMenuItem::setTimeLabel() {
  if (post_.State == 1) {
    rows::SetText(this, eTag_Time, rows::UiText(kTextFixedTime), rows::rgb(252, 205, 18));
    return;
  }
  // A post past its expiry (the list not yet refreshed) shows as about to go, not a negative time.
  const int64_t remaining = std::max<int64_t>(0, SaturatedDifference(post_.ExpiryTime, ServerNow()));
  const int64_t hours = remaining / 3600;
  const int64_t minutes = remaining / 60 % 60;
  _tagRGBA color = kTimeColor;
  if (hours == 0) {
    // Under five minutes a text without numbers is shown. A mail already past its expiry lands
    // here too, since its remaining time was raised to 0.
    if (minutes < 5) {
      rows::SetText(this, eTag_Time, rows::UiText(kTextLastMinutes), rows::rgb(255, 10, 0));
      return;
    }
    if (minutes > 5) color = rows::rgb(150, 255, 0);
  }
  rows::SetText(this, eTag_Time, FormatText(rows::UiText(kTextTimeLeft).c_str(), {hours, minutes}), color);
}
