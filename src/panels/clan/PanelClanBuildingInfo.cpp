#include "panels/clan/PanelClanBuildingInfo.h"

#include <cstring>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/LabelAtlas.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/ClanRoads.h"
#include "panels/clan/PanelPopupClanBuildingInfo.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/popups/PanelModal.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr const char* kNumberFont = "ui/image/common/font/number/image_common_font_number_clan.png";
constexpr int kTopLevelText = 12983;    // UI
constexpr int kMasterOnlyText = 12057;  // system
constexpr size_t kCostOffset = 24, kCostStride = 20;
constexpr uint8_t kEffectLevels = 10;
constexpr uint8_t kUpgradeGrades = 2;  // grades below it may upgrade
constexpr engine::Color3B kPast{255, 255, 255}, kCurrent{255, 255, 0}, kFuture{100, 100, 100};
constexpr engine::Color3B kAffordable{150, 255, 0}, kShort{239, 19, 19}, kNoCost{235, 235, 235};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Loader() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
uint8_t LevelOf(int building) { return User().clanMain.BuildingLevels[building]; }
std::string TextOrEmpty(const char* text) { return text ? text : ""; }

engine::Sprite* EffectSprite(engine::Node* parent, const char* frame, const engine::Vec2& at, int z) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  if (sprite == nullptr || parent == nullptr) return nullptr;
  sprite->setPosition(at);
  sprite->setOpacity(0);
  parent->addChild(sprite, z);
  return sprite;
}

}  // namespace

CPanelClanBuildingInfo* CPanelClanBuildingInfo::create(CSceneBase* scene, ICallBackHandler* backHandler) {
  auto* panel = new CPanelClanBuildingInfo;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, backHandler));
}

bool CPanelClanBuildingInfo::initWithSceneBase(CSceneBase* scene, ICallBackHandler* backHandler) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  backHandler_ = backHandler;
  UpdateBuilding();
  UpdateLevelEffect();
  UpdateUpgrade();
  UpdateBuildingResource();
  SetUpgradeBtnState();
  return true;
}

void CPanelClanBuildingInfo::HandlerRegisterStep() {
  RegisterHandler(eSelectBuilding, engine::menuSelector(&CPanelClanBuildingInfo::OnSelectBuilding));
  RegisterHandler(eUpgradeButton, engine::menuSelector(&CPanelClanBuildingInfo::OnUpgrade));
}

void CPanelClanBuildingInfo::keyBackClicked() { LeaveToClanMain(this, backHandler_); }

std::optional<std::array<uint32_t, 5>> CPanelClanBuildingInfo::NextLevelCost(int building, uint8_t level) {
  if (building < 0 || building >= kBuildings || level >= kTopUpgradeLevel) return std::nullopt;
  const auto* record = static_cast<const uint8_t*>(
      singleton<CDataFileMgr>::InstancePtr()->GetClanBuildingBasicData(static_cast<unsigned char>(building)));
  if (record == nullptr) return std::nullopt;
  std::array<uint32_t, 5> cost{};
  std::memcpy(cost.data(), record + kCostOffset + kCostStride * level, sizeof cost);
  return cost;
}

void CPanelClanBuildingInfo::UpdateBuilding() {
  engine::Node* buttons = FindByTagPath(this, {eContent, eButtons});
  if (buttons == nullptr) return;
  for (int building = 0; building < kBuildings; ++building) {
    engine::Node* button = buttons->getChildByTag(building);
    if (button == nullptr) continue;
    if (engine::Node* old = button->getChildByTag(eLevelLabel)) old->removeFromParent();
    engine::LabelAtlas* number = engine::LabelAtlas::create(std::to_string(LevelOf(building)), kNumberFont, 26, 34, '0');
    if (number == nullptr) continue;
    const engine::Size size = button->getContentSize();
    number->setAnchorPoint({0.5f, 0.5f});
    number->setPosition({size.width * 0.88f, size.height * 0.45f});
    button->addChild(number, 0, eLevelLabel);
  }
  CMacro::SelectTapItem(buttons, chosen_);
}

