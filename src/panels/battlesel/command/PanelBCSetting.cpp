/*
 * Shows three trees of battle commands in which the player learns a command or one of its
 * improvements, or resets the trees. A tap sets the selection (tree, command, level), and the
 * description, the condition layers and the learn or reset controls are drawn from it. Learning
 * and resetting first open a popup whose answer reaches CallbackMethod, which sends the request.
 * The player state changes only in BCActiveComplete and BCTreeResetComplete, and the widgets are
 * then redrawn from that state. Trees, commands and levels count from 0, while tabs and tree menu
 * tags count from 1.
 */
#include "panels/battlesel/command/PanelBCSetting.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/BattleRecords.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/battlesel/command/BattleCommandRules.h"
#include "panels/battlesel/command/PanelPopupBCSetting.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/popups/PanelModal.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kRoot = 2, kTrees = 1000, kInfo = 2000, kLearnControls = 3000, kResetControl = 3001;
// Tags of children inside a command button. The arrows share that button under 9 + level, starting
// at 10, so these tags must stay clear of them.
constexpr int kEdge = 20, kBapLabel = 30;
constexpr engine::Color3B kMet{150, 255, 0}, kTitleUnmet{235, 235, 235}, kValueUnmet{239, 19, 19},
    kImprovementOff{130, 130, 130};
constexpr uint8_t kShopResetCategory = 4;
// Indexed by tab - 1, so the order must match the trees.
const char* const kTabArt[3] = {"attack", "defense", "assistance"};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
// A std::string must not be built from a null pointer, so a missing text becomes an empty one.
std::string Text(const char* text) { return text ? text : ""; }
// Learned wins over learnable, so the second flag has no effect once the first is set.
const char* Edge(bool learned, bool learnable) {
  return learned     ? "image_basecamp_building_headquters_bc_edge_01.png"
         : learnable ? "image_basecamp_building_headquters_bc_edge_02.png"
                     : "image_basecamp_building_headquters_bc_edge_03.png";
}
std::string Arrow(uint8_t level, bool learned) {
  return FormatText("image_basecamp_building_headquters_bc_arrow_%02d_", {int(level)}) + (learned ? "s.png" : "n.png");
}
// Packs command and level into one tag: command 2 at level 3 gives 303. The + 1 keeps these tags
// at 100 or above, which OnBCBtnClicked relies on, and the level must stay below 100 to be read
// back.
int ButtonTag(uint8_t command, uint8_t level) { return (command + 1) * 100 + level; }

// A check box, title and value in the colours of a met or unmet condition.
void ShowCondition(engine::Node* layer, int box, const std::string& title, const std::string& value, bool met) {
  SetFrameAt(layer, {box}, met ? "image_basecamp_building_headquters_bc_check_box_s.png"
                               : "image_basecamp_building_headquters_bc_check_box_n.png");
  // Title and value tags follow from the box tag: box 2110 has its title at 2120 and its value at
  // 2130.
  SetLabelAt(layer, {box + 10}, title, met ? kMet : kTitleUnmet);
  SetLabelAt(layer, {box + 20}, value, met ? kMet : kValueUnmet);
}

// The button's normal image in place (a frame not cached leaves it).
void SetNormalArt(engine::Node* node, const std::string& frame) {
  // The cast gives null for a null node as well as for another kind of node, so a failed lookup
  // can be passed straight in.
  auto* button = dynamic_cast<engine::MenuItemSprite*>(node);
  if (engine::Sprite* image = button ? rows::FrameSprite(frame.c_str()) : nullptr) button->setNormalImage(image);
}

// A path that leads to no node is skipped without error.
void SetVisibleAt(engine::Node* root, std::initializer_list<int> path, bool visible) {
  if (engine::Node* node = FindByTagPath(root, path)) node->setVisible(visible);
}

}  // namespace

