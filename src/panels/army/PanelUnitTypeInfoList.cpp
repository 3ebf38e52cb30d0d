/*
 * Shows the unit type guide: a row of group tabs over a grid of sub type buttons. The buttons are
 * made once, when the panel is initialised, and stay in the grid; choosing a tab hands each button
 * the sub type at its place in that group, and the button swaps its own pictures. Tags carry the
 * link throughout: a tab's tag is its group number, and a button's tag is its place in the group
 * plus one. A pressed button passes its current sub type to the detail page, which is opened by
 * tag. Places without a sub type hold a negative number and stay bare and disabled.
 */
#include "panels/army/PanelUnitTypeInfoList.h"

#include <cstdio>
#include <string>

#include "data/Singleton.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/army/UnitTypeTable.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "platform/SoundManager.h"
#include "state/TutorialHook.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr const char* kListSheet = "ui/image/basecamp/ui/unittype/list.plist";
constexpr const char* kDetailSheet = "ui/image/basecamp/ui/unittype/detail.plist";
constexpr const char* kButton = "image_basecamp_ui_unittype_list_type_button";
constexpr int kTitleBg = 1000, kTitle = 1100, kPicture = 1200;
constexpr int kTabs = 1, kButtons = 2;

// Puts the number into a frame name; sub type 7 with a %02d pattern ends in "_07.png". snprintf
// cuts a result longer than 95 characters instead of overrunning the buffer.
std::string Numbered(const char* format, int n) {
  char name[96];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// The decoration of the tag showing the frame: an existing one takes the frame (removed when
// the frame is not cached, so no other sub type's picture stays), a new one is placed.
engine::Sprite* Decorate(engine::Node* holder, int tag, const std::string& frame, float x, float y, int z) {
  engine::SpriteFrame* named = engine::SpriteFrameCache::instance().getSpriteFrameByName(frame);
  auto* sprite = dynamic_cast<engine::Sprite*>(holder->getChildByTag(tag));
  if (named == nullptr) {
    if (sprite) sprite->removeFromParent();
    return nullptr;
  }
  // A reused sprite keeps the position, depth and tag it got when first placed, so x, y and z
  // count just for a new one.
  if (sprite) {
    sprite->setDisplayFrame(named);
    sprite->setVisible(true);
    return sprite;
  }
  sprite = engine::Sprite::createWithSpriteFrame(named);
  if (sprite == nullptr) return nullptr;
  sprite->setAnchorPoint({0.5f, 0.5f});
  const engine::Size size = holder->getContentSize();
  // x and y are fractions of the holder's size: in a holder 200 by 100, 0.5 and 0.85 give the
  // point (100, 85).
  sprite->setPosition(size.width * x, size.height * y);
  holder->addChild(sprite, z, tag);
  return sprite;
}

}  // namespace

CPanelUnitTypeInfoList::CUnitTypeInfoItem* CPanelUnitTypeInfoList::CUnitTypeInfoItem::create(
    engine::Ref* target, engine::MenuHandler handler) {
  // The button pictures are looked up among the loaded frames, so the sheets have to come before
  // InitImages.
  rows::LoadSheets({kListSheet, kDetailSheet});
  auto* item = new CUnitTypeInfoItem;
  const std::string stem = kButton;
  const bool made = rows::InitImages(item, (stem + "_n.png").c_str(), (stem + "_s.png").c_str(),
                                     (stem + "_d.png").c_str(), target, handler);
  // The decoration node copies the button's size, which is known only once the images are set.
  // setButtonImg uses this node without a null check, so an item that was made must have it.
  if (made) {
    engine::Node* decoration = engine::Node::create();
    decoration->setContentSize(item->getContentSize());
    decoration->setAnchorPoint({0, 0});
    decoration->setPosition(0, 0);
    item->addChild(decoration, 1, kDecoration);
  }
  return engine::finishCreate(item, made);
}