void CPanelClanBuildingInfo::UpdateLevelEffect() {
  const auto chosen = static_cast<unsigned char>(chosen_);
  if (singleton<CDataFileMgr>::InstancePtr()->GetClanBuildingBasicData(chosen) == nullptr) return;
  const uint8_t level = LevelOf(chosen_);
  engine::Node* effects = FindByTagPath(this, {eContent, eEffects});
  if (effects == nullptr) return;
  CMacro::SelectComboItem(effects->getChildByTag(eLevelSwitch), level);
  for (uint8_t shown = 1; shown <= kEffectLevels; ++shown) {
    const engine::Color3B& color = shown < level ? kPast : shown == level ? kCurrent : kFuture;
    SetLabelAt(effects, {eFirstEffect + shown - 1}, TextOrEmpty(Loader().GetClanBuildingDescription(chosen, shown)), color);
  }
  if (engine::Node* top = effects->getChildByTag(eTopLevelText)) {
    top->setVisible(level >= kEffectLevels);
    if (level >= kEffectLevels) SetLabelAt(effects, {eTopLevelText}, UiText(kTopLevelText));
  }
}

void CPanelClanBuildingInfo::UpdateUpgrade() {
  const auto chosen = static_cast<unsigned char>(chosen_);
  if (singleton<CDataFileMgr>::InstancePtr()->GetClanBuildingBasicData(chosen) == nullptr) return;
  engine::Node* upgrade = FindByTagPath(this, {eContent, eUpgrade});
  if (upgrade == nullptr) return;
  const uint8_t level = LevelOf(chosen_);
  const bool below = level < kTopUpgradeLevel;
  SetLabelAt(upgrade, {eName}, TextOrEmpty(Loader().GetClanBuildingName(chosen)));
  SetLabelAt(upgrade, {eLevel}, std::to_string(level));
  SetLabelAt(upgrade, {eNextLevel}, std::to_string(level + 1));
  for (int tag : {int(eArrow), int(eNextFrame), int(eNextLevel)}) {
    if (engine::Node* node = upgrade->getChildByTag(tag)) node->setVisible(below);
  }
  if (engine::Node* top = upgrade->getChildByTag(eTopLevel)) top->setVisible(!below);
  const auto cost = NextLevelCost(chosen_, level);
  bool affordable = cost.has_value();
  for (int i = 0; i < 5; ++i) {
    if (!cost) {
      SetLabelAt(upgrade, {eFirstCost + i}, "-", kNoCost);
      continue;
    }
    const uint32_t holding = User().clanMain.Resources.Amounts[i];
    SetLabelAt(upgrade, {eFirstCost + i}, std::to_string((*cost)[i]), holding > (*cost)[i] ? kAffordable : kShort);
    affordable = affordable && holding >= (*cost)[i];
  }
  const _sClanMemberInfo* me = OwnClanMember();
  if (auto* menu = FindAs<CCScrollMenu>(upgrade, {eUpgradeMenu})) {
    menu->setEnabledAllContents(affordable && me != nullptr && me->Grade < kUpgradeGrades);
  }
}

void CPanelClanBuildingInfo::SetUpgradeBtnState() {
  engine::Node* upgrade = FindByTagPath(this, {eContent, eUpgrade});
  if (upgrade == nullptr) return;
  SetLabelAt(upgrade, {eMasterOnly}, SystemText(kMasterOnlyText));
  const _sClanMemberInfo* me = OwnClanMember();
  const bool master = me != nullptr && me->Grade == 0;
  if (engine::Node* menu = upgrade->getChildByTag(eUpgradeMenu)) menu->setVisible(master);
  if (engine::Node* label = upgrade->getChildByTag(eMasterOnly)) label->setVisible(!master);
}

void CPanelClanBuildingInfo::UpdateBuildingResource() {
  for (int i = 0; i < 5; ++i) {
    SetLabelAt(this, {eContent, eResources, eFirstResource + i}, std::to_string(User().clanMain.Resources.Amounts[i]) + "t");
  }
}

void CPanelClanBuildingInfo::OnSelectBuilding(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (button == nullptr || button->getTag() < 0 || button->getTag() >= kBuildings) return;
  chosen_ = button->getTag();
  UpdateUpgrade();
  UpdateLevelEffect();
  UpdateBuilding();
}