CPanelBCSetting* CPanelBCSetting::create(CSceneBase* scene) {
  auto* panel = new CPanelBCSetting;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelBCSetting::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  SetTouchOnChildrenOnly(true);
  InitBCButton();
  InitBCInfo();
  RefreshBCPoint();
  SetBCControllMenu(false, true);
  // ShowBCTab returns early for the tab already shown, so this takes effect only while tab_ still
  // differs from 1.
  ShowBCTab(1);
  return true;
}

void CPanelBCSetting::HandlerRegisterStep() {
  RegisterHandler(eCommandButton, engine::menuSelector(&CPanelBCSetting::OnBCBtnClicked));
  RegisterHandler(eTab, engine::menuSelector(&CPanelBCSetting::OnBCTabClicked));
  RegisterHandler(eLearn, engine::menuSelector(&CPanelBCSetting::OnBCLearn));
  RegisterHandler(eReset, engine::menuSelector(&CPanelBCSetting::OnBCInitialize));
}

void CPanelBCSetting::onEnter() {
  CKitPanel::onEnter();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelBCSetting::onExit() {
  CKitPanel::onExit();
  TutorialHook::NextStepIfRunning(1);
}

// Id 17 is the first command of the first tree. Id 18 is the first child of node 3100 in the learn
// controls, or null when that node is missing or has no children. Other ids give null.
engine::Node* CPanelBCSetting::FindChild(int id) {
  if (id == 17) return FindByTagPath(this, {kRoot, kTrees, 1, ButtonTag(0, 0)});
  if (id == 18) {
    engine::Node* controls = FindByTagPath(this, {kRoot, kLearnControls, 3100});
    return controls && !controls->getChildren().empty() ? controls->getChildren().front() : nullptr;
  }
  return nullptr;
}

// Fills the tree menus from the player state. It also runs after a reset, because RefreshEdges
// turns a button's art to learned but never back; hence the old children are removed first.
void CPanelBCSetting::InitBCButton() {
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache("ui/image/common/button/battlecommand.plist",
                                                                  eSheetSource::External, eSheetKeep::Temporary);
  const _sUserBattleCommandInfo& info = User().battleCommand;
  const CDataFileLoader& data = Data();
  for (uint8_t t = 0; t < kCommandTrees; ++t) {
    auto* menu = FindAs<CCScrollMenu>(this, {kRoot, kTrees, t + 1});
    if (menu == nullptr) continue;
    menu->removeAllChildren();
    menu->setAlign(eItemAllign_Vertical, 4, 5, 20);
    for (uint8_t n = 0; n < kTreeCommands; ++n) {
      for (uint8_t l = 0; l < kCommandLevels; ++l) {
        const std::string art = BattleCommandArt(t, n, l, "");
        engine::MenuItemSprite* button = CUIGenerator::CreateButton(
            nullptr, ButtonTag(n, l), 0, 0, 0, 0, 0.5f, 0.5f, art.c_str(), this, GetControlHandler(eCommandButton),
            "", 20, rows::rgb(255, 255, 255));
        if (button == nullptr) continue;
        menu->addChild(button, 0, ButtonTag(n, l));
        const bool learned = info.Learned[t][n][l];
        // An unlearned button only has its normal image swapped and is not disabled, so it can
        // still be tapped to read its conditions.
        if (!learned) SetNormalArt(button, art + "_d.png");
        rows::AddSprite(button, kEdge, Edge(learned, IsBattleCommandLearnable(info, data, t, n, l)), {50, 50});
        if (l == 0) {
          // The label is made even for an unlearned command and merely hidden, so that
          // RefreshEdges can fill and show it later.
          engine::LabelTTF* bap = rows::AddLabel(button, kBapLabel, std::to_string(ShownBattleCommandBap(info, data, t, n)),
                                                 {80, 20}, {20, rows::rgb(255, 255, 255)});
          if (bap) bap->setVisible(learned);
        } else if (engine::Node* command = menu->getChildByTag(ButtonTag(n, 0))) {
          // The arrow hangs on the command's own button, which exists by now because level 0 is
          // added first. Its height falls by 30 a level: 80 for level 1, 50 for level 2.
          rows::AddSprite(command, 9 + l, Arrow(l, learned).c_str(), {107, 110.0f - 30.0f * l});
        }
      }
    }
    // The menu lays its items out in the order of its children, which follows the z order: the
    // improvements go above their commands' arrows only once the grid (a row per command) is laid.
    for (uint8_t n = 0; n < kTreeCommands; ++n) {
      for (uint8_t l = 1; l < kCommandLevels; ++l) {
        if (engine::Node* button = menu->getChildByTag(ButtonTag(n, l))) menu->reorderChild(button, 3);
      }
    }
    menu->setScrollOffset(0);
  }
}

// Updates the existing buttons in place after something was learned. It walks every tree, not just
// the changed button, because the free points are shared and one purchase can alter what is
// learnable elsewhere.
void CPanelBCSetting::RefreshEdges() {
  const _sUserBattleCommandInfo& info = User().battleCommand;
  const CDataFileLoader& data = Data();
  for (uint8_t t = 0; t < kCommandTrees; ++t) {
    for (uint8_t n = 0; n < kTreeCommands; ++n) {
      engine::Node* command = FindByTagPath(this, {kRoot, kTrees, t + 1, ButtonTag(n, 0)});
      for (uint8_t l = 0; l < kCommandLevels; ++l) {
        engine::Node* button = FindByTagPath(this, {kRoot, kTrees, t + 1, ButtonTag(n, l)});
        if (button == nullptr) continue;
        const bool learned = info.Learned[t][n][l];
        rows::SetFrame(button, kEdge, Edge(learned, IsBattleCommandLearnable(info, data, t, n, l)));
        if (learned) SetNormalArt(button, BattleCommandArt(t, n, l, "_n.png"));
        if (l > 0 && command) rows::SetFrame(command, 9 + l, Arrow(l, learned).c_str());
      }
      if (command) {
        rows::SetText(command, kBapLabel, std::to_string(ShownBattleCommandBap(info, data, t, n)));
        SetVisibleAt(command, {kBapLabel}, info.Learned[t][n][0]);
      }
    }
  }
}

void CPanelBCSetting::RefreshBCPoint() {
  const _sUserBattleCommandInfo& info = User().battleCommand;
  SetLabelAt(this, {kRoot, kTrees, 1001}, FormatUiText(11206, {unsigned(info.FreePoints)}));
  for (int t = 0; t < kCommandTrees; ++t) {
    SetLabelAt(this, {kRoot, kTrees, 1100, t + 1, 1101}, std::to_string(info.TreePoints[t]));
  }
}

void CPanelBCSetting::ShowBCTab(uint8_t tab) {
  // Tapping the current tab stops here too, so the selection and its details survive.
  if (tab < 1 || tab > kCommandTrees || tab == tab_) return;
  tab_ = tab;
  for (int t = 1; t <= kCommandTrees; ++t) {
    SetVisibleAt(this, {kRoot, kTrees, t}, t == tab);
    const std::string art = std::string("image_basecamp_building_headquters_bc_menu_") + kTabArt[t - 1] +
                            (t == tab ? "_s.png" : "_n.png");
    SetNormalArt(FindByTagPath(this, {kRoot, kTrees, 1100, t}), art);
  }
  // The old selection belongs to the tree just hidden. Without it OnBCLearn and RefreshBCInfo do
  // nothing until the next tap.
  selected_ = false;
  InitBCInfo();
  SetBCControllMenu(false, true);
}

// The blank state for no selection: icon, texts and all four detail layers are cleared.
void CPanelBCSetting::InitBCInfo() {
  SetVisibleAt(this, {kRoot, kInfo, 2004}, false);
  for (int label : {2001, 2002, 2003}) SetLabelAt(this, {kRoot, kInfo, label}, "");
  for (int layer : {2100, 2200, 2300, 2400}) SetVisibleAt(this, {kRoot, kInfo, layer}, false);
}

// The tree comes from the open tab, since a button's tag carries only command and level. The range
// check protects the later indexing of Learned.
void CPanelBCSetting::Select(uint8_t command, uint8_t level) {
  if (command >= kTreeCommands || level >= kCommandLevels) return;
  tree_ = uint8_t(tab_ - 1);
  command_ = command;
  level_ = level;
  selected_ = true;
  RefreshBCDescript();
  RefreshBCInfo();
}

void CPanelBCSetting::OnBCBtnClicked(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node == nullptr || node->getTag() < 100) return;
  // Undoes ButtonTag: 203 gives command 1, level 3. A tag below 100 was turned away above, as its
  // command would come out as -1 and wrap to 255.
  Select(uint8_t(node->getTag() / 100 - 1), uint8_t(node->getTag() % 100));
  TutorialHook::NextStepIfRunning(1);
}

