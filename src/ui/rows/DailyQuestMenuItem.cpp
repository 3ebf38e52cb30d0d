/*
 * Lays out one daily quest as a row and decides when its receive button can be pressed. Creation
 * copies the quest's id and progress, looks up the quest record and its reward item, and builds
 * the texts, icon, button and stamp from them. SetIsReceiveReward then sets the stamp and the
 * button, so it should follow creation. When the button menu is shown, onButtonMenuShown sets the
 * button again from the stored progress, goal and received flag.
 */
#include "ui/rows/DailyQuestMenuItem.h"

#include <cstdio>
#include <string>

#include "data/DataFileMgr.h"
#include "data/DataType.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/ItemIcon.h"

namespace {

enum eTag { eTag_ButtonMenu = 1000, eTag_Stamp = 1100 };

// Building a std::string from a null pointer is undefined, so a missing text becomes an empty one.
std::string nonNull(const char* text) { return text ? text : ""; }

// Timed goods count in days; everything else by the 32-bit amount.
uint32_t rewardAmount(const _sItemData& item) {
  // The division drops part days: 259200 seconds gives 3, 100000 gives 1.
  return item.kind == 10 || item.kind == 11 ? item.durationSeconds / 86400 : item.amount;
}

}  // namespace

CDailyQuestMenuItem* CDailyQuestMenuItem::create(const _sUserDailyQuestNode& quest,
                                                 engine::Ref* target, engine::MenuHandler handler) {
  auto* row = new CDailyQuestMenuItem;
  return engine::finishCreate(row, row->InitWithDailyQuestNode(quest, target, handler));
}

bool CDailyQuestMenuItem::InitWithDailyQuestNode(const _sUserDailyQuestNode& quest,
                                                 engine::Ref* target, engine::MenuHandler handler) {
  if (!initRow(700, 100)) return false;
  questId_ = quest.QuestID;
  progress_ = quest.Progress;
  rows::LoadSheets({"ui/image/basecamp/ui/main/panel.plist", "ui/image/common/panel/popup.plist"});
  const CDataFileLoader& data = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  // Quest ids start at 1 and table positions at 0, so quest 5 reads position 4. Id 0 wraps to the
  // largest unsigned value, hence the separate check for 0 below.
  const auto* record = static_cast<const _sDailyQuestData*>(
      data.GetDataDeposit().GetData(unsigned(questId_) - 1, eDataType_DailyQuest));
  hasRecord_ = record != nullptr && questId_ != 0;
  goal_ = hasRecord_ ? record->goal : 0;
  const _sItemData* item = hasRecord_ ? data.GetItemData(record->rewardItem) : nullptr;

  rows::AddSprite(this, 0, "image_basecamp_ui_main_panel_daily_list_bg.png", {50, 50});
  rows::AddLabel(this, 0, nonNull(data.GetDailyQuestName(questId_)), {36.5f, 73.5f},
                 {18, rows::rgb(255, 190, 16)});
  rows::AddLabel(this, 0, nonNull(data.GetDailyQuestDescription(questId_)), {36.5f, 50},
                 {18, rows::rgb(235, 235, 235)});
  if (hasRecord_) {
    char progress[32];
    std::snprintf(progress, sizeof progress, "%d/%d", progress_, goal_);
    rows::AddLabel(this, 0, progress, {36.5f, 22.7f}, {18, rows::rgb(255, 255, 255)});
  }
  // Without a quest record or a reward item, the icon, plate and amount are left out but the row
  // is still created.
  if (item) {
    rows::AddSprite(this, 0, ItemIconFrame(*item).c_str(), {76, 50});
    if (engine::Sprite* plate = rows::AddSprite(this, 0, "image_common_panel_popup_bg_text_01.png", {76, 19})) {
      plate->setScale(0.6f);
    }
    rows::AddLabel(this, 0, std::to_string(rewardAmount(*item)), {76, 19.3f}, {18, rows::rgb(255, 255, 255)});
  }
  addButtonMenu(this, eTag_ButtonMenu, {81.7f, 22}, 120, 58, 0,
                "image_basecamp_ui_main_panel_btn_daily_recieve", target, handler);
  rows::AddSprite(this, eTag_Stamp, "image_basecamp_ui_main_panel_daily_list_complete.png", {50, 50});
  return true;
}

void CDailyQuestMenuItem::SetIsReceiveReward(bool received) {
  received_ = received;
  rows::ShowChild(this, eTag_Stamp, received);
  SetRewardEnable(!received);
}

void CDailyQuestMenuItem::SetRewardEnable(bool enabled) {
  // A quest without a record keeps its button disabled whatever the caller asks for. The goal
  // isn't compared here but in onButtonMenuShown.
  if (CCScrollMenu* menu = GetButtonMenu()) menu->setEnabledAllContents(enabled && hasRecord_);
}

void CDailyQuestMenuItem::onButtonMenuShown(bool shown) {
  CCScrollMenu* menu = GetButtonMenu();
  // front() on an empty list is undefined, so an empty menu ends here.
  if (!shown || menu->getChildren().empty()) return;
  if (auto* button = dynamic_cast<engine::MenuItem*>(menu->getChildren().front())) {
    // With a goal of 5, progress 3 keeps the button disabled and progress 5 enables it until the
    // reward is received.
    button->setEnabled(hasRecord_ && progress_ >= goal_ && !received_);
  }
}
