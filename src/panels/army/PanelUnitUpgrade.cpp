/*
 * Runs the page of one upgrade slot: it shows the step reached and the next one, picks the button
 * state that fits, and sends the start, reserve and cancel requests. The panel keeps the unit's id
 * and slot and looks the unit up again at each refresh, while the spec and upgrade records are
 * found once at creation. UpdateUpgradeInfomation is the single way back to a usable page: it
 * drops the modal, tells the opener, redraws and enables the controls. StartAnimation blocks the
 * page and plays the waiting effect, AnimationEnded plays the success or failure effect, and the
 * end of that effect calls UpdateUpgradeInfomation.
 */
#include "panels/army/PanelUnitUpgrade.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/records/UnitRecords.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "panels/army/PanelPopupUnitUpgrade.h"
#include "panels/army/UpgradeEffect.h"
#include "panels/army/UpgradeRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kInfo = 1000, kEffect = 2000, kButtons = 3000, kBar = 4000;
constexpr int kStepText = 11110, kNoEffectText = 11109, kLevelText = 11114, kSupportText = 11116;
constexpr int kImpossibleText = 30001;  // system
constexpr int kResources = 5;
const engine::Color3B kWhite{255, 255, 255};
const engine::Color3B kRed{255, 0, 0};

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
const CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
// Table texts may be null, and building a std::string from a null pointer is undefined, so null
// becomes an empty string.
std::string Text(const char* text) { return text ? text : ""; }
void Sound(int n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n)); }

// Results longer than 95 characters are cut to fit the buffer.
template <class... Args>
std::string Format(const char* format, Args... args) {
  char text[96];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// Type 2 and resource 3 give "image_common_icon_icon_unit_res_2_3.png".
std::string ResourceIcon(unsigned type, unsigned i) {
  return Format("image_common_icon_icon_unit_res_%u_%u.png", type, i);
}

void Show(engine::Node* root, std::initializer_list<int> path, bool visible) {
  if (engine::Node* node = FindByTagPath(root, path)) node->setVisible(visible);
}

engine::LabelTTF* AmountLabel(unsigned long long amount, bool shortOf) {
  engine::LabelTTF* label = engine::LabelTTF::create(std::to_string(amount), "Droid sans", 22);
  label->setColor(shortOf ? kRed : kWhite);
  return label;
}

// A unit type beyond the table counts as holding nothing. The index i is not checked here; the
// callers keep it below kResources.
uint16_t Held(unsigned type, unsigned i) {
  const auto& rows = User().unitUpgradeResource.Counts;
  return type < std::size(rows) ? rows[type][i] : 0;
}

}  // namespace

CPanelUnitUpgrade* CPanelUnitUpgrade::create(CSceneBase* scene, uint64_t dbId, uint8_t slot) {
  auto* panel = new CPanelUnitUpgrade;
  return engine::finishCreate(panel, panel->initWithUnit(scene, dbId, slot));
}

bool CPanelUnitUpgrade::initWithUnit(CSceneBase* scene, uint64_t dbId, uint8_t slot) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  Show(this, {kEffect}, false);
  dbId_ = dbId;
  slot_ = slot;
  const _sDBUnitInfo* unit = Unit();
  spec_ = unit ? Data().GetUnitSpecData(unit->SpecID) : nullptr;
  // slot counts from 0 while SlotUpgrade is asked with a number from 1, so slot 0 asks for upgrade
  // 1. A missing unit or spec also ends in a null upgrade_, which makes creation fail; the methods
  // below rely on this and use upgrade_ unchecked.
  upgrade_ = spec_ ? upgrade_rules::SlotUpgrade(*spec_, slot + 1) : nullptr;
  if (upgrade_ == nullptr) return false;
  // The opener is set after creation, so the report made inside this first update reaches nobody.
  UpdateUpgradeInfomation();
  return true;
}

void CPanelUnitUpgrade::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelUnitUpgrade::OnStartUpgrade));
  RegisterHandler(2, engine::menuSelector(&CPanelUnitUpgrade::OnClose));
  RegisterHandler(3, engine::menuSelector(&CPanelUnitUpgrade::OnUpgradeReserve));
  RegisterHandler(4, engine::menuSelector(&CPanelUnitUpgrade::OnCancelUpgradeReserve));
  RegisterHandler(5, engine::menuSelector(&CPanelUnitUpgrade::OnIconClicked));
  RegisterHandler(6, engine::menuSelector(&CPanelUnitUpgrade::OnConfirm));
}

