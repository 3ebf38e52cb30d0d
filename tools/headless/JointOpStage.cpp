/*
 * Plays a fixed script on the base camp, one small action per call of Step, with step_ holding the
 * place between calls. An action sends its request through the real panels, the session's lock
 * keeps Step idle until the lock is released, and the following state then reads the outcome from
 * the user record or the panels. Step handles the hub's states itself and hands later ones to
 * CommandStep, which hands the rest to SupportStep. A true return means the script has ended,
 * either finished or with failure_ set. ArrangeCommand stands apart: it runs in a battle, within a
 * single call, and needs a command learned before.
 */
#include "JointOpStage.h"

#include "app/BaseCampScene.h"
#include "battlescene/scene/BattlePanels.h"
#include "battlescene/scene/BattleScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/BattleCommanderLayouts.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/JointOperationLayouts.h"
#include "devserver/TempDir.h"
#include "engine/MenuHandler.h"
#include "engine/MenuItem.h"
#include "panels/army/UnitPickRules.h"
#include "panels/battle/PanelBattleSceneControl.h"
#include "panels/battle/PanelOrderOfBattle.h"
#include "panels/battlesel/command/BattleCommandRules.h"
#include "panels/battlesel/command/PanelBCCollocate.h"
#include "panels/battlesel/command/PanelBCSetting.h"
#include "panels/battlesel/command/PanelPopupBCSetting.h"
#include "panels/battlesel/jointop/PanelJointOperation.h"
#include "panels/battlesel/jointop/PanelJointOperationPrevResult.h"
#include "panels/battlesel/jointop/PanelJointOperationReward.h"
#include "panels/battlesel/support/PanelCombatSupport.h"
#include "panels/battlesel/support/PanelSupportUnitDeploy.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "panels/kit/UnitRows.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

constexpr int kArtFrames = 600;  // frames the rankings and the deploy rows may wait for their unit art
constexpr uint8_t kHeadquarters = 0, kCombatSupport = 3;
constexpr uint8_t kSupportLevel = 5;  // the headquarters level the combat support button needs
// The function buttons' positions in their building's group (the headquarters' 9, 23, 8).
constexpr int kCommandButton = 1, kSupportButton = 1;
// Both count from 0, while the panels' tab numbers and the printed texts count from 1.
// kSupportSlot also serves as the unit type SupportCandidate accepts, so changing the slot changes
// the units looked for.
constexpr uint8_t kTree = 0, kSupportSlot = 0;
constexpr uint16_t kOrderControl = 2;    // the battle control bar's order of battle button
constexpr uint16_t kArrangeControl = 8;  // the order of battle's command arrangement button

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
uint32_t Honour() { return User().resource.Amounts[_sUserResourceInfo::kHonorPoints]; }
uint8_t HeadquartersLevel() { return User().baseCamp.Buildings[kHeadquarters].Level; }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
std::string Number(long long value) { return std::to_string(value); }

// The first command of the tree not learned yet that can be learned now; -1 without one.
int LearnableCommand() {
  for (uint8_t n = 0; n < kTreeCommands; ++n) {
    if (IsBattleCommandLearnable(User().battleCommand, Data(), kTree, n, 0)) return n;
  }
  return -1;
}

// The first unit slot 0 may take: of type 0, neither the main unit nor busy, not a material
// kind, not posted yet.
const CUnitCard* SupportCandidate() {
  // The unit already in the slot is left out because the Posted step compares the slot's id with
  // the chosen one: picking the same unit again would pass that check without anything having been
  // posted.
  const uint64_t posted = User().baseCamp.CombatSupport.SupportUnitDBIDs[kSupportSlot];
  // Unit indices start at 1 and include the slot count itself; an index without a card gives null
  // and is passed over.
  for (unsigned short n = 1; n <= User().GetNumofUnitSlot(); ++n) {
    const CUnitCard* card = User().GetUnitCardByIndex(n);
    if (card && card->GetType() == kSupportSlot && !card->IsMainUnit() && !unit_pick::IsBusy(*card) &&
        unit_pick::KindOf(*card) == 0 && card->GetDBInfo().UnitDBID != posted) {
      return card;
    }
  }
  return nullptr;
}

