/*
 * Turns the battle manager's and calculator's state into the command bar and sends the player's
 * taps back. InitBattleCommand fills pictures and costs once the commands are known; after that
 * UpdateBAP and UpdateCommandSlot redraw from the calculator. A tap stores the slot in m_selected,
 * asks the manager to select it, and redraws the slots last so that the glow shows the manager's
 * answer. Unit-info mode and a chosen command exclude each other: entering one gives up the other.
 * Slots count from 1 here, where 0 means no choice, while the arrays and the calculator count from
 * 0.
 */
#include "panels/battle/PanelBattleCommand.h"

#include <cstdio>
#include <string>

#include "battle/BattleCommandRevision.h"
#include "battlescene/scene/BattleScene.h"
#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/battle/PanelNodes.h"
#include "platform/SoundManager.h"
#include "ui/GaugeBar.h"
#include "ui/ScrollMenu.h"

using battle_panels::FindNode;

namespace {

using engine::FadeIn;
using engine::FadeOut;
using engine::FadeTo;
using engine::RepeatForever;
using engine::RotateBy;
using engine::ScaleTo;
using engine::Sequence;
using engine::Spawn;

enum eControlId : uint16_t { eControl_Command = 1, eControl_UnitInfo = 2 };

constexpr uint8_t kMaximumBap = 100;
constexpr int kNoticeStyle = 1;
constexpr unsigned short kNoticeTitle = 2;
constexpr int kFirstTutorialTarget = 110;

// The refusal's notice (system text), 0 for none: a cancel and the BAP-gain refusal the
// calculator adds (6) have none.
unsigned short RefusalText(int refusal) {
  switch (refusal) {
    case eCommandRefusal_NoAttacker: return 11600;
    case eCommandRefusal_NoCommand: return 11601;
    case eCommandRefusal_NotEnoughBap: return 11602;
    case eCommandRefusal_NoTarget: return 11603;
    case eCommandRefusal_UsedThisPhase: return 11604;
    default: return 0;
  }
}

// The format must take exactly three integers; the last is 0 for every frame. Tree 2 and node 5
// with the normal format give "image_common_button_battlecommand_02_05_00_n.png".
std::string Frame(const char* format, int tree, int node) {
  char name[96];
  std::snprintf(name, sizeof name, format, tree, node, 0);
  return name;
}

// A sprite of the frame, or an empty one when the art is missing (the effect's timing stays).
engine::Sprite* EffectSprite(const char* frame) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  return sprite ? sprite : engine::Sprite::create();
}

}  // namespace

uint16_t BattleCommandCost(const CDataFileLoader& loader,
                           const _sBattleCommandSlotInfoList::Entry& entry) {
  // The calculator's own merge: the bar shows the cost the battle charges.
  return BuildBattleCommandRevision(loader, 0, entry).BapCost;
}