// Returns null once the unit has left the player state. Don't keep the pointer beyond the current
// call, since a reply may replace the record.
const _sDBUnitInfo* CPanelUnitUpgrade::Unit() const { return User().GetUnitDBInfoByID(dbId_); }

void CPanelUnitUpgrade::Report() {
  if (opener_) opener_->CallbackMethod(IPanelUnitUpgrade::kTag, nullptr);
}

void CPanelUnitUpgrade::OnStartUpgrade(engine::Ref*) {
  // Only the flag falls: the back key waits for the reply, the buttons still work.
  if (SendGameRequest(&C2GS::Proxy::RQ_UpgradeUnit, dbId_, uint16_t{slot_})) contentsEnabled_ = false;
}

// Asks before reserving: the popup names the upgrade with the step it would reach, so a slot at
// level 2 shows the name and 3. Nothing is sent here; the answer comes back through CallbackMethod
// under kReserveAnswer.
void CPanelUnitUpgrade::OnUpgradeReserve(engine::Ref*) {
  const _sDBUnitInfo* unit = Unit();
  if (unit == nullptr) return;
  auto* popup = CPanelPopup_UnitUpgrade::create(GetSceneBase());
  if (popup == nullptr) return;
  const std::string text = Text(Data().GetUpgradeName(upgrade_->id)) + Format(" %d", unit->UpgradeLevels[slot_] + 1);
  popup->OpenPopup(text, kReserveAnswer, this);
  GetSceneBase()->addChild(popup);
}

void CPanelUnitUpgrade::CallbackMethod(unsigned long id, void* data) {
  // The tests run left to right, so data is read as an int only when the id is the popup's and the
  // pointer is not null. Any answer but 1 leaves the unit unreserved.
  if (id != kReserveAnswer || data == nullptr || *static_cast<int*>(data) != 1) return;
  SendGameRequest(&C2GS::Proxy::RQ_ReserveUpgradeUnit, dbId_, uint16_t{slot_});
}

void CPanelUnitUpgrade::OnCancelUpgradeReserve(engine::Ref*) {
  // The unit id is enough, because the unit's record holds a single reserved slot.
  SendGameRequest(&C2GS::Proxy::RQ_CancelReserveUpgradeUnit, dbId_);
}

void CPanelUnitUpgrade::OnConfirm(engine::Ref*) {
  auto* popup = CPanelPopup_UnitUpgrade::create(GetSceneBase());
  if (popup == nullptr) return;
  // Given no handler, so closing this message brings no answer back to the panel.
  popup->OpenPopup_ImpossibleUpgrade(SystemText(kImpossibleText).c_str(), 0, nullptr);
  GetSceneBase()->addChild(popup);
}

void CPanelUnitUpgrade::OnIconClicked(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (item == nullptr || spec_ == nullptr) return;
  const int tag = item->getTag();
  if (tag == kCreditItem) return;
  // Tags 0 to 4 are the resource indexes that FillRequirementRow puts on its items. Any other tag,
  // apart from the credit item's, goes on to the farming panel with just its low byte.
  if (tag >= 0 && tag < kResources) {
    const auto type = static_cast<unsigned char>(spec_->unitType);
    const auto index = static_cast<unsigned char>(tag);
    const engine::Size size = item->getContentSize();
    // The point lies over the middle of the item, 87 above its top edge: an item 80 by 80 gives
    // (40, 167) in its own space, which is then turned into world space for the description.
    const engine::Vec2 point = item->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height + 87));
    OpenDescriptionAt(GetSceneBase(), Text(Data().GetUnitResourceName(type, index)),
                      Text(Data().GetUnitResourceDescription(type, index)), point);
    return;
  }
  // Where the resource is farmed; a battle started there returns to the barracks.
  OpenRegisteredPanel(GetSceneBase(), kFarmingTag, {1, tag & 0xFF, spec_->unitType, 3});
}

