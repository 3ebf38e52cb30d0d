/*
 * Shows one unit on three tabs, for its upgrades, record and details, with a profile and, in
 * museum mode, a reward block. UpdateUnitInfo is the way in for data: it stores a copy of the unit
 * in unit_ and a pointer to its spec in spec_, and the other Update methods draw from these. spec_
 * is null until a unit was found, so the handlers that need it test it first. Previous and next
 * are only reported to handler_; ShowUnit brings in another unit. After an upgrade CallbackMethod
 * fetches the record anew and redraws what depends on it.
 */
#include "panels/army/PanelUnitDetailInfo.h"

#include <cstdio>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "panels/army/Killmark.h"
#include "panels/army/PanelPopupUnitUpgrade.h"
#include "panels/army/PanelUnitInfo.h"
#include "panels/army/PanelUnitUpgrade.h"
#include "panels/army/UpgradeRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kSlots = 9;
constexpr int kKillKinds = 5;
constexpr int kResources = 5;
constexpr uint8_t kMuseumCollected = 1;
constexpr int kRewardTitle = 11406;  // UI text
constexpr int kNotAtMaxLevel = 1011;  // system text
constexpr float kDescriptionFont = 26;
const engine::Color3B kDescriptionColour{235, 235, 235};

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
const CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// Cuts a name at 79 characters. A pattern with one number leaves b unused.
std::string Frame(const char* pattern, unsigned a, unsigned b = 0) {
  char name[80];
  std::snprintf(name, sizeof name, pattern, a, b);
  return name;
}

void Show(engine::Node* root, std::initializer_list<int> path, bool visible) {
  if (engine::Node* node = FindByTagPath(root, path)) node->setVisible(visible);
}

// An opened panel moved to its z-order among the scene's children.
void PlaceAt(engine::Node* opened, int z) {
  if (opened && opened->getParent()) opened->getParent()->reorderChild(opened, z);
}

}  // namespace

CPanelUnitDetailInfo* CPanelUnitDetailInfo::create(CSceneBase* scene, uint64_t dbId) {
  auto* panel = new CPanelUnitDetailInfo;
  return engine::finishCreate(panel, panel->initWithUnitInfo(scene, User().GetUnitDBInfoByID(dbId), eOwned));
}

CPanelUnitDetailInfo* CPanelUnitDetailInfo::create(CSceneBase* scene, const _sDBUnitInfo& unit,
                                                   eDetailInfoOpenMode mode) {
  auto* panel = new CPanelUnitDetailInfo;
  // The address is used only during the init, which copies the unit, so the caller's record may go
  // away afterwards.
  return engine::finishCreate(panel, panel->initWithUnitInfo(scene, &unit, mode));
}

bool CPanelUnitDetailInfo::initWithUnitInfo(CSceneBase* scene, const _sDBUnitInfo* unit, eDetailInfoOpenMode mode) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(100);
  // Set before UpdateUnitInfo, as UpdateUpgrade and UpdateMaxLevelReward decide by it what to
  // show.
  mode_ = mode;
  Show(this, {4000}, mode == eOwned);
  Show(this, {5000}, mode == eOwned);
  ShowView(1);
  for (int kind = 0; kind < kKillKinds; ++kind) {
    // Kind 2 goes under 1312. The views have to exist before the first UpdateRecord, which passes
    // them the counts; a missing holder leaves null, and that kind's view is skipped there.
    engine::Node* holder = FindByTagPath(this, {1000, 1300, 1310 + kind});
    killmarks_[kind] = holder ? CKillmarkViewLayer::create(static_cast<uint8_t>(kind)) : nullptr;
    if (killmarks_[kind]) holder->addChild(killmarks_[kind]);
  }
  // A unit or spec that is not found does not fail the creation: the panel opens with spec_ still
  // null.
  const _sUnit_Spec_Data* spec = unit ? Data().GetUnitSpecData(unit->SpecID) : nullptr;
  if (spec) UpdateUnitInfo(*unit, *spec);
  return true;
}

void CPanelUnitDetailInfo::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelUnitDetailInfo::OnChangeUpgradeView));
  RegisterHandler(2, engine::menuSelector(&CPanelUnitDetailInfo::OnSelectUpgrade));
  RegisterHandler(3, engine::menuSelector(&CPanelUnitDetailInfo::OnClose));
  RegisterHandler(4, engine::menuSelector(&CPanelUnitDetailInfo::OnIconClicked));
  RegisterHandler(5, engine::menuSelector(&CPanelUnitDetailInfo::OnPrev));
  RegisterHandler(6, engine::menuSelector(&CPanelUnitDetailInfo::OnNext));
  RegisterHandler(7, engine::menuSelector(&CPanelUnitDetailInfo::OnMuseumMaxLevelReward));
  RegisterHandler(8, engine::menuSelector(&CPanelUnitDetailInfo::OnUnitTypeInfo));
}

