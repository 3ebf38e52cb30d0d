/*
 * Lets the player put learned battle commands into the four slots of one deck kind. Command and
 * slot can be chosen in either order; as soon as both are chosen, SetCollocateBC places the
 * command if the deck lacks it and clears both choices. The arrangement lives in the user state,
 * not in the panel, so changes are made on a copy, handed to SetBattleCommandSlotInfo, and only
 * then drawn by SlotSwitchState, which reads the state back. The panel itself keeps the current
 * choice and which slots are locked.
 */
#include "panels/battlesel/command/PanelBCCollocate.h"

#include <string>

#include "battlescene/scene/BattleScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "panels/battlesel/command/BattleCommandRules.h"
#include "panels/battlesel/command/PanelPopupBCSetting.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"
#include "ui/rows/RowParts.h"

namespace {

// Tags along the paths used below: under kMenus, 1001 to 1003 are the menus of the three trees and
// 1004 holds the slots.
constexpr int kRoot = 2, kMenus = 1000, kSlotMenu = 1004, kBox = 2100;
constexpr int kBapLabel = 1005, kBadge = 1006, kSlotBap = 1007, kLockedBack = 1008;
constexpr engine::Color3B kLearned{150, 255, 0}, kNotLearned{130, 130, 130};

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
std::string Text(const char* text) { return text ? text : ""; }

// The BAP a slot shows: 0 for a command not learned.
uint16_t NeedBap(const CUserInfoMgr& user, uint8_t tree, uint8_t command) {
  const _sUserBattleCommandInfo& info = user.battleCommand;
  // The range test must stand before the read of Learned, which is indexed by both values.
  if (tree >= kCommandTrees || command >= kTreeCommands || !info.Learned[tree][command][0]) return 0;
  return ShownBattleCommandBap(info, Data(), tree, command);
}

// Whether a slot entry holds a command of the trees: an entry the server sent out of their
// range counts as an empty slot (and is replaced by the next command placed there).
bool Holds(const _sBattleCommandIndex& entry) {
  return entry.IsSet && entry.Tree < kCommandTrees && entry.Command < kTreeCommands;
}

void SetImages(engine::Node* node, const std::string& normal, const std::string& selected) {
  auto* button = dynamic_cast<engine::MenuItemSprite*>(node);
  if (button == nullptr) return;
  if (engine::Sprite* image = rows::FrameSprite(normal.c_str())) button->setNormalImage(image);
  if (engine::Sprite* image = rows::FrameSprite(selected.c_str())) button->setSelectedImage(image);
}

}  // namespace

CPanelBCCollocate* CPanelBCCollocate::create(CSceneBase* scene, uint8_t deckKind) {
  // deckKind_ later indexes Slots without another test, so other values stop here.
  if (deckKind > 1) return nullptr;
  auto* panel = new CPanelBCCollocate;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, deckKind));
}

bool CPanelBCCollocate::initWithSceneBase(CSceneBase* scene, uint8_t deckKind) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(200);
  // Must be set, like user_ below, before InitBCButton, which reads the deck's slots through both.
  deckKind_ = deckKind;
  // Over a battle, the player state that battle reads (and its command bar shows).
  auto* battle = dynamic_cast<CBattleScene*>(scene);
  // Without a battle, or if it has no user state of its own, the shared player state is used.
  user_ = battle && battle->Services().user ? battle->Services().user : singleton<CUserInfoMgr>::InstancePtr();
  InitBCButton();
  ShowBox(false);
  return true;
}

void CPanelBCCollocate::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelBCCollocate::OnSelectBC));
  RegisterHandler(2, engine::menuSelector(&CPanelBCCollocate::OnSelectSlot));
  RegisterHandler(3, engine::menuSelector(&CPanelBCCollocate::OnConfirm));
}

