/*
 * Builds the VIP panel from its layout and keeps two selections, the browsed level in browsed_ and
 * the open tab in tab_. Init fills the status figures and creates the benefit labels; stepping
 * through levels later reuses those labels. Packs take a second path: CheckUnitUpdate gathers the
 * level's packages in packs_ and requests their units' art, and the CB_UPDATE_COMPLETE callback
 * fills the tabs and menus from packs_. SelectTab enables tabs by the size of packs_, so packs_
 * must be current before it runs. The level-up effect is a modal child, found again by its tag
 * when it has to go.
 */
#include "panels/shop/PanelVip.h"

#include <algorithm>
#include <cstdio>

#include "app/BaseCampPanels.h"
#include "data/CallBackHandler.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/Actions.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/shop/PackageItems.h"
#include "panels/shop/PanelPopupVip.h"
#include "panels/shop/VipRules.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/GaugeBar.h"
#include "ui/ResourceFileManager.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/UIXmlParser.h"

namespace {

// Child tags looked up in the generated layout. Status labels and the gauge are direct children of
// kStatus, which is why SetVipInfo finds kStatus once and searches from there.
constexpr int kBody = 2, kStatus = 1000, kLevel = 1100, kGauge = 1200, kProgress = 1201, kNeeded = 1300,
              kNeededCaption = 1301, kNext = 1400, kNextCaption = 1401;
// Benefit row j uses the tags kNames + j, kValues + j and kUnits + j. The bases lie 100 apart, so
// kVipBenefitRows has to stay at 100 or below, or a name would share its tag with a value.
constexpr int kBenefits = 2000, kOwnMark = 2001, kTitle = 2100, kNames = 2600, kValues = 2700, kUnits = 2800;
// Slot i has its tab button at kTabs / i, that button's caption at kTabLabel below it, and its
// item menu at kPackMenus + i.
constexpr int kSupport = 3000, kTabs = 3100, kTabLabel = 3101, kPackMenus = 3200;
constexpr uint8_t kVipPackagePage = 5;
// Items of this kind name a unit through UnitSpecId: their art is requested ahead, and a tap opens
// the unit panel instead of the item popup.
constexpr int8_t kUnitItem = 16;
constexpr engine::Color3B kGrey{235, 235, 235}, kGreen{0, 255, 0}, kGold{255, 190, 16};
constexpr CardPlacement kShiftedCard{{0, 0}, {12.5f, 29}};

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

void SetShown(engine::Node* node, bool shown) {
  if (node) node->setVisible(shown);
}

// Places `label` `gap` points right of `left`'s right edge (both anchored at their left middle).
void PlaceRightOf(engine::Node* label, const engine::Node* left, float gap) {
  if (label == nullptr || left == nullptr) return;
  // The width is scaled and only the part right of the anchor counts. With x 100, width 40, scale
  // 1 and gap 5, an anchor at 0 gives 145 and one at 0.5 gives 125. The content size must already
  // be that of the final text, so callers set the text first.
  const float width = left->getContentSize().width * left->getScaleX();
  label->setPosition({left->getPositionX() + (1 - left->getAnchorPoint().x) * width + gap, left->getPositionY()});
}

// Returns nullptr when the label can't be created. PlaceRightOf and SetShown accept that, so a
// missing value or unit label costs only itself and not the rest of the row.
engine::LabelTTF* AddBenefitLabel(engine::Node* parent, const std::string& text, int tag, engine::Color3B colour) {
  engine::LabelTTF* label = engine::LabelTTF::create(text, "Droid sans", 26);
  if (label == nullptr) return nullptr;
  label->setAnchorPoint({0, 0.5f});
  label->setColor(colour);
  parent->addChild(label, 0, tag);
  return label;
}

}  // namespace