// Null both when no child has the tag and when the child is of another type, so callers treat a
// wrong panel like a missing one.
template <class T>
T* PanelAt(CBaseCampScene& camp, int tag) {
  return dynamic_cast<T*>(camp.getChildByTag(tag));
}

}  // namespace

// The layout writers take a TempDir, so the given path is wrapped in one. Together the four calls
// cover the hub, the battle commands, the combat support and the unit deployment that the steps go
// through.
void CJointOpStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeJointOperationLayouts(folder);
  test_support::writeBattleCommanderLayouts(folder);
  test_support::writeCombatSupportLayout(folder);
  test_support::writeSupportUnitDeployLayout(folder);
}

// The building number doubles as the tag of its button group, and positions count from 1: the
// headquarters' first button is found at 1000, 6000, 0, 1. The information panel is looked up
// right after it is opened, so it has to exist by the time OpenBuildingInfoPanel returns.
bool CJointOpStage::PressFunction(CBaseCampScene& camp, uint8_t building, int position) {
  camp.OpenBuildingInfoPanel(building);
  engine::Node* info = camp.getChildByTag(IPanelBuildingInformation::kTag);
  auto* button = dynamic_cast<engine::MenuItem*>(info ? FindByTagPath(info, {1000, 6000, building, position}) : nullptr);
  if (button == nullptr) return false;
  button->activate();
  return true;
}

// Returns true because that is Step's sign for the end; "return Fail(…)" therefore stops the
// script, and the caller tells failure from success by failure_.
bool CJointOpStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

