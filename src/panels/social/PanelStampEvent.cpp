/*
 * Shows one stamp event as a board of numbered slots, marks those the player has collected and
 * plays the stamp earned today. SetStampEvent copies the event's record, builds the slots and then
 * reveals the collected marks; RunItemGetAni needs those slots, so it has to come after. Its
 * animation runs on by itself and ends in EndItemGetAni, which may open a notice. The viewed value
 * in the player state holds today's stamp number; an unknown event, a stamp with nothing to play,
 * the end of the animation and closing the panel all delete it.
 */
#include "panels/social/PanelStampEvent.h"

#include <algorithm>
#include <string>

#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/LabelAtlas.h"
#include "engine/MenuItemSprite.h"
#include "engine/RefPtr.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/shop/ItemTexts.h"
#include "panels/social/StampBoard.h"
#include "panels/social/StampEventOpening.h"
#include "platform/Macro.h"
#include "platform/RuntimeBridge.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/rows/RowParts.h"

namespace {

enum eStampKind : uint8_t { eNumber = 1, eItemReward = 2, eEventItem = 3 };
constexpr int kTitleTexts = 14000, kEventItemTexts = 15000;  // system, + art id / + event item
constexpr int kEventItemTitle = 12816;                        // UI
constexpr const char* kSlot = "image_basecamp_ui_main_panel_common_event_slot";
constexpr const char* kCover = "image_basecamp_ui_main_panel_common_event_slot_cover.png";
constexpr const char* kNumberFont = "ui/image/common/font/number/image_common_font_number_common_event.png";

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
// A record of kind 0 counts as missing, so callers have one null check for both cases.
const _sItemData* Item(uint16_t id) {
  const _sItemData* item = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(id);
  return item && item->kind != 0 ? item : nullptr;
}
// The second byte of a stamp entry is its kind (the first is not read).
uint8_t KindOf(const _sStampEventInfo::Stamp& stamp) { return stamp.Field2; }

std::string EventItemIcon(uint16_t id) { return FormatText("image_basecamp_ui_shop_eventitemicon_%04d.png", {int(id)}); }

}  // namespace

CPanelStampEvent* CPanelStampEvent::create(CSceneBase* scene, uint16_t event, bool atEntry) {
  auto* panel = new CPanelStampEvent;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, event, atEntry));
}

// Event 0 leaves event_ and board_ empty: the counts are then 0 and the slot lookups stop early
// until SetStampEvent is called.
bool CPanelStampEvent::initWithSceneBase(CSceneBase* scene, uint16_t event, bool atEntry) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  atEntry_ = atEntry;
  // The registry makes the board before its event is known (index 0: none yet).
  if (event != 0) SetStampEvent(event);
  return true;
}

void CPanelStampEvent::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelStampEvent::OnClose));
  RegisterHandler(eDetailControl, engine::menuSelector(&CPanelStampEvent::OnDetail));
}

bool CPanelStampEvent::SetStampEvent(uint16_t event) {
  index_ = event;
  const _sStampEventInfo* info = singleton<CEventInfoMgr>::InstancePtr()->GetStampEventInfoByIndex(event);
  if (info == nullptr) {
    // Shown or not, the event's stamp of today is spent: the entry sequence moves on.
    User().DeleteViewEventInfo(event);
    // With no copy held, StampCount and so TodaysStamp give 0, which keeps the other methods from
    // reading the stamps of the event shown before.
    event_.reset();
    return false;
  }
  event_ = *info;
  InitEvent();
  InitEventAttendDay();
  return true;
}

// The cap bounds the indexes into Stamps: a header that says 20 gives 14, so n - 1 ends at 13.
int CPanelStampEvent::StampCount() const {
  return event_ ? std::min<int>(event_->Header.Values[kStampCount], kMaxStamps) : 0;
}

// Compared unsigned, so a huge count is cut down before it becomes an int: 9 collected on an event
// of 7 shows 7.
int CPanelStampEvent::CollectedCount() const {
  const _sUserEventInfo* progress = User().GetMyUserEventInfoByIndex(index_);
  return progress ? int(std::min<uint32_t>(progress->Count, uint32_t(StampCount()))) : 0;
}

// A result above 0 also means that event_ is set, as StampCount is 0 without it; callers rely on
// this when they read Stamps[n - 1]. On an event of 7, a viewed value of 7 gives 7 and 8 gives 0.
int CPanelStampEvent::TodaysStamp() const {
  const unsigned today = User().GetViewEventInfo(index_);
  return today >= 1 && today <= unsigned(StampCount()) ? int(today) : 0;
}