void CPanelBCSetting::OnBCTabClicked(engine::Ref* sender) {
  if (auto* node = dynamic_cast<engine::Node*>(sender)) ShowBCTab(uint8_t(node->getTag()));
}

void CPanelBCSetting::RefreshBCDescript() {
  const CDataFileLoader& data = Data();
  engine::Node* info = FindByTagPath(this, {kRoot, kInfo});
  if (info == nullptr) return;
  SetVisibleAt(info, {2004}, true);
  SetFrameAt(info, {2004}, BattleCommandArt(tree_, command_, level_, "_n.png"));
  SetLabelAt(info, {2004, 2005}, std::to_string(ShownBattleCommandBap(User().battleCommand, data, tree_, command_)));
  // Only a command itself shows this label; an improvement hides it, just as the grid gives it
  // none.
  SetVisibleAt(info, {2004, 2005}, level_ == 0);
  SetLabelAt(info, {2001}, Text(data.GetBattleCommandName(tree_, command_, level_)));
  SetLabelAt(info, {2002}, BattleCommandSubTitle(tree_, command_, level_));
  SetLabelAt(info, {2003}, Text(data.GetBattleCommandDescription(tree_, command_, level_)));
}

// Shows one of four layers: 2200 lists a learned command's improvements, 2100 the conditions of an
// unlearned command, 2400 the effect of a learned improvement, 2300 the conditions of an unlearned
// one. The learn button follows IsBattleCommandLearnable, not the check boxes drawn here.
void CPanelBCSetting::RefreshBCInfo() {
  engine::Node* info = FindByTagPath(this, {kRoot, kInfo});
  if (info == nullptr || !selected_) return;
  for (int layer : {2100, 2200, 2300, 2400}) SetVisibleAt(info, {layer}, false);
  const _sUserBattleCommandInfo& state = User().battleCommand;
  const CDataFileLoader& data = Data();
  const bool learned = state.Learned[tree_][command_][level_];
  const bool learnable = IsBattleCommandLearnable(state, data, tree_, command_, level_);
  const _sBattleCommandData* record = data.GetBattleCommandData(tree_, command_, level_);
  // Without a record the cost and the required tree points read as 0, so both conditions show as
  // met.
  const uint16_t cost = record ? record->requiredTotalPoints : 0;
  if (level_ == 0 && learned) {
    engine::Node* layer = FindByTagPath(info, {2200});
    if (layer) layer->setVisible(true);
    for (uint8_t l = 1; l < kCommandLevels; ++l) {
      const bool on = state.Learned[tree_][command_][l];
      // Level 1 uses box 2210 and name label 2220, level 2 uses 2211 and 2221.
      SetFrameAt(layer, {2209 + l}, on ? "image_basecamp_building_headquters_bc_check_box_s.png"
                                       : "image_basecamp_building_headquters_bc_check_box_n.png");
      SetLabelAt(layer, {2219 + l}, Text(data.GetBattleCommandName(tree_, command_, l)), on ? kMet : kImprovementOff);
    }
    SetBCControllMenu(false, true);
  } else if (level_ == 0) {
    engine::Node* layer = FindByTagPath(info, {2100});
    if (layer) layer->setVisible(true);
    // The first command of a tree has no predecessor and counts as met; testing that first also
    // keeps command_ - 1 from indexing below 0. Command 3 needs command 2 learned at level 0.
    const bool previous = command_ == 0 || state.Learned[tree_][command_ - 1][0];
    ShowCondition(layer, 2110, UiText(11207),
                  command_ == 0 ? UiText(109) : Text(data.GetBattleCommandName(tree_, command_ - 1, 0)), previous);
    ShowCondition(layer, 2111, UiText(11208), std::to_string(cost), state.FreePoints >= cost);
    const uint16_t required = record ? record->requiredCommandPoints : 0;
    // Each tree has its own title text, 11209 to 11211 for trees 0 to 2.
    ShowCondition(layer, 2112, UiText(11209 + tree_), std::to_string(required), state.TreePoints[tree_] >= required);
    SetBCControllMenu(true, learnable);
  } else if (learned) {
    SetVisibleAt(info, {2400}, true);
    SetLabelAt(info, {2400, 2401}, Text(data.GetBattleCommandEffectDescription(tree_, command_, level_)));
    SetBCControllMenu(false, true);
  } else {
    engine::Node* layer = FindByTagPath(info, {2300});
    if (layer) layer->setVisible(true);
    // An improvement depends on its own command at level 0, not on the improvement before it.
    ShowCondition(layer, 2310, UiText(11207), Text(data.GetBattleCommandName(tree_, command_, 0)),
                  state.Learned[tree_][command_][0]);
    ShowCondition(layer, 2311, UiText(11208), std::to_string(cost), state.FreePoints >= cost);
    SetBCControllMenu(true, learnable);
  }
}