void CPanelBCCollocate::onEnter() {
  CKitPanel::onEnter();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelBCCollocate::onExit() {
  CKitPanel::onExit();
  TutorialHook::NextStepIfRunning(1);
}

// Maps ids to nodes of the layout: 29 is the first child of the first tree's menu and 30 the
// button of slot 0. An unknown id gives null.
engine::Node* CPanelBCCollocate::FindChild(int id) {
  const auto first = [](engine::Node* node) {
    return node && !node->getChildren().empty() ? node->getChildren().front() : nullptr;
  };
  if (id == 29) return first(FindByTagPath(this, {kRoot, kMenus, 1001}));
  if (id == 30) return FindByTagPath(this, {kRoot, kMenus, kSlotMenu, 0});
  if (id == 31) return FindByTagPath(this, {kRoot, 3001, 3101, 3111});
  return nullptr;
}

engine::Node* CPanelBCCollocate::CommandButton(uint8_t tree, uint8_t command) const {
  auto* self = const_cast<CPanelBCCollocate*>(this);
  // Tree 1, command 3 is tag 203 in menu 1002; OnSelectBC reverses this sum.
  return FindByTagPath(self, {kRoot, kMenus, 1001 + tree, 100 * (tree + 1) + command});
}

void CPanelBCCollocate::SetBadge(uint8_t tree, uint8_t command, bool shown) {
  if (engine::Node* button = CommandButton(tree, command)) {
    if (engine::Node* badge = button->getChildByTag(kBadge)) badge->setVisible(shown);
  }
}

bool CPanelBCCollocate::IsBadgeShown(uint8_t tree, uint8_t command) const {
  engine::Node* button = CommandButton(tree, command);
  engine::Node* badge = button ? button->getChildByTag(kBadge) : nullptr;
  return badge && badge->isVisible();
}

void CPanelBCCollocate::InitBCButton() {
  rows::LoadSheets({"ui/image/common/button/battlecommand.plist", "ui/image/basecamp/building/headquters.plist"});
  const _sUserBattleCommandSlotInfo slots = user_->battleCommandSlot;
  const auto& entries = slots.Slots[deckKind_];
  const _sUserBattleCommandInfo& info = user_->battleCommand;
  for (uint8_t t = 0; t < kCommandTrees; ++t) {
    auto* menu = FindAs<CCScrollMenu>(this, {kRoot, kMenus, 1001 + t});
    if (menu == nullptr) continue;
    // Cleared first, so that a second call does not leave two buttons with the same tag.
    menu->removeAllChildren();
    for (uint8_t n = 0; n < kTreeCommands; ++n) {
      const int tag = 100 * (t + 1) + n;
      engine::MenuItemSprite* button = CUIGenerator::CreateButton(
          nullptr, tag, 0, 0, 0, 0, 0.5f, 0.5f, BattleCommandArt(t, n, 0, "").c_str(), this, GetControlHandler(1), "",
          20, rows::rgb(255, 255, 255));
      if (button == nullptr) continue;
      menu->addChild(button, 0, tag);
      const bool learned = info.Learned[t][n][0];
      if (engine::Node* bap = rows::AddLabel(button, kBapLabel, std::to_string(NeedBap(*user_, t, n)), {80, 20},
                                             {28, rows::rgb(255, 250, 225)}, 5)) {
        bap->setVisible(learned);
      }
      bool placed = false;
      // The badge shows for a command in any slot of this deck kind; the other kind is not looked
      // at.
      for (const _sBattleCommandIndex& entry : entries) placed |= entry.IsSet && entry.Tree == t && entry.Command == n;
      if (engine::Node* badge =
              rows::AddSprite(button, kBadge, "image_basecamp_building_headquters_bc_arrange_img.png", {50, 50}, 6)) {
        badge->setVisible(placed);
      }
      // A command not learned is still shown, but disabled and with its BAP label hidden.
      button->setEnabled(learned);
    }
    menu->setScrollOffset(0);
  }
  auto* slotMenu = FindAs<CCScrollMenu>(this, {kRoot, kMenus, kSlotMenu});
  if (slotMenu == nullptr) return;
  slotMenu->removeAllChildren();
  const uint8_t level = user_->baseCamp.Buildings[0].Level;
  for (uint8_t i = 0; i < 4; ++i) {
    engine::MenuItemSprite* button = CUIGenerator::CreateButton(
        nullptr, i, 0, 0, 0, 0, 0.5f, 0.5f, "image_basecamp_building_headquters_bc_slot", this, GetControlHandler(2), "",
        20, rows::rgb(255, 255, 255));
    if (button == nullptr) continue;
    slotMenu->addChild(button, 0, i);
    // A level equal to the slot's requirement is enough to open it.
    locked_[i] = level < kSlotLevels[i];
    if (locked_[i]) {
      rows::AddSprite(button, kLockedBack, "image_basecamp_building_headquters_bc_slot_locked.png", {50, 50}, -1);
    } else {
      // Works only now that the button is in the menu and locked_ is set, as it finds the one by
      // tag and tests the other.
      SlotSwitchState(i);
    }
  }
}

void CPanelBCCollocate::ShowBox(bool shown) {
  if (engine::Node* box = FindByTagPath(this, {kRoot, 2000, kBox})) box->setVisible(shown);
}

void CPanelBCCollocate::SetSelectBCInfo(uint8_t t, uint8_t n) {
  engine::Node* box = FindByTagPath(this, {kRoot, 2000, kBox});
  if (box == nullptr) return;
  box->setVisible(true);
  const CDataFileLoader& data = Data();
  SetFrameAt(box, {2104}, BattleCommandArt(t, n, 0, "_n.png"));
  SetLabelAt(box, {2104, 2105}, std::to_string(NeedBap(*user_, t, n)));
  SetLabelAt(box, {2101}, Text(data.GetBattleCommandName(t, n, 0)));
  SetLabelAt(box, {2102}, BattleCommandSubTitle(t, n, 0));
  SetLabelAt(box, {2103}, Text(data.GetBattleCommandDescription(t, n, 0)));
  // Improvement 2, for example, uses tag 2107 for its check box and 2110 for its name.
  for (uint8_t l = 1; l < kCommandLevels; ++l) {
    const bool on = user_->battleCommand.Learned[t][n][l];
    SetFrameAt(box, {2105 + l}, on ? "image_basecamp_building_headquters_bc_check_box_s.png"
                                   : "image_basecamp_building_headquters_bc_check_box_n.png");
    SetLabelAt(box, {2108 + l}, Text(data.GetBattleCommandName(t, n, l)), on ? kLearned : kNotLearned);
  }
}

void CPanelBCCollocate::OnSelectBC(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  // Accepts 100 to 399 with a remainder below 5, so the decoding below cannot leave the trees: 203
  // gives tree 1 and command 3, while 205 is refused.
  if (node == nullptr || node->getTag() < 100 || node->getTag() >= 400 || node->getTag() % 100 >= kTreeCommands) return;
  if (commandSelected_) {
    if (auto* old = dynamic_cast<engine::MenuItem*>(CommandButton(tree_, command_))) old->unselected();
  }
  tree_ = uint8_t(node->getTag() / 100 - 1);
  command_ = uint8_t(node->getTag() % 100);
  if (auto* button = dynamic_cast<engine::MenuItem*>(node)) button->selected();
  SetSelectBCInfo(tree_, command_);
  // Set before SetCollocateBC, which clears it again; the other way round the command would stay
  // chosen after it was placed.
  commandSelected_ = true;
  // A slot chosen earlier was waiting for this command.
  if (slotSelected_[slot_]) SetCollocateBC();
  TutorialHook::NextStepIfRunning(1);
}

// Three cases: a locked slot drops the current slot choice and opens a popup with the level it
// needs, a second tap on a chosen filled slot empties it, and any other tap chooses a slot or, on
// a chosen empty one, releases it.
void CPanelBCCollocate::OnSelectSlot(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node == nullptr || node->getTag() < 0 || node->getTag() > 3) return;
  const auto i = uint8_t(node->getTag());
  _sBattleCommandIndex* entries = user_->battleCommandSlot.Slots[deckKind_];
  if (locked_[i]) {
    slotSelected_[slot_] = false;
    SlotSwitchState(slot_);
    ShowBox(false);
    if (CSceneBase* scene = GetSceneBase()) {
      if (auto* popup = CPanelPopup_BCSetting::create(scene)) {
        popup->OpenPopupPanel(UiText(12103), SystemText(11505), SystemText(11506), kSlotLevels[i], 0, nullptr);
        scene->addChild(popup, 0, CPanelPopup_BCSetting::kTag);
      }
    }
  } else if (i == slot_ && slotSelected_[i] && Holds(entries[i])) {
    _sUserBattleCommandSlotInfo slots = user_->battleCommandSlot;
    // Kept so that its badge can be cleared once the slot is empty.
    const _sBattleCommandIndex removed = slots.Slots[deckKind_][i];
    slots.Slots[deckKind_][i].IsSet = 0;
    user_->SetBattleCommandSlotInfo(slots);
    slotSelected_[i] = false;
    // After the store, since it draws from the user state and not from the local copy.
    SlotSwitchState(i);
    SetBadge(removed.Tree, removed.Command, false);
  } else {
    // Releases the former slot while slot_ still names it.
    if (i != slot_ && slotSelected_[slot_]) {
      slotSelected_[slot_] = false;
      SlotSwitchState(slot_);
    }
    slot_ = i;
    slotSelected_[i] = !slotSelected_[i];
    SlotSwitchState(i);
    if (slotSelected_[i]) {
      if (Holds(entries[i])) {
        SetSelectBCInfo(entries[i].Tree, entries[i].Command);
      } else {
        ShowBox(false);
      }
      // With a command already chosen, the slot is filled at once, replacing what it held.
      if (commandSelected_) SetCollocateBC();
    }
  }
  TutorialHook::NextStepIfRunning(1);
}

