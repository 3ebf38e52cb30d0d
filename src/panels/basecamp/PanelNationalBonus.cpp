/*
 * Up to four bonus entries are shown as flag buttons, with picture, title and description of the
 * selected one. ShowBonusList stores the entries, has makeView rebuild the buttons and then
 * selects the first; a later press goes straight to SelectView. Each entry is one number that
 * holds both nation and level, and 0 marks an unused place. The first entry also decides whether
 * there is any bonus at all, so callers fill the list from the front.
 */
#include "panels/basecamp/PanelNationalBonus.h"

#include <algorithm>
#include <cstdio>

#include "battle/NationalBonusCalculator.h"
#include "data/DataFileMgr.h"
#include "data/DataType.h"
#include "data/Singleton.h"
#include "data/tables/BattleRecords.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/Macro.h"

namespace {

constexpr int kFlags = 1100, kPicture = 1200, kTitle = 1300, kDescription = 1400, kFlagSprite = 1;
constexpr int kNoBonusTitle = 20105, kTitleFormat = 20104;  // UI texts
constexpr int kNationNames = 2000;                          // system texts, + nation
constexpr uint16_t kNoBonus = CNationalBunusCalculator::kNoNation;

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// A format with a single number leaves b unused, which printf-style functions allow for surplus
// arguments.
std::string Frame(const char* format, unsigned a, unsigned b = 0) {
  char frame[64];
  std::snprintf(frame, sizeof frame, format, a, b);
  return frame;
}

std::string Description(uint16_t nation, uint16_t level) {
  // A missing description comes back as null and is turned into an empty string, since std::string
  // can't be built from null. The symbols are then corrected in this copy and not in the table's
  // text.
  const char* text = Data().GetNationalBonusLevelDescription(nation, level);
  std::string description = text ? text : "";
  CMacro::XmlStringSymbolCorrect(description);
  return description;
}

// Nation 3 at level 2 gives image_battle_ui_oob_nb_03_2.png: the nation is padded to two digits,
// the level is not.
void ShowPicture(engine::Node* root, uint16_t nation, uint16_t level) {
  SetFrameAt(root, {kPicture}, Frame("image_battle_ui_oob_nb_%02u_%u.png", nation, level));
  if (engine::Node* picture = root ? root->getChildByTag(kPicture) : nullptr) picture->setVisible(true);
}

}  // namespace

CPanelNationalBonus* CPanelNationalBonus::create(CSceneBase* scene, const std::vector<uint32_t>& entries) {
  auto* panel = new CPanelNationalBonus;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, entries));
}

bool CPanelNationalBonus::initWithSceneBase(CSceneBase* scene, const std::vector<uint32_t>& entries) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  // Has to be set before ShowBonusList, because makeView and SelectView reach their nodes through
  // root_.
  root_ = getChildByTag(1000);
  ShowBonusList(entries);
  return true;
}

void CPanelNationalBonus::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelNationalBonus::OnClickConfirm));
  RegisterHandler(2, engine::menuSelector(&CPanelNationalBonus::OnClickClose));
  RegisterHandler(3, engine::menuSelector(&CPanelNationalBonus::OnClickNation));
}

void CPanelNationalBonus::Reset() { std::fill(std::begin(entries_), std::end(entries_), 0u); }

void CPanelNationalBonus::ShowBonusList(const std::vector<uint32_t>& entries) {
  Reset();
  // Six entries are cut to the first four; with two, the last two places keep the zeros from
  // Reset, so nothing remains of an earlier list.
  std::copy_n(entries.begin(), std::min<size_t>(entries.size(), kShown), entries_);
  makeView();
  // Without a first entry this returns at once, and the "no bonus" view set by makeView stays.
  SelectView(0);
}

void CPanelNationalBonus::makeView() {
  engine::SpriteFrameCache::instance().addSpriteFramesWithFile("ui/image/common/flag/button.plist");
  engine::Node* flags = root_ ? root_->getChildByTag(kFlags) : nullptr;
  for (int tag = 1; tag <= kShown; ++tag) {
    auto* button = dynamic_cast<engine::MenuItem*>(flags ? flags->getChildByTag(tag) : nullptr);
    if (button == nullptr) continue;
    const uint32_t entry = entries_[tag - 1];
    button->setEnabled(entry != 0);
    // The old flag goes before the test for an empty entry, so a button that has become empty
    // loses it and a refilled one doesn't stack two.
    button->removeChildByTag(kFlagSprite);
    if (entry == 0) continue;
    const std::string frame = Frame("image_common_flag_button_%02u.png", NationalBonusNation(entry));
    if (engine::Sprite* flag = engine::Sprite::createWithSpriteFrameName(frame)) {
      flag->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
      button->addChild(flag, 0, kFlagSprite);
    }
  }
  if (entries_[0] == 0) {
    // The picture is asked for at level 0 but the description at level 1.
    ShowPicture(root_, kNoBonus, 0);
    SetLabelAt(root_, {kTitle}, UiText(kNoBonusTitle));
    SetLabelAt(root_, {kDescription}, Description(kNoBonus, 1));
  } else {
    // Cleared here because SelectView returns before writing the texts when the nation has no row
    // or the level is out of range; the previous list's texts would otherwise remain.
    SetLabelAt(root_, {kTitle}, "");
    SetLabelAt(root_, {kDescription}, "");
  }
}

void CPanelNationalBonus::SelectView(uint16_t index) {
  if (entries_[0] == 0 || index >= kShown || entries_[index] == 0) return;
  engine::Node* flags = root_ ? root_->getChildByTag(kFlags) : nullptr;
  for (int tag = 1; tag <= kShown; ++tag) {
    auto* button = dynamic_cast<engine::MenuItem*>(flags ? flags->getChildByTag(tag) : nullptr);
    if (button == nullptr || entries_[tag - 1] == 0) continue;
    // Tag 1 belongs to index 0. Each press sets the state of all filled buttons, so the one chosen
    // before is released.
    tag - 1 == index ? button->selected() : button->unselected();
  }
  const uint16_t nation = NationalBonusNation(entries_[index]), level = NationalBonusLevel(entries_[index]);
  ShowPicture(root_, nation, level);
  const auto* row =
      static_cast<const _sNationalBonusData*>(Data().GetDataDeposit().GetData(nation, eDataType_NationalBonus));
  // Levels count from 1 and the array from 0. With levelCount 3, level 3 reads levels[2], while
  // level 4 stops here.
  if (row == nullptr || level < 1 || level > std::min<int>(row->levelCount, kShown)) return;
  const std::string name = SystemText(kNationNames + nation);
  SetLabelAt(root_, {kTitle}, FormatUiText(kTitleFormat, {name, unsigned{row->levels[level - 1].requiredUnits}}));
  SetLabelAt(root_, {kDescription}, Description(nation, level));
}

void CPanelNationalBonus::OnClickNation(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  // Tested before the subtraction, since tag 0 would otherwise turn into index 65535.
  if (node == nullptr || node->getTag() < 1 || node->getTag() > kShown) return;
  SelectView(static_cast<uint16_t>(node->getTag() - 1));
}
