/*
 * Fills a building's development panel from two borrowed records and sends the request that starts
 * the chosen development. Creation loads the layout first and binds the records second, because
 * binding writes straight into the layout's nodes. Binding draws the title, gauge and requirement,
 * enables the types, chooses type 1 and lays out the VIP line. A tap on a type or a change of
 * resources goes through UpdateUpgradeType, which stores the choice in type_ and decides whether
 * the start button works. OnStartUpgrade reads the same type_, so the request matches the costs on
 * screen.
 */
#include "panels/basecamp/PanelDevelopment.h"

#include <cstdio>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/EngineLog.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/basecamp/BuildingRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"
#include "ui/ScrollMenu.h"

namespace {

constexpr int kLevelText = 11001;     // UI text before a level number
constexpr int kMinutesText = 11007;   // UI text after the minutes
constexpr int kExpText = 11009;       // UI text after an experience figure
constexpr int kPlayerText = 104;      // UI text naming the player (the headquarters' holder)
constexpr int kTutorialTarget = 12;
constexpr int kTypeItem4 = 4;         // a type item past the records; never enabled
const engine::Color3B kRed{239, 19, 19};
const engine::Color3B kWhite{255, 255, 255};
const engine::Color3B kPale{235, 235, 235};
const engine::Color3B kLevelColour{226, 232, 234};
const engine::Vec2 kDescriptionPoint{640, 120};

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
const CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// Constructing a std::string from a null pointer is undefined, so a null name or description
// becomes an empty text here.
std::string OrEmpty(const char* text) { return text ? text : ""; }

std::string Number(long long value) { return std::to_string(value); }

uint32_t Amount(_sUserResourceInfo::Index index) { return User().resource.Amounts[index]; }

// A label chained to the right of `previous`: at its full width, mid height, left anchored.
engine::Node* ChainRight(engine::Node* previous, engine::Node* next) {
  // A null node is skipped and the chain goes on from the last good one, so without the arrow
  // sprite the next level's label follows the current level's directly. Each link is a child of
  // the one before, so its x is the parent's width in the parent's own coordinates.
  if (next == nullptr) return previous;
  next->setAnchorPoint({0.0f, 0.5f});
  next->setPosition(previous->getContentSize().width, previous->getContentSize().height / 2);
  previous->addChild(next);
  return next;
}

engine::LabelTTF* LevelLabel(const std::string& text) {
  engine::LabelTTF* label = engine::LabelTTF::create(text, "Droid sans", 24);
  label->setColor(kLevelColour);
  return label;
}

// The VIP grade's development time reduction in hundredths of a percent; 0 without a record.
unsigned VipReduction() {
  const _sVIPBenefits* vip = Data().GetVIPBenefitData(User().vip.VipLevel);
  return vip ? vip->developmentReduction : 0;
}

int SenderTag(engine::Ref* sender) {
  // The cast gives null for a null sender and for one that is no node; both become -1, which the
  // callers drop as negative.
  auto* node = dynamic_cast<engine::Node*>(sender);
  return node ? node->getTag() : -1;
}

}  // namespace

CPanelDevelopment* CPanelDevelopment::create(CSceneBase* scene, const _sBuildingBasicInfo* state,
                                             const _sBuildingBasicData* data) {
  auto* panel = new CPanelDevelopment;
  if (!panel->initWithSceneBase(scene)) return engine::finishCreate(panel, false);
  panel->SetBuilding(state, data);
  return engine::finishCreate(panel, true);
}

bool CPanelDevelopment::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(100);
  return true;
}

void CPanelDevelopment::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelDevelopment::OnSelectUpgradeType));
  RegisterHandler(2, engine::menuSelector(&CPanelDevelopment::OnStartUpgrade));
  RegisterHandler(3, engine::menuSelector(&CPanelDevelopment::OnClose));
  RegisterHandler(4, engine::menuSelector(&CPanelDevelopment::OnIconClicked));
}

engine::Node* CPanelDevelopment::Root() const { return getChildByTag(eRoot); }

// Without a state the building counts as level 1. Record lookups and texts take the level from
// here, so they agree on the clamped value.
uint8_t CPanelDevelopment::Level() const { return building_rules::ClampLevel(state_ ? state_->Level : 1); }

unsigned CPanelDevelopment::RequirementHolderLevel() const {
  const CUserInfoMgr& user = User();
  // The headquarters cannot be measured against itself, so building 0 uses the player's level.
  // Without data_ this falls to the headquarters' level, which RequirementMet never reaches
  // because it tests data_ first.
  return data_ && data_->building == 0 ? user.basic.Profile.Level : user.baseCamp.Buildings[0].Level;
}

