/*
 * Shows which combat-support slots are open and which unit is posted in each, and leads to the
 * deploy panel. InitSupportView splits the slots into open and locked by building level and leaves
 * the count in openSlots_, which UpdateSupportView then uses to draw cards and bonuses. The
 * player's combat-support record is the shared state: drawing a card writes its bonus there, and
 * the label is read back from it. Choosing a slot replaces this panel with the deploy panel.
 */
#include "panels/battlesel/support/PanelCombatSupport.h"

#include <string>

#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "panels/battlesel/support/SupportBonus.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/TutorialHook.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"
#include "ui/UnitCardView.h"

namespace {

constexpr int kBody = 1000, kSprites = 1100, kButtons = 1200, kTexts = 1300;
// Language string ids, not tags. kSlotName is a base to which the slot is added, so slot 2 is
// named by string 11803.
constexpr int kLockedText = 11805, kCompleteTitle = 11811, kCompleteText = 11300, kSlotName = 11801;
constexpr engine::Color3B kGray{128, 128, 128};
constexpr engine::Color3B kOn{150, 255, 0};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

CPanelCombatSupport* CPanelCombatSupport::create(CSceneBase* scene) {
  auto* panel = new CPanelCombatSupport;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelCombatSupport::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  InitSupportView();
  TutorialHook::NextStepIfRunning(1);
  return true;
}

void CPanelCombatSupport::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelCombatSupport::OnSelectSlot));
}

// Running the whole setup again rereads both the building level and the posted units, so a change
// made while the panel was hidden shows up before it becomes visible.
void CPanelCombatSupport::CallbackMethod(unsigned long id, void*) {
  if (id != kDeployTag) return;
  InitSupportView();
  setVisible(true);
}

engine::Node* CPanelCombatSupport::FindChild(int id) {
  return id == kTutorialSlotButton ? FindByTagPath(this, {kBody, kButtons, kButtons + 1}) : nullptr;
}

void CPanelCombatSupport::InitSupportView() {
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(kSheet, eSheetSource::External,
                                                                  eSheetKeep::Temporary);
  // Without these three layers nothing is drawn and openSlots_ keeps its former value.
  if (!FindByTagPath(this, {kBody, kSprites}) || !FindByTagPath(this, {kBody, kButtons}) ||
      !FindByTagPath(this, {kBody, kTexts})) {
    return;
  }
  // The result is a slot index, not a count: at building level 7 it is 2, so slots 0 to 2 are
  // open, openSlots_ ends as 3 and only slot 3 gets the lock text.
  const uint8_t highest = HighestOpenSupportSlot(User().baseCamp.Buildings[3].Level);
  openSlots_ = 0;
  for (uint8_t slot = 0; slot < kSupportSlots; ++slot) {
    if (slot <= highest) {
      SetFrameAt(this, {kBody, kSprites, kSprites + 1 + slot}, kOpenSlotFrame);
      openSlots_ = uint8_t(slot + 1);
      continue;
    }
    if (auto* button = FindAs<engine::MenuItem>(this, {kBody, kButtons, kButtons + 1 + slot})) {
      button->setEnabled(false);
    }
    // A locked slot shows its opening level in the lock text, and its bonus label four tags
    // further on is blanked. For slot 3 these are labels 1304 and 1308.
    SetLabelAt(this, {kBody, kTexts, kTexts + 1 + slot},
               FormatUiText(kLockedText, {int(SupportSlotOpeningLevel(slot))}), kGray);
    SetLabelAt(this, {kBody, kTexts, kTexts + 5 + slot}, "");
  }
  UpdateSupportView();
}

void CPanelCombatSupport::UpdateSupportView() {
  const _sCombatSupportInfo& record = User().baseCamp.CombatSupport;
  for (uint8_t slot = 0; slot < openSlots_; ++slot) {
    engine::Node* sprite = FindByTagPath(this, {kBody, kSprites, kSprites + 1 + slot});
    if (sprite == nullptr) continue;
    const uint64_t posted = record.SupportUnitDBIDs[slot];
    if (posted != 0) {
      // The card must be drawn before the label: SetSupportSlot stores the fresh bonus that
      // SetSupportBonus reads back.
      SetSupportSlot(sprite, slot, User().GetUnitCardByDBID(posted));
      SetSupportBonus(slot, true);
    } else {
      SetSupportBonus(slot, false);
      // Clears the card left from an earlier drawing once the slot has no unit.
      sprite->removeAllChildren();
    }
  }
}

// With a null card the slot is left empty and the stored bonus is untouched, so the label goes on
// showing the recorded value.
void CPanelCombatSupport::SetSupportSlot(engine::Node* slotSprite, uint8_t slot, CUnitCard* card) {
  slotSprite->removeAllChildren();
  if (card == nullptr) return;
  if (CUnitCardLargeView* view = CUnitCardLargeView::create()) {
    view->SetOwner(card);
    view->setPosition(0, 0);
    slotSprite->addChild(view);
  }
  // Under the slot, not the card's type: a card without a spec row gives 0 there.
  StoreSupportBonus(User().baseCamp.CombatSupport, slot, CalcSupportBonus(card));
}

void CPanelCombatSupport::SetSupportBonus(uint8_t slot, bool on) {
  const std::initializer_list<int> label = {kBody, kTexts, kTexts + 5 + slot};
  if (on) {
    SetLabelAt(this, label,
               SupportBonusText(slot, StoredSupportBonus(User().baseCamp.CombatSupport, slot)),
               kOn);
  } else {
    SetLabelAt(this, label, slot == 0 ? "+0" : "+0%", kGray);
  }
}

void CPanelCombatSupport::OpenDeployCompletePopup(uint8_t slot) {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kCompleteTitle),
            FormatSystemText(kCompleteText, {UiText(kSlotName + slot)}), nullptr, 0, nullptr);
}

void CPanelCombatSupport::OnSelectSlot(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node == nullptr) return;
  // Button tags start at 1201, so tag 1203 gives slot 2. Tags outside the four buttons are dropped
  // by the range check.
  const int slot = node->getTag() - (kButtons + 1);
  if (slot < 0 || slot >= kSupportSlots) return;
  // The deploy panel is opened before this one is removed, so a failure leaves the player with a
  // working panel.
  if (OpenRegisteredPanel(GetSceneBase(), kDeployTag, {slot}) == nullptr) {
    engine::platformLog(engine::LogPriority::Warn, "CombatSupport",
                        "no deploy panel: the support panel stays");
    return;
  }
  // Removal from the parent may drop the last reference, so this one keeps the object alive until
  // the method returns.
  const engine::RefPtr<CPanelCombatSupport> keep(this);
  removeFromParent();
}