// The printed line carries the stage's prefix, the summary does not. After "no reward owed" and
// "players ranked: 10" the summary reads "no reward owed, players ranked: 10".
void CJointOpStage::Note(const std::string& text) {
  line_("joint operation: " + text);
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

std::string CJointOpStage::Waiting() const {
  switch (step_) {
    case eStep::Rewards: return "waiting for the rewards' replies";
    case eStep::Ranked: return "waiting for RS_JointOperationTopRankerInfo and the unit art";
    case eStep::Viewed: return "waiting for RS_PrevJointOperationTopRankerInfo";
    case eStep::Raised: return "waiting for RS_BuildingLevelUp";
    case eStep::Learning: return "waiting for RS_BattleCommandActive and the learning's effect";
    case eStep::Rows: return "waiting for the deploy panel's rows";
    case eStep::Posted: return "waiting for RS_CombatSupportUnitSet";
    default: return "";
  }
}

bool CJointOpStage::Step(CBaseCampScene& camp) {
  // A failure is final: later calls end here and leave the camp untouched.
  if (!failure_.empty()) return true;
  // While a request is under way no state runs, so each state may take the reply as processed, and
  // locked frames do not count towards kArtFrames.
  if (Locked()) return false;
  // Looked up anew on each call, since the hub can be closed or replaced between frames. Null is
  // accepted in the Open and Rewards states; those that use the hub check it first.
  auto* hub = PanelAt<CPanelJointOperation>(camp, CPanelJointOperation::kTag);
  switch (step_) {
    case eStep::Open:
      // Read before the hub opens, so that the gain reported after the rewards covers everything
      // claimed from here on.
      honour_ = Honour();
      if (OpenRegisteredPanel(&camp, CPanelJointOperation::kTag) == nullptr) return Fail("the hub could not be opened");
      step_ = eStep::Rewards;
      return false;
    case eStep::Rewards: {
      auto* reward = PanelAt<CPanelJointOperationReward>(camp, CPanelJointOperationReward::kTag);
      if (reward != nullptr) {
        // A panel showing reward 0 is confirmed without being counted. Three claims pass; the
        // fourth sets the failure, which keeps a panel that returns after every confirmation from
        // looping for ever.
        if (reward->GetShownReward() != 0) ++claims_;
        reward->OnConfirm(nullptr);  // the next one owed, or it closes
        if (claims_ > 3) return Fail("the reward panel does not end");
        return false;
      }
      Note(claims_ == 0 ? "no reward owed" : "rewards claimed, honour +" + std::to_string(Honour() - honour_));
      step_ = eStep::Rankings;
      return false;
    }
    case eStep::Rankings: {
      if (hub == nullptr) return Fail("the hub closed");
      engine::Node* tab = FindByTagPath(hub, {1000, 3000, 3100, 3});
      if (tab == nullptr) return Fail("no rankings tab");
      hub->OnMainTab(tab);
      step_ = eStep::Ranked;
      return false;
    }
    case eStep::Ranked: {
      if (hub == nullptr) return Fail("the hub closed");
      const size_t rows = hub->Rankings().Players().size();
      engine::Node* menu = FindByTagPath(hub, {1000, 4000, 3, 4800, 1, 4820});
      // The player list can be filled before its menu rows exist, so both are checked: with 10
      // players, a menu of 9 children still waits. The 601st unsuccessful look gives up.
      if (rows == 0 || menu == nullptr || menu->getChildrenCount() < rows) {
        if (++waits_ > kArtFrames) return Fail("the ranking rows never came");
        return false;
      }
      Note("players ranked: " + std::to_string(rows));
      step_ = eStep::Previous;
      return false;
    }
    case eStep::Previous:
      if (hub == nullptr) return Fail("the hub closed");
      hub->OnPrevResult(nullptr);
      if (PanelAt<CPanelJointOperationPrevResult>(camp, CPanelJointOperationPrevResult::kTag) == nullptr) {
        return Fail("the previous season did not open");
      }
      step_ = eStep::Viewed;
      return false;
    case eStep::Viewed: {
      auto* previous = PanelAt<CPanelJointOperationPrevResult>(camp, CPanelJointOperationPrevResult::kTag);
      if (previous == nullptr) return Fail("the previous season closed by itself");
      previous->OnConfirm(nullptr);
      // The pointer taken at the top of Step dates from before OnConfirm, which leads back to a
      // new hub, so the hub is fetched again before it is used.
      hub = PanelAt<CPanelJointOperation>(camp, CPanelJointOperation::kTag);
      if (hub == nullptr) return Fail("no hub after the previous season");
      Note("previous season viewed");
      hub->keyBackClicked();
      step_ = eStep::Raise;
      return false;
    }
    default: return CommandStep(camp);
  }
  return true;
}

bool CJointOpStage::CommandStep(CBaseCampScene& camp) {
  switch (step_) {
    // Raise and Raised alternate, one level per request, until the level suffices. From level 3,
    // raisedFrom_ stays 3 while level_ goes 3, then 4, and the note reads "3 -> 5". With level 5
    // or more at the start nothing is asked and nothing noted.
    case eStep::Raise:
      if (HeadquartersLevel() >= kSupportLevel) {
        if (raisedFrom_ != 0) Note("headquarters level " + Number(raisedFrom_) + " -> " + Number(HeadquartersLevel()));
        step_ = eStep::Commands;
        return false;
      }
      if (raisedFrom_ == 0) raisedFrom_ = HeadquartersLevel();
      level_ = HeadquartersLevel();
      SendGameRequest(&C2GS::Proxy::RQ_BuildingLevelUp, uint16_t{kHeadquarters});
      step_ = eStep::Raised;
      return false;
    case eStep::Raised:
      // The first unlocked call after the request decides: an unchanged level means it was
      // refused, and asking again from Raise could repeat without end.
      if (HeadquartersLevel() == level_) return Fail("the headquarters did not level up");
      step_ = eStep::Raise;
      return false;
    case eStep::Commands:
      // Chosen once and kept for the two following steps; a new search after the learning would
      // skip this command, as it is then learned.
      command_ = LearnableCommand();
      if (command_ < 0) return Fail("no battle command to learn");
      if (!PressFunction(camp, kHeadquarters, kCommandButton)) return Fail("no battle command button");
      if (PanelAt<CPanelBCSetting>(camp, CPanelBCSetting::kTag) == nullptr) return Fail("the command tree did not open");
      line_("joint operation: the headquarters' button 9 opened the command tree (400057)");
      step_ = eStep::Learn;
      return false;
    case eStep::Learn: {
      auto* tree = PanelAt<CPanelBCSetting>(camp, CPanelBCSetting::kTag);
      if (tree == nullptr) return Fail("the command tree closed");
      tree->ShowBCTab(kTree + 1);
      // Command buttons are tagged in hundreds within their tab: command 2 of tree 0 is found at
      // 2, 1000, 1, 300.
      tree->OnBCBtnClicked(FindByTagPath(tree, {2, 1000, kTree + 1, (command_ + 1) * 100}));
      tree->OnBCLearn(FindByTagPath(tree, {2, 3000, 3100, 3110}));
      auto* popup = PanelAt<CPanelPopup_BCSetting>(camp, CPanelPopup_BCSetting::kTag);
      if (popup == nullptr) return Fail("no question before the learning");
      popup->OnOk(nullptr);
      // The lock shows that the confirmed question really sent a request; without it the next step
      // would judge a reply that was never asked for.
      if (!Locked()) return Fail("the learning was not sent");
      step_ = eStep::Learning;
      return false;
    }
    case eStep::Learning: {
      // The effect outlasts the reply, so the unlocked session alone is not enough here. This wait
      // has no frame count of its own.
      if (camp.getChildByTag(CPanelBCSetting::kEffectTag) != nullptr) return false;  // ends at 1.9 s
      auto* tree = PanelAt<CPanelBCSetting>(camp, CPanelBCSetting::kTag);
      if (tree == nullptr) return Fail("the command tree closed");
      if (!User().battleCommand.Learned[kTree][command_][0]) return Fail("the command was not learned");
      Note("command " + Number(command_ + 1) + " of tree " + Number(kTree + 1) + " learned, free points " +
           Number(User().battleCommand.FreePoints));
      tree->keyBackClicked();
      step_ = eStep::Support;
      return false;
    }
    default: return SupportStep(camp);
  }
}

bool CJointOpStage::SupportStep(CBaseCampScene& camp) {
  switch (step_) {
    case eStep::Support: {
      const CUnitCard* unit = SupportCandidate();
      if (unit == nullptr) return Fail("no unit for support slot 0");
      // The id is kept instead of the card, because the deploy row and the posted record are both
      // matched by id in later steps.
      unit_ = unit->GetDBInfo().UnitDBID;
      if (!PressFunction(camp, kCombatSupport, kSupportButton)) return Fail("no combat support button");
      auto* support = PanelAt<CPanelCombatSupport>(camp, CPanelCombatSupport::kTag);
      if (support == nullptr) return Fail("the combat support did not open");
      line_("joint operation: the combat support building's button 14 opened the combat support (400025)");
      support->OnSelectSlot(FindByTagPath(support, {1000, 1200, 1201 + kSupportSlot}));
      if (PanelAt<CPanelSupportUnitDeploy>(camp, CPanelSupportUnitDeploy::kTag) == nullptr) {
        return Fail("the deploy panel did not open");
      }
      // The counter is shared with the rankings' wait; without the reset, frames spent there would
      // shorten the wait for the unit's row.
      waits_ = 0;
      step_ = eStep::Deploy;
      return false;
    }
    case eStep::Deploy: {
      auto* deploy = PanelAt<CPanelSupportUnitDeploy>(camp, CPanelSupportUnitDeploy::kTag);
      if (deploy == nullptr) return Fail("the deploy panel closed");
      CUnitMenuItem* row = FindItemByDBID(deploy->GetRows(), unit_);
      if (row == nullptr) {
        if (++waits_ > kArtFrames) return Fail("the unit's row never came");
        return false;
      }
      deploy->OnUnitItemSelected(row);
      // Selection is checked before the posting is sent, so that a row that refuses the selection
      // is reported as such and no other unit is posted.
      if (deploy->GetSelectedUnit() != unit_) return Fail("the unit was not selected");
      deploy->OnSelectDeployUnit(nullptr);
      if (!Locked()) return Fail("the posting was not sent");
      step_ = eStep::Posted;
      return false;
    }
    case eStep::Posted: {
      auto* support = PanelAt<CPanelCombatSupport>(camp, CPanelCombatSupport::kTag);
      if (support == nullptr) return Fail("the combat support did not come back");
      const _sCombatSupportInfo& record = User().baseCamp.CombatSupport;
      if (record.SupportUnitDBIDs[kSupportSlot] != unit_) return Fail("the unit was not posted");
      Note("unit " + Number(static_cast<long long>(unit_)) + " posted in support slot 0");
      support->keyBackClicked();
      step_ = eStep::Done;
      return true;
    }
    default: return true;
  }
}

std::string CJointOpStage::ArrangeCommand(CBattleScene& battle) {
  // Without a learned command the order of battle stays shut: left open it would hold the battle.
  const _sUserBattleCommandInfo& learned = User().battleCommand;
  int tree = -1, command = -1;
  // The tree < 0 condition in both loops stops the search at the first hit, lowest tree first and
  // then lowest command.
  for (uint8_t t = 0; t < kCommandTrees && tree < 0; ++t) {
    for (uint8_t n = 0; n < kTreeCommands && tree < 0; ++n) {
      if (learned.Learned[t][n][0]) tree = t, command = n;
    }
  }
  if (tree < 0) return "no learned command to arrange";
  // A missing control bar is not reported here; the order of battle is then looked for anyway, and
  // its absence gives the reason.
  if (auto* control = dynamic_cast<CPanelBattleSceneControl*>(battle.getChildByTag(kSceneControlTag))) {
    engine::callMenuHandler(control, control->GetControlHandler(kOrderControl), nullptr);
  }
  auto* order = dynamic_cast<CPanelOrderOfBattle*>(battle.getChildByTag(kOrderOfBattleTag));
  if (order == nullptr) return "no order of battle to arrange a command in";
  engine::callMenuHandler(order, order->GetControlHandler(kArrangeControl), nullptr);
  auto* arrange = dynamic_cast<CPanelBCCollocate*>(battle.getChildByTag(CPanelBCCollocate::kTag));
  if (arrange == nullptr) return "no command arrangement opened";
  // The kind of the battle's deck picks the row of slots, so the free slot is sought, filled and
  // verified in that same row.
  const uint8_t deck = battle.Manager().GetOOBType();
  const _sBattleCommandIndex* slots = User().battleCommandSlot.Slots[deck];
  int slot = -1;
  for (uint8_t i = 0; i < 4 && slot < 0; ++i) {
    if (!arrange->IsSlotLocked(i) && !slots[i].IsSet) slot = i;
  }
  if (slot < 0) return "no free command slot";
  // Tags here differ from those of the learning tree: command 2 of tree 1 is found under 1002 as
  // 202, with the command added singly instead of in hundreds.
  arrange->OnSelectBC(FindByTagPath(arrange, {2, 1000, 1001 + tree, 100 * (tree + 1) + command}));
  arrange->OnSelectSlot(FindByTagPath(arrange, {2, 1000, 1004, slot}));
  const _sBattleCommandIndex& placed = User().battleCommandSlot.Slots[deck][slot];
  // Judged before OnConfirm, but returned only after it, so that the panel is asked to close even
  // when the command did not land in the slot.
  const bool done = placed.IsSet && placed.Tree == tree && placed.Command == command;
  arrange->OnConfirm(nullptr);
  if (!done) return "the command was not arranged";
  if (battle.getChildByTag(CPanelBCCollocate::kTag) != nullptr) return "the arrangement stayed open";
  return "command " + Number(command + 1) + " of tree " + Number(tree + 1) + " arranged in slot " + Number(slot + 1) +
         " of deck kind " + Number(deck);
}