void CPanelBCCollocate::SetCollocateBC() {
  _sUserBattleCommandSlotInfo slots = user_->battleCommandSlot;
  _sBattleCommandIndex* entries = slots.Slots[deckKind_];
  // A command already in this deck is not placed again. If it is in slot 0 and slot 2 is chosen,
  // it stays in slot 0 and both choices are just cleared.
  for (int k = 0; k < 4; ++k) {
    if (entries[k].IsSet && entries[k].Tree == tree_ && entries[k].Command == command_) {
      SetSelectedStateInitialize(true);
      return;
    }
  }
  // Done before the overwrite, while the entry still tells which command is being pushed out.
  if (Holds(entries[slot_])) {
    SetBadge(entries[slot_].Tree, entries[slot_].Command, false);
    if (auto* old = dynamic_cast<engine::MenuItem*>(CommandButton(entries[slot_].Tree, entries[slot_].Command))) {
      old->unselected();
    }
  }
  entries[slot_] = {tree_, command_, 0, 1};
  user_->SetBattleCommandSlotInfo(slots);
  SetSelectedStateInitialize(true);
}

// Ends a choice. The badge follows the stored slots, so a caller that changes them must store
// first.
void CPanelBCCollocate::SetSelectedStateInitialize(bool showBadge) {
  if (auto* button = dynamic_cast<engine::MenuItem*>(CommandButton(tree_, command_))) button->unselected();
  bool placed = false;
  for (const _sBattleCommandIndex& entry : user_->battleCommandSlot.Slots[deckKind_]) {
    placed |= entry.IsSet && entry.Tree == tree_ && entry.Command == command_;
  }
  SetBadge(tree_, command_, showBadge && placed);
  slotSelected_[slot_] = false;
  commandSelected_ = false;
  // Follows the clearing of the flag, from which it picks the slot's look.
  SlotSwitchState(slot_);
  ShowBox(false);
}

