/*
 * Builds and refreshes the list row of one achievement. Init creates the children with placeholder
 * content, and RefreshInfoData finds them again by tag and fills them from the achievement record
 * and the player's progress. step_ starts as the number of steps already rewarded, which as a
 * zero-based index points at the next step to earn. ChangeNextAchievement reads that count again
 * and refreshes the row.
 */
#include "ui/rows/AchievementMenuItem.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "data/DataFileMgr.h"
#include "data/DataType.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "data/tables/ShopRecords.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"
#include "ui/rows/ItemIcon.h"

namespace {

// Some of these hang deeper than the row: 102 on the gauge, 105 on the amount plate, 107 in the
// button menu and 108 on the button, so a lookup has to start from that parent.
enum eTag {
  eTag_Title = 100,
  eTag_Gauge = 101,
  eTag_GaugeText = 102,
  eTag_RewardIcon = 103,
  eTag_AmountPlate = 104,
  eTag_Amount = 105,
  eTag_ButtonMenu = 106,
  eTag_Button = 107,
  eTag_Stamp = 108,
};

constexpr uint8_t kPlayTimeAchievement = 3;  // counted in seconds, shown in hours
constexpr uint8_t kLevelAchievement = 54;    // a one-time achievement counted by the player's level
constexpr unsigned short kTextHours = 11221;
constexpr _tagRGBA kWhite = rows::rgb(255, 255, 255);

const CDataFileLoader& data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// Building a std::string from a null pointer is undefined, so a missing name or description
// becomes empty text.
std::string nonNull(const char* text) { return text ? text : ""; }

}  // namespace

CAchievementMenuItem* CAchievementMenuItem::create(uint8_t id, engine::Ref* target,
                                                   engine::MenuHandler handler) {
  auto* row = new CAchievementMenuItem;
  return engine::finishCreate(row, row->Init(id, target, handler));
}

uint8_t CAchievementMenuItem::playerStep() const {
  const _sUserAchievementInfo& info = singleton<CUserInfoMgr>::InstancePtr()->achievement;
  return id_ < std::size(info.Nodes) ? info.Nodes[id_].RewardedSteps : 0;
}

bool CAchievementMenuItem::Init(uint8_t id, engine::Ref* target, engine::MenuHandler handler) {
  rows::LoadSheets({"ui/image/basecamp/building/headquters.plist", "ui/image/common/icon/icon.plist"});
  id_ = id;
  step_ = playerStep();
  const char* background = "image_basecamp_building_headquters_achievement_list_bg.png";
  engine::Sprite* look = rows::FrameSprite(background);
  if (!look || !initWithNormalSprite(look, look, look, nullptr, nullptr)) return false;
  setEnabled(false);
  if (engine::LabelTTF* title = rows::AddLabel(this, eTag_Title, "", {1.5f, 90, 0, 100},
                                               {26, rows::rgb(243, 195, 80), engine::TextHAlignment::Left})) {
    title->setDimensions({690, 0});
  }
  if (CGaugeBar* gauge = CUIGenerator::CreateGaugeBar(this, eTag_Gauge, 0.5f, 5, 0, 0, 0, 0,
                                                      "image_common_gauge_gauge_achv", false)) {
    gauge->initGauage(0);
    addChild(gauge, 0, eTag_Gauge);
    rows::AddLabel(gauge, eTag_GaugeText, "", {50, 50}, {26, kWhite});
  }
  if (engine::Sprite* icon = rows::AddSprite(this, eTag_RewardIcon, "image_common_icon_icon_credit.png", {78.5f, 50})) {
    icon->setScale(0.8f);
  }
  if (engine::Sprite* plate = rows::AddSprite(this, eTag_AmountPlate,
                                              "image_basecamp_building_headquters_achievement_number_bg.png",
                                              {78.5f, 5, 50, 0})) {
    rows::AddLabel(plate, eTag_Amount, "", {50, 50}, {26, kWhite});
  }
  addButtonMenu(this, eTag_ButtonMenu, {85, 7, 0, 0}, 142, 68, eTag_Button,
                "image_basecamp_building_headquters_achievement_reward_receive", target, handler);
  // Has to follow the creation of the children, which it looks up by tag. A missing record does
  // not fail Init.
  RefreshInfoData();
  return true;
}

