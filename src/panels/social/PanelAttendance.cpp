/*
 * Fills a board with one slot per day, marks the days already counted and can play the stamp on
 * the latest one. SetBeginnerAttendance picks the board node and rebuilds it from the player's
 * attendance data; RunAttendanceAni has to come after it, because it looks up a slot built there.
 * Closing depends on started_, which RunAttendanceAni sets: a started panel resumes the base
 * camp's entry sequence, the others open what comes next.
 */
#include "panels/social/PanelAttendance.h"

#include <cstring>
#include <iterator>
#include <string>

#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/MenuItemSprite.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/shop/ItemTexts.h"
#include "panels/social/StampBoard.h"
#include "panels/social/StampEventOpening.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kBeginnerTitle = 12302, kRegularTitle = 12300, kBeginnerText = 12303, kRegularText = 12301;  // system
constexpr const char* kBeginnerSlot = "image_basecamp_ui_main_panel_attendance_special_slot_normal";
constexpr const char* kRegularSlot = "image_basecamp_ui_main_panel_attendance_slot_normal";

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

void LogWarn(const std::string& text) { engine::platformLog(engine::LogPriority::Warn, "CPanelAttendance", text); }

}  // namespace

CPanelAttendance* CPanelAttendance::create(CSceneBase* scene, bool beginner) {
  auto* panel = new CPanelAttendance;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, beginner));
}

bool CPanelAttendance::initWithSceneBase(CSceneBase* scene, bool beginner) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  SetBeginnerAttendance(beginner);
  return true;
}

void CPanelAttendance::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelAttendance::OnClose));
}

void CPanelAttendance::SetBeginnerAttendance(bool beginner) {
  beginner_ = beginner;
  const int board = beginner ? eBeginnerBoard : eRegularBoard;
  CMacro::SelectComboItem(this, board);
  // board_ has to be set before the two init calls, which do nothing without it. The menu is
  // emptied first so that a second call does not leave two sets of slots under the same tags.
  board_ = getChildByTag(board);
  if (auto* menu = board_ ? board_->getChildByTag(eMenu) : nullptr) menu->removeAllChildren();
  initAttendanceList();
  initAttendDay();
}

uint8_t CPanelAttendance::Days() const {
  const uint8_t* counts = User().detail.Attendance;
  return beginner_ ? counts[_sUserDetailInfo::kAttendance10Count] : counts[_sUserDetailInfo::kAttendance28Count];
}

// Item ids run on from the base, one per day: beginner slot 10 is 10201 + 10 - 1 = 10210, and slot
// 28 of regular set 1 is 10101 + 28 - 1 = 10128.
const _sItemData* CPanelAttendance::RewardOfSlot(int n) const {
  uint16_t base = kBeginnerBase;
  if (!beginner_) {
    const uint8_t set = User().detail.Attendance[_sUserDetailInfo::kAttendance28RewardSet];
    if (set >= std::size(kRegularBases)) return nullptr;
    base = kRegularBases[set];
  }
  const _sItemData* item =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(static_cast<uint16_t>(base + n - 1));
  return item && item->kind != 0 ? item : nullptr;
}