void CPanelStampEvent::InitEvent() {
  const int count = StampCount();
  const int board = count <= 7 ? eSmallBoard : eLargeBoard;
  CMacro::SelectComboItem(this, board);
  board_ = getChildByTag(board);
  if (board_ == nullptr) return;
  // One number picks both the art and the title: 3 gives title_bg_3 and system text 14003.
  const uint16_t art = event_->Header.TitleStyle;
  SetFrameAt(board_, {eTitleArt}, FormatText("image_basecamp_ui_main_panel_common_event_title_bg_%d.png", {int(art)}));
  SetLabelAt(board_, {eTitle}, SystemText(kTitleTexts + art));
  auto* menu = dynamic_cast<CCScrollMenu*>(board_->getChildByTag(eStamps));
  if (menu == nullptr) return;
  menu->removeAllChildren();
  rows::LoadSheets({"ui/image/basecamp/ui/main/panel.plist", "ui/image/common/icon/icon.plist", "ui/image/basecamp/ui/shop/itemicon.plist",
                    "ui/image/basecamp/ui/shop/eventitemicon.plist"});
  // n counts from 1 and is the slot's tag, by which the marking and the animation find it later;
  // Stamps counts from 0.
  for (int n = 1; n <= count; ++n) {
    engine::MenuItemSprite* slot = stamp_board::AddSlot(menu, n, kSlot);
    if (slot == nullptr) continue;
    const _sStampEventInfo::Stamp& stamp = event_->Stamps[n - 1];
    switch (KindOf(stamp)) {
      case eNumber:
        // The font image has to hold its digits in order from '0' in cells of 53 by 76; 12 is
        // drawn from two of them.
        if (engine::LabelAtlas* number = engine::LabelAtlas::create(std::to_string(n), CMacro::GetAppicationFileFullPath(kNumberFont), 53, 76, '0')) {
          number->setAnchorPoint({0.5f, 0.5f});
          number->setPosition(slot->getContentSize().width / 2, slot->getContentSize().height / 2);
          slot->addChild(number);
        }
        rows::AddSprite(slot, eCover, kCover, {50, 50});
        break;
      case eItemReward:
        if (const _sItemData* item = Item(stamp.ItemID)) {
          rows::AddSprite(slot, 0, stamp_board::RewardIconFrame(*item).c_str(), {50, 50});
          rows::AddLabel(slot, eAmountLabel, ItemAmountText(*item, eAmountStyle::Board), {50, 15}, {24, rows::rgb(255, 255, 255)});
        }
        break;
      case eEventItem:
        rows::AddSprite(slot, 0, EventItemIcon(stamp.ItemID).c_str(), {50, 50});
        rows::AddSprite(slot, eCover, kCover, {50, 50});
        break;
      default: break;
    }
    stamp_board::AddMarks(slot, false);
  }
  // The two numbers multiply to at least the count: 7 gives 7 by 1, 8 gives 7 by 2 and 10 gives 5
  // by 2.
  menu->setAlign(eItemAllign_Vertical, count % 5 == 0 ? 5 : 7, count <= 7 ? 1 : 2, 6.0f);
}

void CPanelStampEvent::InitEventAttendDay() {
  engine::Node* menu = board_ ? board_->getChildByTag(eStamps) : nullptr;
  if (menu == nullptr) return;
  for (int n = 1; n <= CollectedCount(); ++n) {
    if (engine::Node* slot = menu->getChildByTag(n)) stamp_board::ShowCollected(slot);
  }
}

void CPanelStampEvent::RunItemGetAni() {
  const int n = TodaysStamp();
  const _sStampEventInfo::Stamp* stamp = n ? &event_->Stamps[n - 1] : nullptr;
  engine::Node* menu = board_ ? board_->getChildByTag(eStamps) : nullptr;
  engine::Node* slot = menu && n ? menu->getChildByTag(n) : nullptr;
  const _sItemData* item = stamp ? Item(stamp->ItemID) : nullptr;
  // The animation is what would call EndItemGetAni, so when there is nothing to play the viewed
  // value has to be deleted here.
  if (item == nullptr || slot == nullptr) {
    User().DeleteViewEventInfo(index_);
    return;
  }
  stamp_board::ShownReward reward;
  const stamp_board::ShownReward* shown = nullptr;
  if (KindOf(*stamp) == eItemReward) {
    reward = {stamp_board::RewardIconFrame(*item), ItemAmountText(*item, eAmountStyle::Board)};
    shown = &reward;
  } else if (KindOf(*stamp) == eEventItem) {
    reward = {EventItemIcon(stamp->ItemID), ""};
    shown = &reward;
  }
  stamp_board::RunStamp(GetSceneBase(), slot, shown, [this] { EndItemGetAni(); });
}

void CPanelStampEvent::EndItemGetAni() {
  if (CSceneBase* scene = GetSceneBase()) scene->removeChildByTag(stamp_board::kModalTag);
  // Read before the delete, since TodaysStamp takes its number from the viewed value that the next
  // line removes.
  const int n = TodaysStamp();
  User().DeleteViewEventInfo(index_);
  if (n == 0 || KindOf(event_->Stamps[n - 1]) != eEventItem) return;
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kEventItemTitle),
            SystemText(kEventItemTexts + event_->Stamps[n - 1].ItemID), nullptr, 0, nullptr);
}

void CPanelStampEvent::OnDetail(engine::Ref*) {
  singleton<CRuntimeBridge>::InstancePtr()->OpenNaverCafe(
      eNaverCafeTap_Event, singleton<CSettingInfoMgr>::InstancePtr()->settings.languageIndex);
}

void CPanelStampEvent::keyBackClicked() {
  auto* camp = dynamic_cast<CBaseCampScene*>(GetSceneBase());
  const bool continueEntry = event_ && event_->Header.Values[kStampAtEntry] == 1;
  // Closed before its stamp ended: today's stamp is spent all the same, and its modal goes.
  if (CSceneBase* scene = GetSceneBase()) scene->removeChildByTag(stamp_board::kModalTag);
  User().DeleteViewEventInfo(index_);
  // Holds a reference so that the panel outlives Close until this method returns.
  const engine::RefPtr<CPanelBase> keep(this);
  Close();
  // Runs last, with the panel already closed; on a scene that is not the base camp there is no
  // sequence to go on with.
  if (continueEntry && camp) camp->ContinueEnterFSM(3);
}