bool CPanelDevelopment::RequirementMet() const {
  return data_ && RequirementHolderLevel() >= building_rules::RequiredLevel(*data_, Level());
}

const _sBuildingDevelopment* CPanelDevelopment::Record(unsigned type) const {
  return data_ ? building_rules::Development(*data_, Level(), type) : nullptr;
}

void CPanelDevelopment::SetBuilding(const _sBuildingBasicInfo* state, const _sBuildingBasicData* data) {
  // Both pointers must be stored before the four redraws, which read the members and take no
  // record as an argument.
  state_ = state;
  data_ = data;
  UpdateUpgradeInfomation();
  SetEnableDevelopType();
  UpdateUpgradeType(1);
  SetVipEffect();
}

bool CPanelDevelopment::SetBuilding(uint8_t, const _sBuildingBasicInfo& state, const _sBuildingBasicData& data) {
  // The references are kept as addresses, so the caller must pass records that outlive the panel,
  // not temporaries.
  SetBuilding(&state, &data);
  return true;
}

void CPanelDevelopment::UpdateResources() { UpdateUpgradeType(type_); }

void CPanelDevelopment::UpdateUpgradeInfomation() {
  engine::Node* root = Root();
  if (state_ == nullptr || data_ == nullptr || root == nullptr) return;
  const uint8_t level = Level();
  const unsigned short building = data_->building;
  if (auto* title = FindByTagPath(root, {eTitle})) {
    // The text is set before anything is chained, since ChainRight reads the title's width.
    // Removing the title's children drops the whole chain of an earlier binding, which would
    // otherwise lie under the new one.
    SetLabelAt(title, {}, OrEmpty(Data().GetBuildingName(building)) + " ");
    title->removeAllChildren();
    const std::string levelText = UiText(kLevelText);
    engine::Node* next = ChainRight(title, LevelLabel(levelText + Number(level) + " "));
    next = ChainRight(next, engine::Sprite::createWithSpriteFrameName("image_common_icon_icon_arrow_01.png"));
    ChainRight(next, LevelLabel(std::string(" ") + levelText + Number(level + 1)));
  }
  SetLabelAt(root, {eLevelEffect}, OrEmpty(Data().GetBuildingLevelEffect(building, static_cast<unsigned short>(level + 1))));
  const unsigned needed = building_rules::NeededExperience(*data_, level);
  const unsigned experience = building_rules::ShownExperience(*state_);
  if (auto* gauge = FindAs<CGaugeBar>(root, {eExpGauge})) {
    // A needed figure of 0 shows an empty gauge and avoids the division. With 30 of 120 the gauge
    // stands at 25.
    gauge->setPercentage(needed == 0 ? 0.0f : static_cast<float>(experience) / static_cast<float>(needed) * 100.0f);
  }
  SetLabelAt(root, {eExpLabel}, Number(experience) + "/" + Number(needed) + UiText(kExpText));
  const unsigned required = building_rules::RequiredLevel(*data_, level);
  // The named holder has to follow the same choice as RequirementHolderLevel, or the text would
  // name one level while the colour judges another.
  const std::string holder = building == 0 ? UiText(kPlayerText) : OrEmpty(Data().GetBuildingName(0));
  SetLabelAt(root, {eRequirement}, holder + " " + UiText(kLevelText) + Number(required),
             RequirementMet() ? kPale : kRed);
}

void CPanelDevelopment::SetEnableDevelopType() {
  auto* menu = FindByTagPath(Root(), {eTypeMenu});
  if (menu == nullptr || data_ == nullptr) return;
  const bool requirementMet = RequirementMet();
  for (unsigned type = 1; type <= building_rules::kTypes; ++type) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(static_cast<int>(type)))) {
      // The requirement blocks the types together, while a gain of 0 blocks just its own type.
      item->setEnabled(requirementMet && building_rules::ExperienceGain(*Record(type)) != 0);
    }
  }
  // What follows type 3 is the next level's record, no type of this one.
  if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kTypeItem4))) item->setEnabled(false);
}

void CPanelDevelopment::ChangeUpgradeComboItem(unsigned type) {
  auto* menu = FindAs<CCScrollMenu>(Root(), {eTypeMenu});
  if (menu == nullptr) return;
  // A type without an item of that tag leaves the menu's selection as it was.
  if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(static_cast<int>(type)))) {
    menu->selectItem(item);
  }
}