void CPanelBCCollocate::SlotSwitchState(uint8_t slot) {
  engine::Node* button = FindByTagPath(this, {kRoot, kMenus, kSlotMenu, slot});
  if (button == nullptr || locked_[slot]) return;
  const _sBattleCommandIndex& entry = user_->battleCommandSlot.Slots[deckKind_][slot];
  const bool pressed = slotSelected_[slot];
  std::string normal = "image_basecamp_building_headquters_bc_slot_n.png",
              selected = "image_basecamp_building_headquters_bc_slot_s.png";
  if (Holds(entry)) {
    normal = BattleCommandArt(entry.Tree, entry.Command, 0, "_n.png");
    selected = BattleCommandArt(entry.Tree, entry.Command, 0, "_s.png");
    // The label is made on first use, then kept and hidden while the slot is empty.
    if (button->getChildByTag(kSlotBap) == nullptr) rows::AddLabel(button, kSlotBap, "", {80, 20}, {30, rows::rgb(255, 255, 255)});
    rows::SetText(button, kSlotBap, std::to_string(NeedBap(*user_, entry.Tree, entry.Command)));
  }
  if (engine::Node* bap = button->getChildByTag(kSlotBap)) bap->setVisible(Holds(entry));
  // A chosen slot has its two images swapped, so it looks pressed at rest too.
  SetImages(button, pressed ? selected : normal, pressed ? normal : selected);
}

void CPanelBCCollocate::OnConfirm(engine::Ref*) {
  // removeFromParent may drop the last other reference; this one keeps the object alive to the end
  // of the method.
  const engine::RefPtr<CPanelBCCollocate> keep(this);
  if (auto* battle = dynamic_cast<CBattleScene*>(GetSceneBase())) battle->ChangedBattleCommand();
  removeFromParent();
}