// Does nothing while a start request is pending or an animation runs, so the panel is still there
// to receive the result.
void CPanelUnitUpgrade::keyBackClicked() {
  if (contentsEnabled_) Close();
}

void CPanelUnitUpgrade::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
  CKitPanel::ccTouchEnded(touch, event);
  // A touch outside the visible children acts as the back key and so obeys the same lock.
  if (!TouchesVisibleChild(this, touch->getLocation())) keyBackClicked();
}

void CPanelUnitUpgrade::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

// Only id 43 is known: it gives the first child of the start button's group, or null if the group
// is missing or empty.
engine::Node* CPanelUnitUpgrade::FindChild(int id) {
  if (id != 43) return nullptr;
  engine::Node* start = FindByTagPath(this, {kButtons, 3100});
  return start && !start->getChildren().empty() ? start->getChildren().front() : nullptr;
}

// Switches the menus and the back key together. For each group it looks at the node itself and its
// direct children, so a menu nested deeper would keep its state.
void CPanelUnitUpgrade::EnableAllContents(bool enabled) {
  contentsEnabled_ = enabled;
  const auto enable = [enabled](engine::Node* node) {
    if (node == nullptr) return;
    if (auto* menu = dynamic_cast<engine::Menu*>(node)) menu->setEnabled(enabled);
    for (engine::Node* child : node->getChildren()) {
      if (auto* menu = dynamic_cast<engine::Menu*>(child)) menu->setEnabled(enabled);
    }
  };
  for (int item : {3100, 3200, 3300}) enable(FindByTagPath(this, {kButtons, item}));
  enable(FindByTagPath(this, {kInfo, 1100}));
}

bool CPanelUnitUpgrade::CheckUpgradePrevCondition(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec,
                                                  uint8_t slot) {
  if (slot >= std::size(spec.upgradePrerequisites)) return false;
  for (uint8_t needed : spec.upgradePrerequisites[slot]) {
    // Prerequisites count slots from 1: a value of 3 checks UpgradeLevels[2]. Zero, or a number
    // beyond the unit's slots, stands for no prerequisite and is passed over.
    if (needed >= 1 && needed <= std::size(unit.UpgradeLevels) && unit.UpgradeLevels[needed - 1] == 0) return false;
  }
  return true;
}

void CPanelUnitUpgrade::UpdateUpgradeInfomation() {
  // Removing the modal also marks the animation as over: AnimationEnded returns at once when it
  // finds none, so an update that arrives during the blinking isn't followed by a second effect.
  if (engine::Node* modal = getChildByTag(kModalTag); dynamic_cast<CPanelModal*>(modal)) modal->removeFromParent();
  // The opener is told before the redraw because the steps below may close the panel.
  Report();
  const _sDBUnitInfo* unit = Unit();
  if (unit == nullptr) {
    Close();
    return;
  }
  // On false the panel is already closing, so its controls must not be enabled again.
  if (!RefreshInformation(*unit)) return;
  EnableAllContents(true);
  Show(this, {kEffect}, false);
}