void CPanelUnitDetailInfo::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

// Replaces the handler even when the unit cannot be found; in that case the former unit stays on
// show. The flag switches 4000 and 5000, which the init ties to the owned mode instead.
void CPanelUnitDetailInfo::ShowUnit(uint64_t dbId, ICallBackHandler* handler, bool stepping) {
  handler_ = handler;
  Show(this, {4000}, stepping);
  Show(this, {5000}, stepping);
  UpdateUnitInfo(dbId);
}

void CPanelUnitDetailInfo::UpdateUnitInfo(uint64_t dbId) {
  if (dbId == 0) return;
  const _sDBUnitInfo* unit = User().GetUnitDBInfoByID(dbId);
  const _sUnit_Spec_Data* spec = unit ? Data().GetUnitSpecData(unit->SpecID) : nullptr;
  if (spec) UpdateUnitInfo(*unit, *spec);
}

void CPanelUnitDetailInfo::UpdateUnitInfo(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec) {
  // A copy, so a later change in the player state is not seen until the record is fetched again.
  // The spec is only pointed to and must outlive its use here. Both are set before the Update
  // calls, which read them.
  unit_ = unit;
  spec_ = &spec;
  UpdateProfile();
  UpdateUpgrade();
  UpdateRecord();
  UpdateDetail();
  UpdateMaxLevelReward();
  Show(this, {3000, 3100}, upgrade_rules::HasUnitTypeInfo(spec.unitClass));
}

// Tab n owns the view 1100 + 100 * n: tab 2 lights its toggle and shows 1300 while 1200 and 1400
// are hidden. A number outside 1 to 3 changes nothing.
void CPanelUnitDetailInfo::ShowView(int tab) {
  if (tab < 1 || tab > 3) return;
  if (auto* toggles = FindByTagPath(this, {1000, 1100})) {
    for (engine::Node* child : toggles->getChildren()) {
      if (auto* item = dynamic_cast<engine::MenuItem*>(child)) {
        child->getTag() == tab ? item->selected() : item->unselected();
      }
    }
  }
  for (int view = 1; view <= 3; ++view) Show(this, {1000, 1100 + 100 * view}, view == tab);
}

void CPanelUnitDetailInfo::OnChangeUpgradeView(engine::Ref* sender) {
  if (auto* item = dynamic_cast<engine::Node*>(sender)) ShowView(item->getTag());
}

void CPanelUnitDetailInfo::UpdateProfile() {
  CPanelUnitInfo::SetUnitInfo(getChildByTag(3000), unit_, *spec_, false);
}

void CPanelUnitDetailInfo::UpdateUpgrade() {
  engine::Node* view = FindByTagPath(this, {1000, 1200});
  if (view == nullptr) return;
  const auto& rows = User().unitUpgradeResource.Counts;
  for (unsigned i = 0; i < 5; ++i) {
    // Resource i has its icon at tag i + 1 and its count at i + 6: resource 2 uses 3 and 8, and
    // for unit type 1 its frame name ends in 1_2.
    SetFrameAt(view, {1210, static_cast<int>(i) + 1}, Frame("image_common_icon_icon_unit_res_%u_%u.png", spec_->unitType, i));
    // A unit type beyond the table shows 0 instead of reading past its end.
    const unsigned held = spec_->unitType < std::size(rows) ? rows[spec_->unitType][i] : 0;
    SetLabelAt(view, {1210, static_cast<int>(i) + 6}, std::to_string(held));
  }
  for (int slot = 1; slot <= kSlots; ++slot) {
    engine::Node* button = FindByTagPath(view, {1222, slot});
    if (button == nullptr) continue;
    // Buttons count slots from 1, the unit's record from 0: button 4 reads UpgradeLevels[3] and is
    // marked reserved when ReservedUpgradeSlot is 3.
    const bool hasRecord = upgrade_rules::SlotUpgrade(*spec_, slot) != nullptr;
    button->setVisible(hasRecord);
    if (!hasRecord) continue;
    // 0 from CheckUpgradeCondition means that nothing stands in the way. A unit shown in another
    // mode than eOwned never gets this mark.
    const bool upgradable = mode_ == eOwned && upgrade_rules::CheckUpgradeCondition(unit_, *spec_, slot) == 0;
    Show(button, {1002}, upgradable);
    Show(button, {1003}, unit_.ReservedUpgradeSlot == slot - 1);
    SetLabelAt(button, {1001}, std::to_string(unit_.UpgradeLevels[slot - 1]));
  }
}