CPanelVip* CPanelVip::create(CSceneBase* scene) {
  auto* panel = new CPanelVip;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelVip::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) return false;
  setOpacity(255);
  // A level above the top one is treated as the top one. Level 0 has no benefits page, so browsing
  // starts at 1 there; SetVipEffect compares with the real level 0 and keeps the own-level mark
  // hidden.
  const uint8_t level = std::min(User().vip.VipLevel, kTopVipLevel);
  browsed_ = level == 0 ? 1 : level;
  SelectTab(0);
  // Must precede SetVipEffect, which fills labels that only exist once SetVipInfo has called
  // BuildBenefitRows.
  SetVipInfo();
  SetVipEffect(browsed_);
  if (User().vipLevelRaisedNotice) {
    singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(13);
    // Cleared as soon as it is seen, so opening the panel again does not replay the effect for the
    // same rise.
    User().vipLevelRaisedNotice = false;
    RunVipLevelUpEffect();
  }
  return true;
}

void CPanelVip::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelVip::OnCharge));
  RegisterHandler(2, engine::menuSelector(&CPanelVip::OnClose));
  RegisterHandler(3, engine::menuSelector(&CPanelVip::OnPrevVipEffect));
  RegisterHandler(4, engine::menuSelector(&CPanelVip::OnNextVipEffect));
  RegisterHandler(5, engine::menuSelector(&CPanelVip::OnTabClicked));
  RegisterHandler(6, engine::menuSelector(&CPanelVip::OnGoToShop));
  RegisterHandler(7, engine::menuSelector(&CPanelVip::OnPackageItemClicked));
}

// The packs are first gathered here. Until then packs_ is empty and the SelectTab(0) of init has
// left only the first tab enabled.
void CPanelVip::onEnterTransitionDidFinish() {
  CPanelBase::onEnterTransitionDidFinish();
  CheckUnitUpdate();
}

// eCb_EffectEnd is the id RunVipLevelUpEffect hands to its modal. The other id is the only way
// into SetSupportPack, so the menus keep their old content until it arrives.
void CPanelVip::CallbackMethod(unsigned long id, void*) {
  if (id == eCb_EffectEnd) EndVipLevelUpEffect();
  if (id == CB_UPDATE_COMPLETE) SetSupportPack();
}

void CPanelVip::SetVipInfo() {
  const CUserInfoMgr& user = User();
  const VipProgress progress = VipProgressOf(user.vip.VipLevel, user.vip.VipPoints);
  engine::Node* status = FindByTagPath(this, {kBody, kStatus});
  if (status == nullptr) return;
  SetLabelAt(status, {kLevel}, std::to_string(progress.level));
  if (auto* gauge = dynamic_cast<CGaugeBar*>(status->getChildByTag(kGauge))) gauge->setCurrent(progress.percent);
  SetLabelAt(status, {kProgress}, progress.progress);
  SetLabelAt(status, {kNeeded}, std::to_string(progress.needed));
  SetLabelAt(status, {kNext}, std::to_string(progress.next));
  // Comes after the number's text is set, because the caption's place depends on the number's
  // width.
  PlaceRightOf(status->getChildByTag(kNeededCaption), status->getChildByTag(kNeeded), 8);
  for (int tag : {kNeeded, kNeededCaption, kNext, kNextCaption}) SetShown(status->getChildByTag(tag), !progress.top);
  BuildBenefitRows();
}

// Creates the labels from the top level's row, so a line hidden at the top level has no labels at
// lower levels either. It adds without removing, so it is to run once per panel: a second run
// would put a second set under the same tags.
void CPanelVip::BuildBenefitRows() {
  engine::Node* benefits = FindByTagPath(this, {kBody, kBenefits});
  const _sVIPBenefits* top = Data().GetVIPBenefitData(kTopVipLevel);
  if (benefits == nullptr || top == nullptr) return;
  const engine::Size size = benefits->getContentSize();
  unsigned built = 0;
  for (unsigned j = 0; j < kVipBenefitRows; ++j) {
    const BenefitLine line = BenefitLineOf(*top, j);
    if (line.shown == eBenefitShown::Hidden) continue;
    engine::LabelTTF* name = AddBenefitLabel(benefits, UiText(12504 + static_cast<int>(j)), kNames + j, kGrey);
    if (name == nullptr) continue;
    // Height follows `built`, not j, so a hidden line leaves no gap: the third label made sits at
    // 0.90 - 0.046 * 2 = 0.808 of the height. The tags still follow j, which lets SetVipEffect
    // match labels to benefit lines.
    name->setPosition({size.width * 0.043f, size.height * (0.90f - 0.046f * built)});
    ++built;
    if (line.shown != eBenefitShown::Value) continue;
    engine::LabelTTF* value = AddBenefitLabel(benefits, "0", kValues + j, kGreen);
    engine::LabelTTF* unit =
        AddBenefitLabel(benefits, line.unitUiText ? UiText(line.unitUiText) : ")", kUnits + j, kGrey);
    PlaceRightOf(value, name, 5);
    PlaceRightOf(unit, value, 5);
  }
}