// The learn and reset controls take turns: one is visible exactly when the other is hidden. The
// enable flag touches only the learn button, so it has no visible effect while reset is shown.
void CPanelBCSetting::SetBCControllMenu(bool learn, bool enable) {
  SetVisibleAt(this, {kRoot, kLearnControls}, learn);
  SetVisibleAt(this, {kRoot, kResetControl}, !learn);
  if (auto* button = FindAs<engine::MenuItem>(this, {kRoot, kLearnControls, 3100, 3110})) button->setEnabled(enable);
}

void CPanelBCSetting::OnBCLearn(engine::Ref*) {
  if (!selected_) return;
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_BCSetting* popup = scene ? CPanelPopup_BCSetting::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->OpenPopupPanel(UiText(11212), SystemText(11500), tree_, command_, level_, eLearnConfirmed, this);
  popup->SetCloseOnOk(false);  // open until the answer, which removes it
  // A popup left under this tag is removed first, so the new one takes its place.
  if (engine::Node* old = scene->getChildByTag(CPanelPopup_BCSetting::kTag)) old->removeFromParent();
  scene->addChild(popup, 0, CPanelPopup_BCSetting::kTag);
}

// Ends in one of three ways: a notice when no tree holds points, a confirmation when a reset item
// is owned, or an offer to go to the shop when none is.
void CPanelBCSetting::OnBCInitialize(engine::Ref*) {
  const _sUserBattleCommandInfo& info = User().battleCommand;
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  if (info.TreePoints[0] == 0 && info.TreePoints[1] == 0 && info.TreePoints[2] == 0) {
    OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, UiText(110), SystemText(11502), nullptr, 0, nullptr);
    return;
  }
  CPanelPopup_BCSetting* popup = CPanelPopup_BCSetting::create(scene);
  if (popup == nullptr) return;
  if (User().inventory.TreeResetItems > 0) {
    popup->OpenPopupPanel(UiText(110), SystemText(11501), eResetConfirmed, this, 2);
  } else {
    popup->OpenPopupPanel(SystemText(11507), SystemText(11503), eToShop, this, 4);
  }
  scene->addChild(popup, 0, CPanelPopup_BCSetting::kTag);
}