void CPanelUnitTypeInfoList::CUnitTypeInfoItem::setButtonImg(int subType) {
  // Any negative number is stored as -1, and OnUnitSubType refuses a button on that sign.
  subType_ = subType < 0 ? -1 : subType;
  engine::Node* decoration = getChildByTag(kDecoration);
  if (subType < 0) {
    for (int tag : {kTitleBg, kTitle, kPicture}) {
      if (engine::Node* node = decoration->getChildByTag(tag)) node->removeFromParent();
    }
    setEnabled(false);
    return;
  }
  rows::LoadSheets({kListSheet, kDetailSheet});
  setEnabled(true);
  // The title background gets depth 90 and the title 100, so the text picture stays in front
  // although both sit at the same point.
  Decorate(decoration, kTitleBg, "image_basecamp_ui_unittype_list_type_button_title_bg.png", 0.5f, 0.85f, 90);
  Decorate(decoration, kTitle, Numbered("image_basecamp_ui_unittype_list_type_button_title_%02d.png", subType), 0.5f,
           0.85f, 100);
  // The picture is stretched to 204 by 120 whatever its own size, each axis on its own: one of 102
  // by 60 gets the scales 2 and 2. The scales are worked out again at each change because the next
  // frame may differ in size, and an empty size is skipped to avoid dividing by zero.
  if (engine::Sprite* picture =
          Decorate(decoration, kPicture, Numbered("image_basecamp_ui_unittype_detail_type_img_%02d.png", subType),
                   0.5f, 0.4f, 100)) {
    const engine::Size size = picture->getContentSize();
    if (size.width > 0 && size.height > 0) {
      picture->setScaleX(204 / size.width);
      picture->setScaleY(120 / size.height);
    }
  }
}

CPanelUnitTypeInfoList* CPanelUnitTypeInfoList::create(CSceneBase* scene) {
  auto* panel = new CPanelUnitTypeInfoList;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelUnitTypeInfoList::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  grid_ = FindAs<CCScrollMenu>(this, {1000, 1200, 1220});
  if (grid_ == nullptr) return false;
  // Two constants named kButtons meet here: the one in unit_types is the number of places, the
  // local one is the control number whose handler the buttons call.
  for (int tag = 1; tag <= unit_types::kButtons; ++tag) {
    CUnitTypeInfoItem* item = CUnitTypeInfoItem::create(this, GetControlHandler(kButtons));
    if (item == nullptr) return false;
    grid_->addChild(item, 0, tag);
  }
  // Comes after the loop because it fills the buttons that the loop has just added.
  SelectGroup(1);
  return true;
}

void CPanelUnitTypeInfoList::HandlerRegisterStep() {
  RegisterHandler(kTabs, engine::menuSelector(&CPanelUnitTypeInfoList::OnUnitType));
  RegisterHandler(kButtons, engine::menuSelector(&CPanelUnitTypeInfoList::OnUnitSubType));
}

void CPanelUnitTypeInfoList::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  if (TutorialHook::GetEnableTutorial(kTutorial)) TutorialHook::Start(kTutorial);
}

void CPanelUnitTypeInfoList::SelectGroup(int tab) {
  if (engine::Node* tabs = FindByTagPath(this, {1000, 1200, 1210})) {
    for (engine::Node* child : tabs->getChildren()) {
      if (auto* item = dynamic_cast<engine::MenuItem*>(child)) child->getTag() == tab ? item->selected() : item->unselected();
    }
  }
  // Tag 1 takes group[0] and tag 12 takes group[11], so a group must have an entry for each place,
  // negative where nothing is shown.
  const auto& group = unit_types::Group(tab);
  for (int tag = 1; tag <= unit_types::kButtons; ++tag) {
    if (auto* item = dynamic_cast<CUnitTypeInfoItem*>(grid_->getChildByTag(tag))) item->setButtonImg(group[tag - 1]);
  }
}

void CPanelUnitTypeInfoList::OnUnitType(engine::Ref* sender) {
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(0);
  if (auto* tab = dynamic_cast<engine::Node*>(sender)) SelectGroup(tab->getTag());
}

void CPanelUnitTypeInfoList::OnUnitSubType(engine::Ref* sender) {
  auto* item = dynamic_cast<CUnitTypeInfoItem*>(sender);
  if (item == nullptr || item->GetSubType() < 0) return;
  OpenRegisteredPanel(GetSceneBase(), kDetailTag, {item->GetSubType()});
}