void CPanelVip::SetVipEffect(uint8_t level) {
  engine::Node* benefits = FindByTagPath(this, {kBody, kBenefits});
  if (benefits == nullptr) return;
  SetShown(benefits->getChildByTag(kOwnMark), level == std::min(User().vip.VipLevel, kTopVipLevel));
  SetLabelAt(benefits, {kTitle}, FormatUiText(12503, {int{level}}));
  const _sVIPBenefits* row = Data().GetVIPBenefitData(level);
  for (unsigned j = 0; j < kVipBenefitRows; ++j) {
    // A level without a data row falls back to a default BenefitLine for each row, so the loop
    // still runs over the labels of the level shown before.
    const BenefitLine line = row ? BenefitLineOf(*row, j) : BenefitLine{};
    engine::Node* name = benefits->getChildByTag(kNames + j);
    engine::Node* value = benefits->getChildByTag(kValues + j);
    engine::Node* unit = benefits->getChildByTag(kUnits + j);
    SetShown(name, line.shown != eBenefitShown::Hidden);
    SetShown(value, line.shown == eBenefitShown::Value);
    SetShown(unit, line.shown == eBenefitShown::Value);
    if (line.shown != eBenefitShown::Value || value == nullptr) continue;
    // The value's width changes with its text, so value and unit are placed again afterwards, in
    // that order, as the unit hangs on the value's right edge. The unit's own text stays as
    // BuildBenefitRows set it.
    SetLabelAt(benefits, {kValues + static_cast<int>(j)}, line.valueUiText ? UiText(line.valueUiText) : line.value);
    PlaceRightOf(value, name, 5);
    PlaceRightOf(unit, value, 5);
  }
}

void CPanelVip::OnPrevVipEffect(engine::Ref*) {
  if (browsed_ > 1) Browse(-1);
}

void CPanelVip::OnNextVipEffect(engine::Ref*) {
  if (browsed_ < kTopVipLevel) Browse(1);
}

// The callers check the range, so browsed_ stays within 1 and kTopVipLevel. CheckUnitUpdate goes
// before SelectTab because the tabs are enabled by the new level's pack count; the other way round
// they would follow the level just left.
void CPanelVip::Browse(int step) {
  browsed_ = static_cast<uint8_t>(browsed_ + step);
  SetVipEffect(browsed_);
  CheckUnitUpdate();
  SelectTab(0);
}

void CPanelVip::CheckUnitUpdate() {
  packs_.clear();
  const CDataDeposit& deposit = Data().GetDataDeposit();
  const unsigned short size = deposit.GetSize(eDataType_ItemPackage);
  std::vector<uint16_t> units;
  // Positions in the table count from 1, so the last one equals the size.
  for (unsigned short position = 1; position <= size; ++position) {
    const auto* package = static_cast<const _sItemPackageData*>(deposit.GetDataByLoc(position, eDataType_ItemPackage));
    if (package == nullptr || !package->onSale || package->shopTab != kVipPackagePage ||
        package->requiredVipLevel != browsed_) {
      continue;
    }
    if (packs_.size() == kMaxPacks) {  // the table holds at most three a level
      engine::platformLogf(engine::LogPriority::Warn, "CPanelVip", "VIP package %u past the third ignored",
                           package->id);
      continue;
    }
    packs_.push_back(package);
    // The record's count is capped at the length of its id array, so a larger count can't read
    // past it.
    const uint8_t count = std::min<uint8_t>(package->itemCount, std::size(package->itemIds));
    for (uint8_t i = 0; i < count; ++i) {
      const _sItemData* item = Data().GetItemData(package->itemIds[i]);
      if (item && item->kind == kUnitItem) units.push_back(item->UnitSpecId());
    }
  }
  unitArt_.Request(units);
}