void CPanelClanBuildingInfo::OnUpgrade(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_ClanBuildingInfo* dialog = scene ? CPanelPopup_ClanBuildingInfo::create(scene) : nullptr;
  if (dialog == nullptr) return;
  const auto chosen = static_cast<unsigned char>(chosen_);
  const uint8_t level = LevelOf(chosen_);
  dialog->OpenPopupPanel(CPanelPopup_ClanBuildingInfo::eStyleUpgrade, TextOrEmpty(Loader().GetClanBuildingName(chosen)),
                         TextOrEmpty(Loader().GetClanBuildingDescription(chosen, level + 1)), level, kUpgradeId, this);
  scene->addChild(dialog);
}

void CPanelClanBuildingInfo::CallbackMethod(unsigned long id, void* data) {
  const int result = data ? *static_cast<int*>(data) : 0;
  if (id == kUpgradeId && result == CClanStyledPopup::eAnswerOk) {
    SendGameRequest(&C2GS::Proxy::RQ_ClanBuildingUpgrade, static_cast<uint8_t>(chosen_));
  }
}

void CPanelClanBuildingInfo::PlayLevelUpEffect() {
  if (getChildByTag(eEffectModal)) return;  // one effect at a time
  CPanelModal* modal = CPanelModal::create(nullptr);
  if (modal == nullptr) return;
  addChild(modal, 10, eEffectModal);
  rows::LoadSheets({"ui/image/basecamp/building/common.plist"});
  modal->setScale(1.0f);
  modal->setColor({0, 0, 0});
  modal->setOpacity(0);
  modal->runAction(engine::Sequence::create({engine::FadeTo::create(0.1f, 128), engine::FadeTo::create(0.6f, 0),
                                             engine::DelayTime::create(0.4f),
                                             engine::CallFunc::create([this] { EndLevelUpEffect(); })}));
  const engine::Size area = modal->getContentSize();
  engine::Sprite* burst = EffectSprite(modal, "image_basecamp_building_common_effect_levelup.png",
                                       {area.width / 2, area.height / 2}, 0);
  if (burst == nullptr) return;
  burst->setScale(2.0f);
  burst->runAction(engine::Sequence::create(
      {engine::Spawn::create({engine::ScaleTo::create(0.1f, 0.9f), engine::FadeTo::create(0.1f, 204)}),
       engine::Spawn::create({engine::ScaleTo::create(0.2f, 1.0f), engine::FadeTo::create(0.2f, 220)}),
       engine::FadeTo::create(0.2f, 242), engine::FadeTo::create(0.2f, 255),
       engine::Spawn::create({engine::ScaleTo::create(0.3f, 0.0f), engine::FadeOut::create(0.3f)})}));
  const engine::Size size = burst->getContentSize();
  const engine::Vec2 centre{size.width / 2, size.height / 2};
  if (engine::Sprite* blur = EffectSprite(burst, "image_basecamp_building_common_effect_levelup_blur.png", centre, 1)) {
    blur->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.1f), engine::FadeIn::create(0.2f), engine::FadeOut::create(0.2f)}));
  }
  if (engine::Sprite* light = EffectSprite(burst, "image_basecamp_building_common_effect_levelup_highlite.png", centre, -1)) {
    light->runAction(engine::Sequence::create({engine::FadeIn::create(0.3f), engine::FadeOut::create(0.4f)}));
  }
  if (engine::Sprite* glass = EffectSprite(burst, "image_basecamp_building_common_effect_levelup_glass.png",
                                           {0, size.height / 2}, 2)) {
    glass->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.1f),
         engine::Spawn::create({engine::FadeIn::create(0.2f), engine::MoveBy::create(0.2f, {160, 0})}),
         engine::Spawn::create({engine::FadeOut::create(0.2f), engine::MoveBy::create(0.2f, {200, 0})})}));
  }
}

void CPanelClanBuildingInfo::EndLevelUpEffect() {
  engine::Node* modal = getChildByTag(eEffectModal);
  if (modal == nullptr) return;
  UpdateBuilding();
  UpdateLevelEffect();
  UpdateUpgrade();
  UpdateBuildingResource();
  modal->removeFromParent();
}