void CPanelDevelopment::UpdateUpgradeType(unsigned type) {
  type_ = type;
  ChangeUpgradeComboItem(type);
  engine::Node* root = Root();
  const _sBuildingDevelopment* record = Record(type);
  bool allowed = record != nullptr;
  if (record) {
    engine::Node* costs = FindByTagPath(root, {eCosts});
    auto cost = [&](int tag, uint32_t price, uint32_t held) {
      // Holding exactly the price is enough: a price of 500 is short with 499 held and met with
      // 500. The lambda runs for each cost even after one falls short, so every label gets its own
      // colour.
      const bool short_ = held < price;
      allowed = allowed && !short_;
      SetLabelAt(costs, {tag}, Number(price), short_ ? kRed : kWhite);
    };
    cost(eFirstCost, record->resource1, Amount(_sUserResourceInfo::kConstructionMaterial));
    cost(eSecondCost, record->resource2, Amount(_sUserResourceInfo::kEngineers));
    cost(eCreditCost, record->credits, Amount(_sUserResourceInfo::kCredit));
    // Whole minutes, rounded down: 90 seconds show as 1.
    SetLabelAt(costs, {eDuration}, Number(record->seconds / 60) + UiText(kMinutesText));
    const uint32_t gain = building_rules::ExperienceGain(*record);
    SetLabelAt(costs, {eGain}, Number(gain) + " " + UiText(kExpText), gain == 0 ? kRed : kWhite);
    allowed = allowed && gain != 0 && RequirementMet();
  }
  // Reached without a record too, with allowed still false, so an invalid type switches the start
  // off.
  if (auto* start = FindAs<CCScrollMenu>(root, {eStartMenu})) start->setEnabledAllContents(allowed);
}

void CPanelDevelopment::SetVipEffect() {
  engine::Node* root = Root();
  engine::Node* box = FindByTagPath(root, {eVipBox});
  engine::Node* anchor = FindByTagPath(root, {eVipAnchor});
  if (box && anchor) {
    // The line is laid out left to right, so the box must move before the reduction label, whose x
    // comes from it. With the anchor at 100 and 80 wide and a box 40 wide, the box goes to 100 +
    // 80 + 20 + 10 = 210 and the label to 210 + 20 + 5 = 235.
    box->setPositionX(anchor->getPositionX() + anchor->getContentSize().width + box->getContentSize().width / 2 + 10);
  }
  SetLabelAt(box, {eVipGrade}, Number(User().vip.VipLevel));
  char reduction[16];
  // Dividing hundredths of a percent by 100 drops the fraction, so 1550 prints as "-15%".
  std::snprintf(reduction, sizeof reduction, "-%u%%", VipReduction() / 100);
  SetLabelAt(root, {eVipReduction}, reduction);
  engine::Node* label = FindByTagPath(root, {eVipReduction});
  if (box && label) label->setPositionX(box->getPositionX() + box->getContentSize().width / 2 + 5);
}

void CPanelDevelopment::OnSelectUpgradeType(engine::Ref* sender) {
  const int tag = SenderTag(sender);
  if (tag >= 0) UpdateUpgradeType(static_cast<unsigned>(tag));
}

void CPanelDevelopment::OnStartUpgrade(engine::Ref*) {
  if (state_ == nullptr || data_ == nullptr) return;
  // UpdateUpgradeType stores whatever type it is given, so the range is tested again here. A type
  // of 0 would otherwise wrap to 65535 in the subtraction below.
  if (type_ < 1 || type_ > building_rules::kTypes) {
    engine::engineLog("Invlid development Type %d", static_cast<int>(type_));
    return;
  }
  const uint16_t building = data_->building;
  const uint16_t wireType = static_cast<uint16_t>(type_ - 1);  // 0 to 2 on the wire
  SendGameRequest(&C2GS::Proxy::RQ_BuildingDevelopment, building, wireType);
}

void CPanelDevelopment::OnClose(engine::Ref*) { Close(); }

void CPanelDevelopment::OnIconClicked(engine::Ref* sender) {
  const int tag = SenderTag(sender);
  // The tag is narrowed to one byte below; without this limit 256 would become 0 and describe
  // another resource.
  if (tag < 0 || tag > 0xFF) return;
  const auto resource = static_cast<unsigned char>(tag);
  OpenDescriptionAt(GetSceneBase(), OrEmpty(Data().GetBuildingResourceName(resource)),
                    OrEmpty(Data().GetBuildingResourceDescription(resource)), kDescriptionPoint);
}

engine::Node* CPanelDevelopment::FindChild(int target) {
  return target == kTutorialTarget ? FindByTagPath(Root(), {eStartMenu, 1}) : nullptr;
}

void CPanelDevelopment::onEnter() {
  CKitPanel::onEnter();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelDevelopment::onExitTransitionDidStart() {
  CKitPanel::onExitTransitionDidStart();
  // Hooked to leaving and not to OnClose, so the tutorial does not depend on the close control
  // being used.
  TutorialHook::NextStepIfRunning(1);
}