CPanelBattleCommand* CPanelBattleCommand::create(CSceneBase* scene) {
  auto* panel = new CPanelBattleCommand;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelBattleCommand::initWithSceneBase(CSceneBase* scene) {
  m_scene = battle_panels::InitFromLayout(*this, scene, kLayout);
  // The other methods use m_scene without a check, so a panel without its scene must fail here.
  if (!m_scene) return false;
  // A missing node or one of another type leaves the menu null; CommandItem and UnitInfoButton
  // then answer null.
  m_commandMenu = dynamic_cast<CCScrollMenu*>(FindNode(FindNode(this, eCommandHolder), eCommandMenu));
  m_unitInfoMenu = dynamic_cast<CCScrollMenu*>(FindNode(this, eUnitInfoMenu));
  if (auto* gauge = dynamic_cast<CGaugeBar*>(FindNode(this, eBapGauge))) gauge->initGauage(0);
  return true;
}

void CPanelBattleCommand::HandlerRegisterStep() {
  RegisterHandler(eControl_Command, engine::menuSelector(&CPanelBattleCommand::OnSelectBattleCommand));
  RegisterHandler(eControl_UnitInfo, engine::menuSelector(&CPanelBattleCommand::OnSelectUnitInfoButton));
}

engine::MenuItem* CPanelBattleCommand::CommandItem(uint8_t slot) const {
  return m_commandMenu ? dynamic_cast<engine::MenuItem*>(m_commandMenu->getChildByTag(slot)) : nullptr;
}

// The button is taken by position, not by tag: it has to be the first child of its menu.
engine::MenuItem* CPanelBattleCommand::UnitInfoButton() const {
  if (!m_unitInfoMenu || m_unitInfoMenu->getChildren().empty()) return nullptr;
  return dynamic_cast<engine::MenuItem*>(m_unitInfoMenu->getChildren().front());
}

void CPanelBattleCommand::InitBattleCommand(const _sBattleCommandSlotInfoList* slots) {
  // The tutorial battle brings its fixed commands; otherwise the player's of the deck kind.
  const _sBattleCommandSlotInfoList list = slots ? *slots : m_scene->Manager().BattleCommandSlots();
  const CDataFileLoader* loader = m_scene->Services().loader;
  for (uint8_t slot = 1; slot <= kSlots; ++slot) {
    const _sBattleCommandSlotInfoList::Entry& entry = list.Entries[slot - 1];
    engine::MenuItem* item = CommandItem(slot);
    // The cost labels run parallel to the slots: slot 3 writes to 1001 + 3 - 1 = 1003.
    const int label = eFirstCost + slot - 1;
    m_costs[slot - 1] = 0;
    // An unset entry hides its item and blanks the label; its cost stays at the 0 written above,
    // so nothing of an earlier list remains.
    if (entry.Command.IsSet == 0) {
      if (item) item->setVisible(false);
      battle_panels::SetLabel(this, label, "");
      continue;
    }
    if (item) item->setVisible(true);
    if (auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item)) {
      const int tree = entry.Command.Tree;
      const int node = entry.Command.Command;
      const auto image = [&](const char* format) {
        return engine::Sprite::createWithSpriteFrameName(Frame(format, tree, node));
      };
      // Each of the three pictures is replaced only if its frame exists; otherwise the item keeps
      // the one it has.
      if (engine::Sprite* normal = image("image_common_button_battlecommand_%02d_%02d_%02d_n.png")) {
        sprite->setNormalImage(normal);
      }
      if (engine::Sprite* selected = image("image_common_button_battlecommand_%02d_%02d_%02d_s.png")) {
        sprite->setSelectedImage(selected);
      }
      if (engine::Sprite* disabled = image("image_common_button_battlecommand_%02d_%02d_%02d_d.png")) {
        sprite->setDisabledImage(disabled);
      }
    }
    // Without loaded data there is no record to price the command from, so the cost shows as 0.
    m_costs[slot - 1] = loader ? BattleCommandCost(*loader, entry) : 0;
    battle_panels::SetLabel(this, label, std::to_string(m_costs[slot - 1]));
  }
  // The items have just changed, so BAP, enabled state and glow are brought up to date at once.
  UpdateBattleCommand();
}

void CPanelBattleCommand::UpdateBattleCommand() {
  UpdateBAP();
  UpdateCommandSlot();
}

void CPanelBattleCommand::UpdateBAP() {
  const CBattleCalculator* calculator = m_scene->Manager().GetCalculator();
  // Before the battle has a calculator the bar reads 0.
  const uint16_t bap = calculator ? calculator->GetBAP(kPlayerSide) : 0;
  // BAP runs from 0 to 100: its percent is the BAP itself.
  if (auto* gauge = dynamic_cast<CGaugeBar*>(FindNode(this, eBapGauge))) gauge->initGauage(float(bap));
  battle_panels::SetLabel(this, eBapLabel, std::to_string(bap));
  char maximum[8];
  std::snprintf(maximum, sizeof maximum, "/%d", kMaximumBap);
  battle_panels::SetLabel(this, eBapMaximum, maximum);
}