void CPanelBCSetting::CallbackMethod(unsigned long id, void* data) {
  // Handled before the check on data because the effect's timer passes null.
  if (id == eEffectEnd) {
    if (CSceneBase* scene = GetSceneBase()) scene->removeChildByTag(kEffectTag);
    return;
  }
  // For the popups data points to an int, and only the value 1 goes ahead.
  if (data == nullptr || *static_cast<const int*>(data) != 1) return;
  if (id == eLearnConfirmed) {
    if (SendGameRequest(&C2GS::Proxy::RQ_BattleCommandActive, tree_, command_, level_)) {
      // Kept apart from the selection, which the player may change before the reply comes. It is
      // recorded only if the request was sent.
      asked_ = {tree_, command_, level_};
      learnOut_ = true;
    }
  } else if (id == eResetConfirmed) {
    SendGameRequest(&C2GS::Proxy::RQ_BattleCommandTreeReset);
  } else if (id == eToShop) {
    CSceneBase* scene = GetSceneBase();
    // In a scene other than the base camp the cast gives null and this step is skipped.
    if (auto* camp = dynamic_cast<CBaseCampScene*>(scene)) camp->CloseFrontPanel();
    OpenShopAt(scene, kShopResetCategory, eBattleButton::Keep);
    keyBackClicked();
  }
}

