/*
 * Fills a small card panel from one unit. Show is the entry point: it keeps the unit's id,
 * rebuilds the card, writes labels, icons and colours into nodes found by tag, then sets the
 * deploy type, remove area and help state. The kept id is what the remove button later passes to
 * the scene. Initialisation must have succeeded first, because Show and OnRemove use the stored
 * scene without testing it.
 */
#include "panels/battle/PanelUnitBriefInfo.h"

#include <algorithm>
#include <cstdio>

#include "battle/BattleUnitRevision.h"
#include "battlescene/scene/BattleScene.h"
#include "data/DataFileLoader.h"
#include "data/tables/UnitRecords.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/battle/PanelNodes.h"
#include "platform/Macro.h"
#include "ui/GaugeBar.h"
#include "ui/UnitCardView.h"

using battle_panels::FindNode;

namespace {

enum eControlId : uint16_t { eControl_Remove = 1, eControl_Close = 2, eControl_Help = 3 };

// Class names are UI strings counted from here: unit class 3 is read from string 403.
constexpr unsigned short kFirstClassText = 400;
constexpr uint8_t kTargetClasses = 5;

// A node that is not a sprite, or a name the frame cache does not find, leaves the picture as it
// was. The format must take exactly one int.
void ShowFrame(engine::Node* node, const char* format, int value) {
  auto* sprite = dynamic_cast<engine::Sprite*>(node);
  if (!sprite) return;
  char name[80];
  std::snprintf(name, sizeof name, format, value);
  if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(name)) {
    sprite->setDisplayFrame(frame);
  }
}

engine::Color3B Colour(const uint8_t (&rgb)[3]) { return {rgb[0], rgb[1], rgb[2]}; }

}  // namespace

// For attacks 10, 40, 40, 0, 5 the maximum is 40, so flags 1 and 2 are set; with five zeros the
// maximum is 0 and all five flags are set. A delay of 8 gives 100 / 8, shown as 12.50.
BriefFightValues BriefFightValuesOf(const std::array<uint32_t, 5>& attack, float fireDelay) {
  BriefFightValues values;
  const uint32_t best = *std::max_element(attack.begin(), attack.end());
  for (uint8_t target = 0; target < kTargetClasses; ++target) values.best[target] = attack[target] == best;
  char rate[32];
  // A delay that is not a positive number fires never: 0.00.
  std::snprintf(rate, sizeof rate, "%.2f", fireDelay > 0.0f ? 100.0 / double(fireDelay) : 0.0);
  values.fireRate = rate;
  return values;
}