// Rebuilds the state of every slot from scratch: old effects go first, then each slot is enabled
// and glows only if the calculator allows its command and the scene accepts input. Calling it
// repeatedly is harmless apart from restarting the glow.
void CPanelBattleCommand::UpdateCommandSlot() {
  UnselectCommandMenu();
  const CBattleCalculator* calculator = m_scene->Manager().GetCalculator();
  const bool acceptsInput = m_scene->CommandSlotsEnabled();
  bool soundDue = false;
  for (uint8_t slot = 1; slot <= kSlots; ++slot) {
    engine::MenuItem* item = CommandItem(slot);
    StopBattleCommandEffect(item);
    // The calculator answers 0 for a usable command, any other value being a reason against it,
    // and it counts slots from 0.
    const bool usable = calculator && calculator->IsUsableBattleCommand(uint8_t(slot - 1)) == 0;
    if (usable && acceptsInput) {
      // The sound belongs to the change from unusable to usable. m_usable remembers what has been
      // announced, so a slot that stays usable is silent on later updates, and several slots
      // becoming ready together give one sound.
      if (!m_usable[slot - 1]) {
        m_usable[slot - 1] = true;
        soundDue = true;
      }
      SetEffect(item, slot == m_selected ? eEffect_Selection : eEffect_Ready);
      if (item) item->setEnabled(true);
    } else {
      // Only a command that is really unusable loses its mark. While input is merely off the mark
      // stays, so switching input back on does not sound again; a slot that became usable
      // meanwhile still sounds then.
      if (!usable) m_usable[slot - 1] = false;
      if (item) item->setEnabled(false);
    }
  }
  if (soundDue) singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(kReadySound);
  battle_panels::EnableItems(m_unitInfoMenu, acceptsInput);
}

void CPanelBattleCommand::UnselectCommandMenu() {
  if (!m_commandMenu) return;
  // The menu keeps its own selection besides the look of its items, so both are reset.
  m_commandMenu->unselectItem();
  for (engine::Node* child : m_commandMenu->getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->unselected();
  }
}

void CPanelBattleCommand::OnSelectBattleCommand(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::MenuItem*>(sender);
  // The tag becomes the slot and, less 1, an array index, so anything outside 1 to 4 is dropped
  // before the scene is touched.
  if (!item || item->getTag() < 1 || item->getTag() > kSlots) return;
  m_scene->SetEnableSceneControl(false);
  m_scene->CloseBriefPanel();
  const auto slot = uint8_t(item->getTag());
  if (slot != m_selected) item->selected();
  // Set before the request, because SelectBattleCommand reads m_selected and clears it again on a
  // refusal.
  m_selected = slot;
  m_unitInfoMode = false;
  if (engine::MenuItem* button = UnitInfoButton()) button->unselected();
  SelectBattleCommand();
  UpdateCommandSlot();
}

// Sends m_selected to the manager. On success the choice stands; any other answer, a cancel
// included, drops the choice and puts the indicators back. Only answers with a text of their own
// open a notice.
void CPanelBattleCommand::SelectBattleCommand() {
  CBattleMgr& manager = m_scene->Manager();
  const int refusal = manager.SelectBattleComamnd(m_selected);
  if (refusal == eCommandRefusal_None) return;
  if (const unsigned short text = RefusalText(refusal)) {
    battle_panels::OpenPopup(*m_scene, kNoticeStyle, kNoticeTitle, text, 0, nullptr);
  }
  UnselectCommandMenu();
  m_selected = 0;
  manager.RestoreIndicatorInfo();
}

// A switch: a first tap enters unit-info mode, a second leaves it. OnSelectUnitInfo calls it with
// a null sender, so the button is looked up instead of taken from the argument.
void CPanelBattleCommand::OnSelectUnitInfoButton(engine::Ref*) {
  engine::MenuItem* button = UnitInfoButton();
  if (button) button->unselected();
  UnselectCommandMenu();
  CBattleMgr& manager = m_scene->Manager();
  if (m_unitInfoMode) {
    manager.RestoreIndicatorInfo();
    m_unitInfoMode = false;
    m_scene->CloseBriefPanel();
  } else {
    m_unitInfoMode = true;
    if (button) button->selected();
    if (m_selected != 0) SelectBattleCommand();  // the same slot again: taken back
    m_selected = 0;
    // Has to follow SelectBattleCommand, whose RestoreIndicatorInfo would otherwise undo the
    // unit-info indicators.
    manager.SetIndicatorUnitInfoMode();
    UpdateCommandSlot();
  }
  // UpdateCommandSlot disables this menu while the scene takes no commands; it is enabled again
  // here so that the player can always leave the mode.
  battle_panels::EnableItems(m_unitInfoMenu, true);
  m_scene->SetEnableSceneControl(!m_unitInfoMode);
}

// Forgets the choice once the command is carried out. The selection glow itself stays until the
// next UpdateCommandSlot, which draws the slot by its new state.
void CPanelBattleCommand::ExecuteCommand() {
  UnselectCommandMenu();
  m_selected = 0;
}