void CPanelBCSetting::BCActiveComplete(uint16_t freePoints) {
  // Taking the flag lets one reply through for a request; a repeated or unasked one changes
  // nothing.
  if (!std::exchange(learnOut_, false)) return;
  // The state must change first, since the refreshes below read it.
  ApplyBattleCommandLearned(User().battleCommand, Data(), asked_.tree, asked_.command, asked_.level, freePoints);
  RefreshBCPoint();
  RunBCLearnEffect(asked_.tree, asked_.command, asked_.level);
  RefreshEdges();
  RefreshBCInfo();
  // RefreshBCInfo returns early without a selection, for instance after a tab change during the
  // wait, so the controls are set here instead.
  if (!selected_) SetBCControllMenu(false, true);
}

void CPanelBCSetting::BCTreeResetComplete(unsigned int items, unsigned int points) {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(110), SystemText(11504), nullptr, 0, nullptr);
  CUserInfoMgr& user = User();
  user.inventory.TreeResetItems = items;
  // The points are capped before narrowing to 16 bits: 70000 becomes 65535, where a bare cast
  // would give 4464. The slots are passed along with the commands, so both are handled in the same
  // step.
  ApplyBattleCommandReset(user.battleCommand, user.battleCommandSlot, static_cast<uint16_t>(std::min(points, 0xFFFFu)));
  selected_ = false;
  InitBCButton();
  InitBCInfo();
  RefreshBCPoint();
  SetBCControllMenu(false, true);
}

// Shows the learned command over the scene. The modal's own event and the timer both arrive as
// eEffectEnd in CallbackMethod, which removes it by tag.
void CPanelBCSetting::RunBCLearnEffect(uint8_t tree, uint8_t command, uint8_t level) {
  CSceneBase* scene = GetSceneBase();
  CPanelModal* modal = scene ? CPanelModal::create(scene) : nullptr;
  if (modal == nullptr) return;
  modal->SetEvent(eEffectEnd, this, false);
  const char* title = level == 0 ? "image_basecamp_building_headquters_bc_effect_title_new.png"
                                 : "image_basecamp_building_headquters_bc_effect_title_enhance.png";
  rows::AddSprite(modal, 1, title, {50, 63.5f});
  rows::AddSprite(modal, 2, BattleCommandArt(tree, command, level, "_n.png").c_str(), {50, 50});
  rows::AddLabel(modal, 3, Text(Data().GetBattleCommandName(tree, command, level)), {50, 36.5f},
                 {30, rows::rgb(255, 255, 255)});
  // An effect still running from an earlier purchase is dropped, so that two never stack under the
  // same tag.
  scene->removeChildByTag(kEffectTag);
  scene->addChild(modal, 100, kEffectTag);
  // The animation's whole run; a touch ends it sooner.
  modal->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kEffectSeconds), engine::CallFunc::create([this] { CallbackMethod(eEffectEnd, nullptr); })}));
}