void CPanelVip::SetSupportPack() {
  engine::Node* support = FindByTagPath(this, {kBody, kSupport});
  if (support == nullptr) return;
  // All slots are emptied first, since the new level may have fewer packs than the last: going
  // from three packs to one would otherwise leave two old captions and menus.
  for (uint8_t i = 0; i < kMaxPacks; ++i) {
    if (auto* menu = dynamic_cast<CCScrollMenu*>(support->getChildByTag(kPackMenus + i))) menu->removeAllChildren();
    SetLabelAt(support, {kTabs, i, kTabLabel}, "");
  }
  for (uint8_t i = 0; i < packs_.size(); ++i) {
    const char* name = Data().GetItemPackageName(packs_[i]->id);
    SetLabelAt(support, {kTabs, i, kTabLabel}, name ? name : "");
    auto* menu = dynamic_cast<CCScrollMenu*>(support->getChildByTag(kPackMenus + i));
    if (menu == nullptr) continue;
    AddPackageItemButtons(menu, *packs_[i], this, engine::menuSelector(&CPanelVip::OnPackageItemClicked), kShiftedCard);
    menu->setScrollOffset(0);
  }
  // Runs last to enable the tabs by the present packs_, and passes tab_ so that a tab chosen while
  // the art was loading stays chosen.
  SelectTab(tab_);
}

void CPanelVip::OnTabClicked(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  // The range is checked on the int, before the cast: a tag of 256 would become 0 as uint8_t and
  // pick the first tab.
  if (node && node->getTag() >= 0 && node->getTag() < kMaxPacks) SelectTab(static_cast<uint8_t>(node->getTag()));
}

void CPanelVip::SelectTab(uint8_t tab) {
  // Stored before the node lookup, so the choice is remembered even if the support node is absent.
  tab_ = tab;
  engine::Node* support = FindByTagPath(this, {kBody, kSupport});
  if (support == nullptr) return;
  for (uint8_t i = 0; i < kMaxPacks; ++i) {
    if (auto* button = dynamic_cast<engine::MenuItem*>(FindByTagPath(support, {kTabs, i}))) {
      // One tab past the packs stays enabled (and empty).
      button->setEnabled(i <= packs_.size());
      if (i == tab) {
        button->selected();
      } else {
        button->unselected();
      }
      if (engine::Node* label = button->getChildByTag(kTabLabel)) label->setColor(i == tab ? engine::kWhite : kGold);
    }
    SetShown(support->getChildByTag(kPackMenus + i), i == tab);
  }
}

void CPanelVip::OnPackageItemClicked(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  // The tapped button's tag is read as the item id. A sender that is no node gives no item and the
  // tap is ignored.
  const _sItemData* item = button ? Data().GetItemData(static_cast<uint16_t>(button->getTag())) : nullptr;
  CSceneBase* scene = GetSceneBase();
  if (item == nullptr || scene == nullptr) return;
  if (item->kind == kUnitItem) {
    OpenRegisteredPanel(scene, kUnitInfoTag, {item->UnitSpecId(), 1});
    return;
  }
  if (CPanelPopup_Vip* popup = CPanelPopup_Vip::create(scene)) {
    popup->OpenPopupPanel(*item, 0, nullptr);
    scene->addChild(popup);
  }
}

void CPanelVip::OpenShop(uint8_t category) {
  // The shop is opened first, while this panel is still open and can name its scene.
  OpenShopAt(GetSceneBase(), category, eBattleButton::Keep);
  Close();
}

void CPanelVip::OnCharge(engine::Ref*) { OpenShop(1); }
void CPanelVip::OnGoToShop(engine::Ref*) { OpenShop(6); }