bool CPanelUnitUpgrade::RefreshInformation(const _sDBUnitInfo& unit) {
  // cur is the number of steps reached and also the index of the next step's record. With 2 of 5
  // steps done, levels[1] describes the present effect and levels[2] the requirements of step 3.
  // That is why cur equal to max must leave before any record is read.
  const unsigned cur = unit.UpgradeLevels[slot_];
  const unsigned max = upgrade_rules::StepCount(*upgrade_);
  if (cur >= max) {
    // Finished: the step reached in full, and this panel leaves; nothing reads a step record
    // past the last. Its parent held the last reference: the frame's pool keeps it alive until
    // the caller (a reply or the animation's last action) has returned.
    retain();
    autorelease();
    if (auto* popup = CPanelPopup_UnitUpgrade::create(GetSceneBase())) {
      popup->OpenPopup(unit, *upgrade_, static_cast<uint8_t>(cur), 0, nullptr);
      GetSceneBase()->addChild(popup);
    }
    Close();
    return false;
  }
  engine::Node* info = getChildByTag(kInfo);
  const std::string name = Text(Data().GetUpgradeName(upgrade_->id));
  const std::string effectName = UiText(300 + upgrade_->abilityIndex);
  const unsigned icon = upgrade_->iconNumber;
  SetLabelAt(info, {1010}, name + " " + UiText(kStepText) + std::to_string(cur));
  // cur is unsigned, so cur - 1 is taken only when a step has been reached; at 0 it would wrap to
  // a huge index.
  SetLabelAt(info, {1020}, cur > 0 ? UpgradeEffectLine(unit, *spec_, *upgrade_, cur - 1) : UiText(kNoEffectText));
  // The icon takes the "_d" frame while no step is reached and the "_n" frame from the first step
  // on; icon 12 gives "_0012_d.png" or "_0012_n.png".
  SetFrameAt(info, {1030}, Format(cur > 0 ? "image_common_button_upgrade_%04u_n.png" : "image_common_button_upgrade_%04u_d.png", icon));
  SetLabelAt(info, {1030, 1032}, std::to_string(cur));
  SetLabelAt(info, {1040}, name + " " + UiText(kStepText) + std::to_string(cur + 1));
  SetLabelAt(info, {1050}, UpgradeEffectLine(unit, *spec_, *upgrade_, cur));
  SetFrameAt(info, {1060}, Format("image_common_button_upgrade_%04u_n.png", icon));
  SetLabelAt(info, {1060, 1062}, std::to_string(cur + 1));
  SetLabelAt(info, {1071}, Text(Data().GetUpgradeDescription(upgrade_->id)));
  for (int tag : {1040, 1050, 1060}) Show(info, {tag}, true);

  const bool support = User().IsSupportUnit(dbId_);
  const _sUpgradeLevelData& next = upgrade_->levels[cur];
  const bool levelShort = unit.Level < next.requiredUnitLevel;
  if (engine::Node* holder = FindByTagPath(info, {1070})) {
    // The label is made anew at each refresh, so the old one has to go first or the texts would
    // pile up.
    holder->removeAllChildren();
    const std::string text = support ? UiText(kSupportText) : FormatUiText(kLevelText, {TextArg(next.requiredUnitLevel)});
    engine::LabelTTF* label = engine::LabelTTF::create(text, "Droid sans", 26);
    label->setColor(levelShort || support ? kRed : kWhite);
    holder->addChild(label);
    // The holder is moved by half the label's width from the middle: with info 600 wide and a
    // label of 200 it lands at 300 - 100 = 200. The width depends on the text, so this follows the
    // label's creation.
    holder->setPositionX(info->getContentSize().width * 0.5f - label->getContentSize().width * 0.5f);
  }
  // At most one of the two signs shows; being a support unit hides the level sign even when the
  // level is too low as well.
  Show(info, {1120}, support);
  Show(info, {1110}, !support && levelShort);

  // Both must start false: FillRequirementRow adds to resourcesShort with an or and does not reset
  // it.
  bool resourcesShort = false, creditShort = false;
  FillRequirementRow(unit, cur, resourcesShort, creditShort);
  const bool reserved = unit.ReservedUpgradeSlot == slot_;
  // Support wins over everything else. Otherwise one unmet condition is enough to leave the ready
  // state: a unit at level 10 for a step that needs 12 gets 3300 if this slot is reserved and 3200
  // if not. With everything met the state is 3100, reserved or not.
  int state = 3100;
  if (support) {
    state = 3400;
  } else if (levelShort || resourcesShort || creditShort || !CheckUpgradePrevCondition(unit, *spec_, slot_)) {
    state = reserved ? 3300 : 3200;
  }
  CMacro::SelectComboItem(getChildByTag(kButtons), state);
  FillResourceBar();
  return true;
}