void CPanelBattleCommand::SetEnable(bool enabled) {
  if (m_commandMenu) m_commandMenu->setEnabled(enabled);
  battle_panels::EnableItems(m_unitInfoMenu, enabled);
}

void CPanelBattleCommand::HideActionPoint(bool hide) {
  if (engine::Node* points = FindNode(this, eActionPoints)) points->setVisible(!hide);
  if (engine::Node* menu = FindNode(this, eUnitInfoMenu)) menu->setVisible(!hide);
  // A hidden button must not come back looking pressed; m_unitInfoMode itself is left as it is.
  if (hide && m_unitInfoMenu) {
    m_unitInfoMenu->unselectItem();
    if (engine::MenuItem* button = UnitInfoButton()) button->unselected();
  }
}

// Hangs two looping sprites on the item, tagged so that StopBattleCommandEffect can find them. An
// item that already glows is left alone, so changing from ready to selection needs a stop first,
// as UpdateCommandSlot does.
void CPanelBattleCommand::SetEffect(engine::MenuItem* item, eEffect effect) {
  if (!item || item->getChildByTag(eEffectBack)) return;
  m_effects[item->getTag() - 1] = effect;
  const engine::Size size = item->getContentSize();
  const engine::Vec2 centre{size.width / 2, size.height / 2};
  const bool selection = effect == eEffect_Selection;
  engine::Sprite* back = EffectSprite(selection ? "image_battle_ui_main_bc_effect_select_0.png"
                                                : "image_battle_ui_main_bc_effect_select_on.png");
  engine::Sprite* front = EffectSprite(selection ? "image_battle_ui_main_bc_effect_select_1.png"
                                                 : "image_battle_ui_main_bc_effect_select_on.png");
  back->setPosition(centre);
  front->setPosition(centre);
  front->setOpacity(0);
  if (selection) {
    // The back sprite starts 20 degrees ahead and both turn once a second, so the two pictures
    // keep that angle between them while one pulses in size and the other in opacity.
    back->setRotation(20);
    back->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f)})));
    back->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    front->runAction(RepeatForever::create(
        Sequence::create({FadeIn::create(0.5f), FadeOut::create(0.5f)})));
    front->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
  } else {
    back->setOpacity(0);
    // Both ready loops last 1.5 seconds, 0.1 + 0.3 + 1.1 here and 0.6 + 0.9 for the front, so they
    // stay in step; a change to one duration needs a matching change in the other. The zero-length
    // ScaleTo restores full size for the next round.
    back->runAction(RepeatForever::create(Sequence::create(
        {Spawn::create({ScaleTo::create(0.1f, 0.95f), FadeIn::create(0.1f)}),
         Spawn::create({ScaleTo::create(0.3f, 0.8f), FadeOut::create(0.3f)}),
         engine::DelayTime::create(1.1f), ScaleTo::create(0, 1.0f)})));
    front->runAction(RepeatForever::create(Sequence::create(
        {Spawn::create({ScaleTo::create(0.6f, 0.92f), FadeTo::create(0.6f, 204)}),
         Spawn::create({ScaleTo::create(0.9f, 0.8f), FadeTo::create(0.9f, 0)}),
         ScaleTo::create(0, 1.0f)})));
  }
  item->addChild(back, 1, eEffectBack);
  item->addChild(front, 1, eEffectFront);
}

// Accepts a null item and one without effects; the item's tag must be 1 to 4, since it indexes
// m_effects.
void CPanelBattleCommand::StopBattleCommandEffect(engine::MenuItem* item) {
  if (!item) return;
  m_effects[item->getTag() - 1] = eEffect_None;
  for (int tag : {eEffectBack, eEffectFront}) {
    if (engine::Node* effect = item->getChildByTag(tag)) {
      effect->stopAllActions();
      effect->removeFromParent();
    }
  }
}

// Ids 110 to 113 stand for slots 1 to 4, so 112 gives the item of slot 3; any other id gives null.
engine::Node* CPanelBattleCommand::FindChild(int id) {
  if (id >= kFirstTutorialTarget && id < kFirstTutorialTarget + kSlots) {
    return CommandItem(uint8_t(id - kFirstTutorialTarget + 1));
  }
  return nullptr;
}