void CPanelAttendance::initAttendanceList() {
  engine::Node* menu = board_ ? board_->getChildByTag(eMenu) : nullptr;
  if (menu == nullptr) return;
  const int days = beginner_ ? kBeginnerDays : kRegularDays;
  rows::LoadSheets({"ui/image/basecamp/ui/main/panel.plist", "ui/image/common/icon/icon.plist",
                    "ui/image/basecamp/ui/shop/itemicon.plist"});
  if (!beginner_ && User().detail.Attendance[_sUserDetailInfo::kAttendance28RewardSet] >= std::size(kRegularBases)) {
    LogWarn("regular board index out of range: empty slots");
  }
  for (int n = 1; n <= days; ++n) {
    engine::Node* slot = stamp_board::AddSlot(menu, n, beginner_ ? kBeginnerSlot : kRegularSlot);
    const _sItemData* item = slot ? RewardOfSlot(n) : nullptr;
    // A slot without a reward stays in the grid but gets no label, icon or marks, so the later
    // days keep their places.
    if (item == nullptr) continue;
    rows::AddLabel(slot, eDayLabel, std::to_string(n), {20, 80}, {24, rows::rgb(218, 216, 204)});
    rows::AddSprite(slot, eIcon, stamp_board::RewardIconFrame(*item).c_str(), {50, 50});
    rows::AddLabel(slot, eAmountLabel, ItemAmountText(*item, eAmountStyle::Board), {50, 15}, {24, rows::rgb(255, 255, 255)});
    stamp_board::AddMarks(slot, true);
  }
  // Each pair of numbers multiplies to its board's days: 5 x 2 = 10 and 7 x 4 = 28.
  if (auto* scroll = dynamic_cast<CCScrollMenu*>(menu)) scroll->setAlign(eItemAllign_Vertical, beginner_ ? 5 : 7, beginner_ ? 2 : 4, 6);
  // strnlen stops at the size of the array, so a name that fills it without a terminator is still
  // read within bounds.
  const std::string name(User().basic.Profile.Name, strnlen(User().basic.Profile.Name, sizeof User().basic.Profile.Name));
  SetLabelAt(board_, {eTitle}, FormatSystemText(beginner_ ? kBeginnerTitle : kRegularTitle, {name}));
  SetLabelAt(board_, {eText}, SystemText(beginner_ ? kBeginnerText : kRegularText));
}

void CPanelAttendance::initAttendDay() {
  engine::Node* menu = board_ ? board_->getChildByTag(eMenu) : nullptr;
  if (menu == nullptr) return;
  for (int n = 1; n <= Days(); ++n) {
    // Slots are tagged with their day; a count beyond the board's last day finds no slot and is
    // skipped.
    if (engine::Node* slot = menu->getChildByTag(n)) stamp_board::ShowCollected(slot);
  }
}

void CPanelAttendance::RunAttendanceAni() {
  // Set before any early return, so closing continues the entry sequence even when no stamp can be
  // shown.
  started_ = true;
  const int day = Days();
  // Day 0 looks up the reward of slot 1, but the slot below is then null, so the method still
  // returns without a stamp.
  const _sItemData* item = RewardOfSlot(day == 0 ? 1 : day);
  engine::Node* menu = board_ ? board_->getChildByTag(eMenu) : nullptr;
  engine::Node* slot = menu && day > 0 ? menu->getChildByTag(day) : nullptr;
  // Without today's reward or slot no stamp runs, and the board stays closable.
  if (item == nullptr || slot == nullptr) return;
  animating_ = true;
  const stamp_board::ShownReward reward{stamp_board::RewardIconFrame(*item), ItemAmountText(*item, eAmountStyle::Board)};
  // The closing function holds a plain pointer to this panel; keyBackClicked refuses to close
  // while animating_ is set, which keeps the back key from removing the panel before the stamp
  // ends.
  stamp_board::RunStamp(GetSceneBase(), slot, &reward, [this] { EndAttendanceAni(); });
}

void CPanelAttendance::EndAttendanceAni() {
  if (CSceneBase* scene = GetSceneBase()) scene->removeChildByTag(stamp_board::kModalTag);
  animating_ = false;
}

void CPanelAttendance::keyBackClicked() {
  CSceneBase* scene = GetSceneBase();
  if (started_) {
    if (animating_) return;
    CUserInfoMgr& user = User();
    auto* camp = dynamic_cast<CBaseCampScene*>(scene);
    const engine::RefPtr<CPanelBase> keep(this);
    Close();
    // One flag is handled per close, attendanceB first: with both set, this close continues at
    // step 2 and leaves attendanceA standing.
    if (user.attendanceB) {
      user.attendanceB = false;
      if (camp) camp->ContinueEnterFSM(2);
    } else if (user.attendanceA) {
      user.attendanceA = false;
      if (camp) camp->ContinueEnterFSM(3);
    }
    return;
  }
  // The panel is held past Close because beginner_ is still read afterwards; the scene was fetched
  // beforehand for the same reason.
  const engine::RefPtr<CPanelBase> keep(this);
  Close();
  if (scene == nullptr) return;
  if (beginner_) {
    // The regular board is made without RunAttendanceAni, so closing it takes this same path and
    // goes on to the stamp event.
    if (CPanelAttendance* regular = create(scene, false)) scene->addChild(regular, 0, kTag);
    return;
  }
  OpenRunningStampEvent(scene);
}
