/*
 * Builds a growth fund row for one of six steps, with a title, a condition, the reward amount, a
 * receive button and an overlay for a reward already taken. The step picks the reward item, whose
 * amount feeds both the condition text and the plate, and the title text. Creation fails for a
 * step outside the table or an item without data. SetRewardStatus later finds the button and the
 * overlay by tag and switches them.
 */
#include "ui/rows/GrowthFundMenuItem.h"

#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "data/tables/ShopRecords.h"
#include "engine/MenuItem.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"

// Indexed by step: step 2 rewards item 758. The table's size is also the limit that Init checks
// steps against.
const std::array<uint32_t, 6> GROWTH_FUND_REWARD_ITEMS = {756, 757, 758, 759, 760, 761};

namespace {

enum eTag { eTag_Overlay = 1000, eTag_ButtonMenu = 1100, eTag_Button = 1110 };

// The step is added to this id, so steps 0 to 5 use 13302 to 13307, right up to the condition text
// at 13308. A seventh step would run into it.
constexpr unsigned short kTextTitleBase = 13302;
constexpr unsigned short kTextConditionStep1 = 13309;
constexpr unsigned short kTextCondition = 13308;
constexpr _tagRGBA kWhite = rows::rgb(255, 255, 255);

engine::Scale9Sprite* addNine(engine::Node* parent, int tag, const char* frame, const rows::Place& at,
                              float width, float height) {
  engine::Scale9Sprite* nine = CUIGenerator::CreateScale9Sprite(parent, tag, at.x, at.y, width, height,
                                                                at.anchorX, at.anchorY, frame);
  if (nine) parent->addChild(nine, 0, tag);
  return nine;
}

}  // namespace

CGrowthFundMenuItem* CGrowthFundMenuItem::create(uint8_t step, engine::Ref* target,
                                                 engine::MenuHandler handler) {
  auto* row = new CGrowthFundMenuItem;
  return engine::finishCreate(row, row->Init(step, target, handler));
}

bool CGrowthFundMenuItem::Init(uint8_t step, engine::Ref* target, engine::MenuHandler handler) {
  // Comes first because the step indexes the reward table further down.
  if (step >= GROWTH_FUND_REWARD_ITEMS.size()) return false;
  step_ = step;
  rows::LoadSheets({"ui/image/basecamp/ui/main/panel.plist", "ui/image/common/panel/stretchable.plist",
                    "ui/image/common/icon/icon.plist", "ui/image/common/panel/popup.plist"});
  engine::Scale9Sprite* background = CUIGenerator::CreateScale9Sprite(
      nullptr, 0, 50, 50, 500, 100, 50, 50, "image_common_panel_stretchable_ninegrid_06.png");
  // The same sprite serves the three button states, so the row looks alike in each. It gets no
  // target or handler; those go to the receive button instead.
  if (!background || !initWithNormalSprite(background, background, background, nullptr, nullptr)) {
    return false;
  }
  const _sItemData* item = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(
      uint16_t(GROWTH_FUND_REWARD_ITEMS[step]));
  if (!item) return false;

  addNine(background, 0, "image_common_panel_stretchable_ninegrid_07.png", {50, 50}, 492, 92);
  addNine(background, 0, "image_common_panel_stretchable_ninegrid_08.png", {50, 50}, 488, 84);
  addNine(background, 0, "image_common_panel_stretchable_ninegrid_09.png", {1.5f, 90, 0, 100}, 276, 38);
  rows::AddLabel(background, 0, rows::UiText(uint16_t(kTextTitleBase + step)), {28, 72},
                 {20, rows::rgb(255, 209, 48)});
  // Step 1 has its own condition text, and its layout below differs to match.
  const std::string condition = rows::UiText(step == 1 ? kTextConditionStep1 : kTextCondition);
  rows::AddLabel(background, 0, FormatText(condition.c_str(), {item->amount}), {28, 32}, {20, kWhite});
  if (step == 1) {
    if (engine::Sprite* grade = rows::AddSprite(background, 0, "image_common_icon_icon_grade_7.png", {63.5f, 70})) {
      grade->setScale(0.6f);
    }
  }
  // In step 1 the grade icon takes the upper place, so the gold icon moves down and shrinks from
  // 0.8 to 0.6.
  const rows::Place goldAt = step == 1 ? rows::Place{68, 53} : rows::Place{65.7f, 56.5f};
  if (engine::Sprite* gold = rows::AddSprite(background, 0, "image_common_icon_icon_gold.png", goldAt)) {
    gold->setScale(step == 1 ? 0.6f : 0.8f);
  }
  if (engine::Sprite* plate = rows::AddSprite(background, 0, "image_common_panel_popup_bg_text_01.png", {65.7f, 23})) {
    plate->setScale(0.6f);
    // The amount is a child of the plate, so it shrinks with it: size 18 at scale 0.6 appears as
    // about 10.8.
    rows::AddLabel(plate, 0, std::to_string(item->amount), {50, 50}, {18, kWhite});
  }
  if (CCScrollMenu* menu = addButtonMenu(this, eTag_ButtonMenu, {99, 50, 100, 50}, 130, 60, eTag_Button,
                                         "image_basecamp_ui_main_panel_btn_daily_recieve", target, handler)) {
    // A menu may ignore its anchor when placed; turning that off lets the right-middle anchor set
    // below take effect, which pins the button to the row's right side.
    menu->ignoreAnchorPointForPosition(false);
    menu->setAnchorPoint({1, 0.5f});
  }
  // Added to the row and not to the background, since SetRewardStatus looks for it among the row's
  // own children. It stays hidden until status 2.
  if (engine::Scale9Sprite* overlay = addNine(this, eTag_Overlay, "image_common_panel_stretchable_ninegrid_10.png",
                                              {50, 50}, 488, 84)) {
    overlay->setVisible(false);
    rows::AddSprite(overlay, 0, "image_basecamp_ui_main_panel_reward_complete.png", {50, 50});
  }
  return true;
}

void CGrowthFundMenuItem::SetRewardStatus(uint8_t status) {
  CCScrollMenu* menu = GetButtonMenu();
  auto* button = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(eTag_Button)) : nullptr;
  engine::Node* overlay = getChildByTag(eTag_Overlay);
  // A status above 2, or a missing button or overlay, leaves the row as it was.
  if (!button || !overlay || status > 2) return;
  // Status 0 disables the button without the overlay, 1 enables the button, and 2 disables it and
  // shows the overlay.
  button->setEnabled(status == 1);
  overlay->setVisible(status == 2);
}