void CPanelUnitUpgrade::FillRequirementRow(const _sDBUnitInfo&, unsigned cur, bool& resourcesShort,
                                           bool& creditShort) {
  const _sUpgradeLevelData& next = upgrade_->levels[cur];
  const unsigned type = spec_->unitType;
  // The shortages are worked out before the row is looked up, so the button state is right even if
  // the layout has no row. One resource below its cost is enough to set the flag.
  for (int i = 0; i < kResources; ++i) resourcesShort = resourcesShort || Held(type, i) < next.resourceCost[i];
  creditShort = User().resource.Amounts[_sUserResourceInfo::kCredit] < next.creditCost;
  engine::Node* row = FindByTagPath(this, {kInfo, 1080});
  if (row == nullptr) return;
  row->removeAllChildren();
  CResourceFileManager& files = *singleton<CResourceFileManager>::InstancePtr();
  const auto addItem = [&](int tag, const std::string& iconFrame, engine::LabelTTF* amount) {
    const char* background = "image_common_panel_popup_single_item_bg.png";
    engine::Sprite* normal = files.GetSprite(background);
    if (normal == nullptr) return;
    // Each of the three states needs a sprite of its own, since a node can have only one parent.
    // The first is checked because without a normal picture there is no item to build.
    auto* item = engine::MenuItemSprite::create(normal, files.GetSprite(background), files.GetSprite(background),
                                                this, GetControlHandler(5));
    // OnIconClicked tells the items apart by this tag alone.
    item->setTag(tag);
    if (engine::Sprite* icon = files.GetSprite(iconFrame.c_str())) item->addChild(icon);
    item->addChild(amount);
    row->addChild(item);
  };
  for (int i = 0; i < kResources; ++i) {
    // Resources that cost nothing are left out, but the others keep their index as tag: if only
    // resource 3 is needed, the first item has tag 3.
    if (next.resourceCost[i] == 0) continue;
    addItem(i, ResourceIcon(type, i), AmountLabel(next.resourceCost[i], Held(type, i) < next.resourceCost[i]));
  }
  // The credit item is added even at a cost of 0, so the row always ends with it.
  addItem(kCreditItem, "image_common_icon_icon_credit.png", AmountLabel(next.creditCost, creditShort));
}

void CPanelUnitUpgrade::FillResourceBar() {
  engine::Node* bar = getChildByTag(kBar);
  SetLabelAt(bar, {4020}, std::to_string(User().resource.Amounts[_sUserResourceInfo::kCredit]));
  // Icons use the tags 4011 to 4015 and amounts 4021 to 4025, so resource 2 fills 4013 and 4023.
  for (int i = 0; i < kResources; ++i) {
    SetFrameAt(bar, {4011 + i}, ResourceIcon(spec_->unitType, i));
    SetLabelAt(bar, {4021 + i}, std::to_string(Held(spec_->unitType, i)));
  }
}

// Begins the first phase, common to both outcomes. The modal put up here is also the mark
// AnimationEnded looks for, and success_ holds the outcome until then.
void CPanelUnitUpgrade::StartAnimation(bool success) {
  if (CPanelModal* modal = CPanelModal::create(nullptr)) {
    modal->setTag(kModalTag);
    addChild(modal);
  }
  success_ = success;
  EnableAllContents(false);
  engine::Node* effect = getChildByTag(kEffect);
  if (effect) effect->setVisible(true);
  CMacro::SelectComboItem(effect, 2010);
  engine::Node* blinking = FindByTagPath(this, {kEffect, 2010, 2});
  // Five blinks in 1.4 seconds, then the second phase.
  if (blinking) {
    blinking->runAction(engine::Sequence::create(
        {engine::Blink::create(1.4f, 5), engine::CallFunc::create([this] { AnimationEnded(); })}));
  }
  Sound(10);
  TutorialHook::NextStepIfRunning(1);
  // Without a node to blink nothing would call AnimationEnded, so it is called directly. It stands
  // last so that the start sound and tutorial step still come before those of the result.
  if (blinking == nullptr) AnimationEnded();
}