void CPanelUnitDetailInfo::UpdateRecord() {
  engine::Node* view = FindByTagPath(this, {1000, 1300});
  SetLabelAt(view, {1301}, std::to_string(unit_.Record));
  for (int kind = 0; kind < kKillKinds; ++kind) {
    // Label and kill mark of a kind take the same count; kind 0 writes label 1302 and kind 4 label
    // 1306.
    SetLabelAt(view, {1302 + kind}, std::to_string(unit_.KillCounts[kind]));
    if (killmarks_[kind]) killmarks_[kind]->setKillmarkView(unit_.KillCounts[kind]);
  }
}

void CPanelUnitDetailInfo::UpdateDetail() {
  // No field of the unit spec holds the five ratings: each combo shows its first child.
  for (int combo = 1401; combo <= 1405; ++combo) CMacro::SelectComboItem(FindByTagPath(this, {1000, 1400, combo}), 0);
  auto* scroll = FindAs<engine::ScrollView>(this, {1000, 1400, 1406});
  if (scroll == nullptr) return;
  const char* description = Data().GetUnitDescription(spec_->id);
  // The width is the view's and the height of 0 is left open, so the text wraps and its own height
  // can be measured below.
  engine::LabelTTF* text = engine::LabelTTF::create(description ? description : "", "Droid sans", kDescriptionFont,
                                                    engine::Size(scroll->getViewSize().width, 0),
                                                    engine::TextHAlignment::Left, engine::TextVAlignment::Top);
  text->setColor(kDescriptionColour);
  // Anchored at the lower left corner, which the offset below relies on: a text 500 high in a view
  // of 200 gives -300, one 120 high gives 80.
  text->setAnchorPoint({0, 0});
  text->setPosition({0, 0});
  scroll->setContainer(text);
  // Its top at the top of the view.
  scroll->setContentOffset({0, scroll->getViewSize().height - text->getContentSize().height});
}

void CPanelUnitDetailInfo::UpdateMaxLevelReward() {
  engine::Node* reward = getChildByTag(6000);
  if (reward == nullptr) return;
  reward->setVisible(mode_ == eMuseum);
  if (mode_ != eMuseum) return;
  // State 0 shows 6100 with its items disabled, 1 enables them, 2 adds the blinking 6300 and 6400,
  // and 3 shows 6200 in place of 6100.
  const unsigned char state = User().GetMuseumUnitState(spec_->id);
  Show(reward, {6100}, state <= 2);
  Show(reward, {6200}, state == 3);
  if (engine::Node* sign = reward->getChildByTag(6300)) {
    // This method runs again for each unit shown and after an upgrade, so the old blink has to end
    // first or the endless actions would pile up.
    sign->stopAllActions();
    sign->setVisible(state == 2);
    if (state == 2) {
      sign->runAction(engine::RepeatForever::create(
          engine::Sequence::create({engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f)})));
    }
  }
  Show(reward, {6400}, state == 2);
  if (auto* menu = FindByTagPath(reward, {6100})) {
    for (engine::Node* child : menu->getChildren()) {
      if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(state != 0);
    }
  }
}

void CPanelUnitDetailInfo::OnSelectUpgrade(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  CSceneBase* scene = GetSceneBase();
  if (button == nullptr || spec_ == nullptr || scene == nullptr) return;
  const int slot = button->getTag();
  // A slot without an upgrade record opens nothing.
  const _sUpgrade_Spec_Data* upgrade = upgrade_rules::SlotUpgrade(*spec_, slot);
  if (upgrade == nullptr) return;
  const uint8_t step = unit_.UpgradeLevels[slot - 1];
  // Steps left on an owned unit lead to the upgrade panel; a finished slot or a unit in another
  // mode gets the popup. With three steps, level 2 opens the panel and level 3 the popup.
  if (mode_ == eOwned && step < upgrade_rules::StepCount(*upgrade)) {
    if (auto* panel = CPanelUnitUpgrade::create(scene, unit_.UnitDBID, static_cast<uint8_t>(slot - 1))) {
      // CallbackMethod expects this tag as the id of the upgrade panel's report, so the two must
      // stay the same.
      panel->setTag(kUpgradePanelTag);
      panel->SetOpenerHandler(this);
      scene->addChild(panel);
    }
    return;
  }
  auto* popup = CPanelPopup_UnitUpgrade::create(scene);
  if (popup == nullptr) return;
  if (mode_ == eOwned) {
    popup->OpenPopup(unit_, *upgrade, step, 0, this);
  } else {
    popup->OpenPopup_UpgradeInfo(*upgrade, 0, this);
  }
  scene->addChild(popup);
}