CPanelUnitBriefInfo* CPanelUnitBriefInfo::create(CSceneBase* scene) {
  auto* panel = new CPanelUnitBriefInfo;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelUnitBriefInfo::initWithSceneBase(CSceneBase* scene) {
  m_scene = battle_panels::InitFromLayout(*this, scene, kLayout);
  if (!m_scene) return false;
  // Brings overlay and button in line with m_helpVisible, whatever state the layout gave them.
  SetHelpVisible(false);
  return true;
}

void CPanelUnitBriefInfo::HandlerRegisterStep() {
  RegisterHandler(eControl_Remove, engine::menuSelector(&CPanelUnitBriefInfo::OnRemove));
  RegisterHandler(eControl_Close, engine::menuSelector(&CPanelUnitBriefInfo::OnClose));
  RegisterHandler(eControl_Help, engine::menuSelector(&CPanelUnitBriefInfo::OnHelp));
}

void CPanelUnitBriefInfo::Show(const CBattleUnitRevision& unit, uint8_t deployType, bool removable) {
  m_unitDBID = unit.UnitDBID();
  UpdateProfile(unit);
  UpdateInfo(unit);
  SetDeployType(deployType);
  SetUndeployable(removable);
  // Passing the current flag keeps an opened help overlay open when the panel changes to another
  // unit.
  SetHelpVisible(m_helpVisible);
}

void CPanelUnitBriefInfo::UpdateProfile(const CBattleUnitRevision& unit) {
  engine::Node* holder = FindNode(this, eCardHolder);
  const _sUnit_Spec_Data* spec = unit.Spec();
  if (!holder || !spec) return;
  // The old card goes first so that cards do not pile up in the holder; without a spec the return
  // above leaves the previous card.
  holder->removeAllChildren();
  CUnitCardSmallView* card = CUnitCardSmallView::create();
  if (!card) return;
  // The level is limited before narrowing: 300 becomes 255, where a bare cast would give 44.
  card->Update(spec->id, spec->unitType, spec->nation, uint8_t(std::min<uint16_t>(unit.Level(), 255)),
               spec->grade, unit.LimitRaises(), spec->supplyCost);
  holder->addChild(card);
}

void CPanelUnitBriefInfo::UpdateInfo(const CBattleUnitRevision& unit) {
  const _sUnit_Spec_Data* spec = unit.Spec();
  const CDataFileLoader* loader = m_scene->Services().loader;
  if (spec && loader) {
    const char* name = loader->GetUnitName(spec->id);
    battle_panels::SetLabel(this, eName, name ? name : "");
    const char* unitClass = loader->GetUIString(uint16_t(kFirstClassText + spec->unitClass));
    battle_panels::SetLabel(this, eClassLabel, unitClass ? unitClass : "");
  }
  // From here down to the fire rate the values come from the unit itself, so they are refreshed
  // even when it has no spec.
  ShowFrame(FindNode(this, eTypeIcon), "image_common_icon_icon_unit_type_nobg_%d.png",
            unit.UnitType());

  const _sUnitAbility& current = unit.Current();
  // A maximum of 0 gives an empty gauge instead of a division by zero; 150 of 600 gives 25.
  const float hitPoints = current.MaxDurability == 0
                              ? 0.0f
                              : float(double(current.Durability) * 100.0 / current.MaxDurability);
  if (auto* gauge = dynamic_cast<CGaugeBar*>(FindNode(this, eHitPointGauge))) gauge->initGauage(hitPoints);
  battle_panels::SetLabel(this, eHitPointLabel, std::to_string(current.Durability));

  std::array<uint32_t, kTargetClasses> attack{};
  for (uint8_t target = 0; target < kTargetClasses; ++target) attack[target] = current.Damage[target].Max;
  const BriefFightValues fight = BriefFightValuesOf(attack, current.FireInterval);
  for (uint8_t target = 0; target < kTargetClasses; ++target) {
    const int tag = eFirstAttack + target;
    battle_panels::SetLabel(this, tag, std::to_string(attack[target]));
    if (engine::Node* label = FindNode(this, tag)) {
      // Both colours are set explicitly, since a label may still carry the highlight of the unit
      // shown before.
      label->setColor(Colour(fight.best[target] ? kBestColour : kPlainColour));
    }
  }
  battle_panels::SetLabel(this, eFireRate, fight.fireRate);

  if (!spec) return;
  engine::Node* stats = FindNode(this, eStats);
  for (uint8_t rank = 0; rank < kTargetClasses; ++rank) {
    // The array runs from rank to class, the sprites from class to number: class 3 at rank 0 puts
    // number 1 on node 5010.
    const uint8_t preferred = spec->battle.targetPreference[rank];
    if (preferred >= kTargetClasses) continue;  // a class the brief has no sprite for
    ShowFrame(FindNode(stats, eFirstPriority + preferred), "image_common_unit_smallslot_number_%d.png",
              rank + 1);
  }
}

void CPanelUnitBriefInfo::SetDeployType(uint8_t type) {
  CMacro::SelectComboItem(FindNode(this, eDeployTypes), type);
}

void CPanelUnitBriefInfo::SetUndeployable(bool shown) {
  if (engine::Node* area = FindNode(this, eRemoveArea)) area->setVisible(shown);
}

void CPanelUnitBriefInfo::SetHelpVisible(bool visible) {
  m_helpVisible = visible;
  if (engine::Node* help = FindNode(this, eHelp)) help->setVisible(visible);
  if (auto* button = dynamic_cast<engine::MenuItem*>(FindNode(this, eHelpButton))) {
    visible ? button->selected() : button->unselected();
  }
}

void CPanelUnitBriefInfo::OnHelp(engine::Ref*) { SetHelpVisible(!m_helpVisible); }

void CPanelUnitBriefInfo::OnClose(engine::Ref*) { Close(); }

void CPanelUnitBriefInfo::OnRemove(engine::Ref*) {
  retain();  // the scene's order of battle may close this panel while it removes the unit
  m_scene->RemoveDeployedUnit(m_unitDBID);
  Close();
  // Dropped last, because Close above still works on this object.
  release();
}