void CPanelUnitUpgrade::AnimationEnded() {
  if (dynamic_cast<CPanelModal*>(getChildByTag(kModalTag)) == nullptr) return;
  // The opener hears of the change now, before the effect plays; UpdateUpgradeInfomation reports
  // again at its end.
  Report();
  engine::Node* effect = getChildByTag(kEffect);
  const auto refresh = [this] { UpdateUpgradeInfomation(); };
  const auto at = [effect](int a, int b) { return FindByTagPath(effect, {a, b}); };
  if (success_) {
    Sound(14);
    CMacro::SelectComboItem(effect, 2020);
    for (int n = 0; n <= 6; ++n) {
      if (engine::Node* sparkle = at(2020, 2024 + n)) {
        sparkle->setOpacity(0);
        sparkle->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.9f + n * 0.033f), engine::Show::create(),
             engine::DelayTime::create((n + 1) * 0.033f), engine::Hide::create()}));
      }
    }
    // The badge carries the end of the success effect: 0.6 + 0.3 + 1.0 + 0.4 = 2.3 seconds, then
    // the refresh. If these times change, the glows below should be kept in step.
    engine::Node* badge = at(2020, 2023);
    if (badge) {
      badge->setScale(2.0f);
      badge->setOpacity(0);
      badge->runAction(engine::Sequence::create(
          {engine::DelayTime::create(0.6f),
           engine::Spawn::create({engine::ScaleTo::create(0.3f, 1.0f), engine::FadeIn::create(0.3f)}),
           engine::DelayTime::create(1.0f), engine::FadeOut::create(0.4f), engine::CallFunc::create(refresh)}));
    }
    // Both glows last 0.6 + 0.5 + 1.2 = 2.3 seconds, as long as the badge. 2021 grows to double
    // size while it fades; 2022 just fades.
    for (int tag : {2022, 2021}) {
      if (engine::Node* glow = at(2020, tag)) {
        glow->setScale(0.1f);
        glow->setOpacity(0);
        // The cast gives both branches one pointer type; a FadeOut and a Spawn pointer would not
        // combine in the conditional.
        engine::FiniteTimeAction* out = tag == 2022 ? static_cast<engine::FiniteTimeAction*>(engine::FadeOut::create(1.2f))
                                                    : engine::Spawn::create({engine::ScaleTo::create(1.2f, 2.0f),
                                                                             engine::FadeOut::create(1.2f)});
        glow->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.6f),
             engine::Spawn::create({engine::ScaleTo::create(0.5f, 1.0f), engine::FadeIn::create(0.5f)}), out}));
      }
    }
    // A Spawn lasts as long as its longest part, so the flare turns 600 degrees in 0.5 seconds and
    // 120 in 0.1: two full turns at an even speed, gone after 0.6 seconds, just as the badge
    // appears.
    if (engine::Node* flare = at(2020, 2031)) {
      flare->setOpacity(0);
      flare->runAction(engine::Sequence::create(
          {engine::Spawn::create({engine::FadeIn::create(0.2f), engine::RotateBy::create(0.5f, 600.0f)}),
           engine::Spawn::create({engine::FadeOut::create(0.1f), engine::RotateBy::create(0.1f, 120.0f)})}));
    }
    // With no badge to carry the refresh it has to happen here, or the modal and the locked
    // controls would stay.
    if (badge == nullptr) UpdateUpgradeInfomation();
  } else {
    Sound(15);
    CMacro::SelectComboItem(effect, 2100);
    // The start values are set on each run because the last one left the node faded out. The shade
    // takes 0.5 + 0.8 + 0.2 = 1.5 seconds.
    if (engine::Node* shade = at(2100, 2102)) {
      shade->setScale(0.1f);
      shade->setOpacity(0);
      shade->runAction(engine::Sequence::create(
          {engine::Spawn::create({engine::ScaleTo::create(0.5f, 1.0f), engine::FadeIn::create(0.5f)}),
           engine::DelayTime::create(0.8f), engine::FadeOut::create(0.2f)}));
    }
    // The mark ends the failure effect: 0.1 + 0.1 + 1.3 = 1.5 seconds, level with the shade, then
    // the refresh.
    engine::Node* mark = at(2100, 2101);
    if (mark) {
      mark->setScale(0.1f);
      mark->setOpacity(0);
      mark->runAction(engine::Sequence::create(
          {engine::DelayTime::create(0.1f),
           engine::Spawn::create({engine::ScaleTo::create(0.1f, 1.0f), engine::FadeIn::create(0.1f)}),
           engine::Spawn::create({engine::ScaleTo::create(1.3f, 1.2f), engine::FadeOut::create(1.3f)}),
           engine::CallFunc::create(refresh)}));
    } else {
      UpdateUpgradeInfomation();
    }
  }
  // The panel may already have been closed by a direct update above, so this last step uses no
  // member.
  TutorialHook::NextStepIfRunning(1);
}