void CPanelUnitDetailInfo::OnPrev(engine::Ref*) {
  // Converted to the interface first: a callback receives a bare void pointer, and with several
  // base classes the interface may lie at another address than the panel.
  IPanelUnitDetailInfo* self = this;
  if (handler_) ReportTo(handler_, kPrevious, self);
}

void CPanelUnitDetailInfo::OnNext(engine::Ref*) {
  IPanelUnitDetailInfo* self = this;
  if (handler_) ReportTo(handler_, kNext, self);
}

void CPanelUnitDetailInfo::OnUnitTypeInfo(engine::Ref*) {
  if (spec_ == nullptr) return;
  OpenRegisteredPanel(GetSceneBase(), kUnitTypeTag, {spec_->unitClass});
}

void CPanelUnitDetailInfo::OnIconClicked(engine::Ref* sender) {
  auto* icon = dynamic_cast<engine::Node*>(sender);
  if (icon == nullptr || spec_ == nullptr || icon->getTag() < 1 || icon->getTag() > kResources) return;
  // Icon a shows resource a - 1 of the unit's type (UpdateUpgrade): both openings name that one.
  const auto resource = static_cast<unsigned char>(icon->getTag() - 1);
  const auto type = static_cast<unsigned char>(spec_->unitType);
  // Icons 3 and 4, which are resources 2 and 3, open a description; the others go on to the
  // farming panel.
  if (icon->getTag() == 3 || icon->getTag() == 4) {
    const engine::Size size = icon->getContentSize();
    const char* name = Data().GetUnitResourceName(type, resource);
    const char* description = Data().GetUnitResourceDescription(type, resource);
    // The point is given in the icon's own coordinates: an icon of 80 by 80 gives (40, -85) before
    // the conversion to world space.
    OpenDescriptionAt(GetSceneBase(), name ? name : "", description ? description : "",
                      icon->convertToWorldSpace(engine::Vec2(size.width * 0.5f, -size.height - 5)));
    return;
  }
  // A battle started from there returns to the barracks (opener 3).
  PlaceAt(OpenRegisteredPanel(GetSceneBase(), kFarmingTag, {1, resource, type, 3}), 3);
}

void CPanelUnitDetailInfo::OnMuseumMaxLevelReward(engine::Ref*) {
  if (spec_ == nullptr) return;
  // This state is answered on the spot with a notice, and no request goes out.
  if (User().GetMuseumUnitState(spec_->id) == kMuseumCollected) {
    PlaceAt(OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kRewardTitle),
                      SystemText(kNotAtMaxLevel), nullptr, 0, nullptr),
            100);
    return;
  }
  // The scene takes the reply (the reward popup, the museum's redraw).
  SendGameRequest(&C2GS::Proxy::RQ_MuseumReward, uint16_t{spec_->id});
}

void CPanelUnitDetailInfo::CallbackMethod(unsigned long id, void*) {
  if (id != static_cast<unsigned long>(kUpgradePanelTag) || spec_ == nullptr) return;
  // The upgrade panel changed the unit: its record again from the player state.
  if (const _sDBUnitInfo* unit = User().GetUnitDBInfoByID(unit_.UnitDBID)) unit_ = *unit;
  // If the unit is no longer in the player state, the old copy is drawn. UpdateDetail is left out,
  // as it depends on the spec alone and not on the unit's record.
  UpdateProfile();
  UpdateRecord();
  UpdateUpgrade();
  UpdateMaxLevelReward();
  if (handler_) ReportTo(handler_, kUpgraded, nullptr);
}

engine::Node* CPanelUnitDetailInfo::FindChild(int id) {
  if (id != 42) return CKitPanel::FindChild(id);
  engine::Node* buttons = FindByTagPath(this, {1000, 1200, 1222});
  if (buttons == nullptr) return nullptr;
  // The anchor is the first slot, in slot order, that can be upgraded: with 1 and 2 blocked and 3
  // free it is button 3. If none is free or no unit is loaded, button 1 stands in.
  for (int slot = 1; spec_ && slot <= kSlots; ++slot) {
    if (upgrade_rules::SlotUpgrade(*spec_, slot) && upgrade_rules::CheckUpgradeCondition(unit_, *spec_, slot) == 0) {
      return buttons->getChildByTag(slot);
    }
  }
  return buttons->getChildByTag(1);
}