int CAchievementMenuItem::RefreshInfoData() {
  const _sUserAchievementInfo& info = singleton<CUserInfoMgr>::InstancePtr()->achievement;
  uint32_t progress = id_ < std::size(info.Nodes) ? info.Nodes[id_].Progress : 0;
  const auto* record = static_cast<const _sAchievementData*>(data().GetDataDeposit().GetData(id_, eDataType_Achievement));
  if (!record) return 0;
  bool allDone = false;
  // lastStep is the index of the final step. With lastStep 2, a player rewarded for 3 steps has
  // step_ 3, so the row goes back to 2 and shows the final step as done.
  if (record->lastStep < step_) {
    step_ = uint8_t(step_ - 1);
    allDone = true;
  }
  // A step past the table's 15 entries reads the last one.
  const _sAchievementStep& entry = record->steps[std::min<size_t>(step_, std::size(record->steps) - 1)];
  uint32_t goal = entry.goal;
  rows::SetText(this, eTag_Title, nonNull(data().GetAchievementName(id_, step_)) + " - " +
                                      nonNull(data().GetAchievementDescription(id_, step_)));
  // For kind 0 the level achievement measures the player's level against the table's goal, while
  // the others count towards a goal of 1. When all steps are done, progress is set equal to the
  // goal, so the gauge is exactly full.
  if (record->progressKind == 0) {
    if (id_ == kLevelAchievement) {
      progress = allDone ? goal : singleton<CUserInfoMgr>::InstancePtr()->basic.Profile.Level;
    } else {
      goal = 1;
      if (allDone) progress = 1;
    }
  }
  if (auto* gauge = dynamic_cast<CGaugeBar*>(getChildByTag(eTag_Gauge))) {
    // A goal of 0 counts as reached: a full gauge rather than a division by zero.
    gauge->initGauage(goal == 0 ? 100.0f : float(double(progress) / goal * 100));
    std::string text;
    if (id_ == kPlayTimeAchievement) {
      // Whole hours, rounded down: 5400 seconds shows as 1, while the test for the reward below
      // still compares seconds.
      text = FormatText(rows::UiText(kTextHours).c_str(), {progress / 3600, goal / 3600});
    } else {
      // Two 32-bit numbers of up to 10 digits, three other characters and the terminator need at
      // most 24 bytes.
      char numbers[40];
      std::snprintf(numbers, sizeof numbers, "(%u/%u)", progress, goal);
      text = numbers;
    }
    rows::SetText(gauge, eTag_GaugeText, text);
  }
  if (const _sItemData* item = data().GetItemData(entry.rewardItem)) {
    rows::SetFrame(this, eTag_RewardIcon, ItemIconFrame(*item).c_str());
    if (engine::Node* plate = getChildByTag(eTag_AmountPlate)) rows::SetText(plate, eTag_Amount, std::to_string(item->amount));
  }
  CCScrollMenu* menu = GetButtonMenu();
  auto* button = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(eTag_Button)) : nullptr;
  // The finished case is excluded because progress can be at or above the goal there too, and the
  // final reward would be offered again.
  if (!allDone && progress >= goal) {
    rewardState_ = eReward_Ready;
    if (button) button->setEnabled(true);
    return 1;
  }
  rewardState_ = eReward_NotYet;
  if (button) button->setEnabled(false);
  if (allDone) {
    if (button && !button->getChildByTag(eTag_Stamp)) {
      rows::AddSprite(button, eTag_Stamp, "image_basecamp_building_headquters_achievement_reward_complete.png",
                      {50, 50});
    }
    rewardState_ = eReward_AllDone;
  }
  return 1;
}

void CAchievementMenuItem::ChangeNextAchievement() {
  // Nothing is counted up here, so the player state must already include the granted reward, or
  // the same step is shown again.
  step_ = playerStep();
  RefreshInfoData();
}