// Every picture starts transparent and waits out its own delay from a common start: the first
// shows at 0.5 s, the second at 0.8, the glow at 1.05, the third at 1.2, the spark at 1.3 and the
// number at 1.4. Changing one delay does not move the others.
void CPanelVip::RunVipLevelUpEffect() {
  CPanelModal* modal = CPanelModal::create(GetSceneBase());
  if (modal == nullptr) return;
  modal->SetEvent(eCb_EffectEnd, this, false);
  addChild(modal, 100, kEffectTag);
  // The sheets have to be loaded before the pictures below, which are created by sprite frame
  // name.
  for (const char* sheet : {"ui/image/common/effect/etc.plist", "ui/image/basecamp/ui/shop/ui.plist",
                            "ui/image/basecamp/ui/shop/animation.plist"}) {
    singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(sheet, eSheetSource::External,
                                                                    eSheetKeep::Temporary);
  }
  engine::LayerColor* black = engine::LayerColor::create({0, 0, 0, 0}, 1280, 720);
  if (black == nullptr) return;
  modal->addChild(black);
  black->runAction(engine::Sequence::create({engine::DelayTime::create(0.15f), engine::FadeTo::create(0.1f, 125)}));
  const auto picture = [black](const char* frame, float y, float scale) -> engine::Node* {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) return nullptr;
    sprite->setPosition({640, 720 * y});
    sprite->setScale(scale);
    sprite->setOpacity(0);
    black->addChild(sprite);
    return sprite;
  };
  const auto appear = [](float wait) -> engine::FiniteTimeAction* {
    // A fade of 0.01 s makes the picture pop in, and adds that much to the sequence around it.
    return engine::Sequence::create({engine::DelayTime::create(wait), engine::FadeTo::create(0.01f, 255)});
  };
  if (engine::Node* first = picture("image_basecamp_ui_shop_animation_vip_up_1.png", 0.66f, 1.5f)) {
    first->runAction(engine::Sequence::create({appear(0.5f), engine::ScaleTo::create(0.1f, 1)}));
  }
  if (engine::Node* second = picture("image_basecamp_ui_shop_animation_vip_up_2.png", 0.565f, 1)) {
    second->runAction(
        engine::Sequence::create({appear(0.8f), engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1)}));
  }
  if (engine::Node* glow = picture("image_basecamp_ui_shop_animation_vip_up_2_glow.png", 0.565f, 1)) {
    glow->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.05f), engine::FadeTo::create(0.2f, 255), engine::FadeTo::create(0.3f, 0)}));
  }
  engine::Node* third = picture("image_basecamp_ui_shop_animation_vip_up_3.png", 0.40f, 1.5f);
  if (third) third->runAction(engine::Sequence::create({appear(1.2f), engine::ScaleTo::create(0.2f, 1)}));
  // The effect's end: 1.3 + 0.01 + 2.0 s after the start, even without its picture.
  engine::Node* spark = picture("image_common_effect_etc_001_1.png", 0.5f, 0.1f);
  engine::Node* timer = spark ? spark : black;
  timer->runAction(engine::Sequence::create(
      {appear(1.3f),
       engine::Spawn::create({engine::ScaleTo::create(0.3f, 0.5f), engine::RotateTo::create(2.0f, 72)}),
       engine::CallFunc::create([this] { EndVipLevelUpEffect(); })}));
  engine::LabelAtlas* number =
      engine::LabelAtlas::create(std::to_string(std::min(User().vip.VipLevel, kTopVipLevel)),
                                 "ui/image/common/font/number/image_common_font_number_vip_levelup.png", 44, 64, '0');
  if (number) {
    number->setAnchorPoint({0.5f, 0.5f});
    // The fallback is the third picture's own place: 720 * 0.40 = 288.
    number->setPosition(third ? third->getPosition() : engine::Vec2{640, 288});
    number->setOpacity(0);
    black->addChild(number);
    number->runAction(appear(1.4f));
  }
}

// Removing the modal takes the backdrop, the pictures and their actions along. The modal's event
// and the timer both lead here; whichever comes second finds no such child and does nothing.
void CPanelVip::EndVipLevelUpEffect() {
  if (engine::Node* modal = getChildByTag(kEffectTag)) modal->removeFromParent();
}
