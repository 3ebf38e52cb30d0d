// The command bar: slot costs from the command table with learned levels, the slots of the
// player's commands, and inside a versus battle played to the player's picks the ready sound,
// the glow and the reaction to each answer of the battle manager.

#include "panels/battle/PanelsFixture.h"
#include "devserver/BattleRunnerTables.h"
#include "engine/AudioEngine.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "panels/battle/PanelBattleCommand.h"
#include "panels/battle/PanelNodes.h"
#include "platform/popups/PanelPopup.h"
#include "ui/GaugeBar.h"

namespace battle_scene_test {
namespace {

using battle_kinds_test::BapCostStep;
using battle_kinds_test::CommandSlot;
using battle_kinds_test::CommandValues;
using battle_kinds_test::KindTables;

// Levels are applied in order and the cost is held at zero after each one, not only at the end.
// With levels 2 and 3 learned, 30 - 40 stops at 0 and the 7 on top gives 7; one sum clamped at the
// end would give 0.
TEST(CommandCostTest, LearnedLevelsAdjustTheCostWhichStopsAtZero) {
  CommandValues base{.group = 2, .number = 3, .bapCost = 30};
  CommandValues first{.group = 2, .number = 3, .level = 1};
  // A false step lowers the cost and a true one raises it, and one level may carry both: level 1
  // alone gives 30 - 12 + 5 = 23.
  first.effect1 = BapCostStep(12, false);
  first.effect2 = BapCostStep(5, true);
  CommandValues second{.group = 2, .number = 3, .level = 2};
  second.effect1 = BapCostStep(40, false);
  CommandValues third{.group = 2, .number = 3, .level = 3};
  third.effect2 = BapCostStep(7, true);
  CDataFileLoader loader;
  ASSERT_TRUE(KindTables().Command(base).Command(first).Command(second).Command(third).LoadInto(loader));
  const struct {
    std::array<bool, 3> learned;
    uint16_t cost;
  } cases[] = {{{false, false, false}, 30}, {{true, false, false}, 23}, {{false, true, false}, 0},
               {{false, true, true}, 7},    {{true, true, true}, 7},    {{false, false, true}, 37}};
  for (const auto& c : cases) {
    EXPECT_EQ(BattleCommandCost(loader, CommandSlot(2, 3, c.learned)), c.cost)
        << c.learned[0] << c.learned[1] << c.learned[2];
  }
  _sBattleCommandSlotInfoList::Entry empty = CommandSlot(2, 3);
  // The entry still names command 2/3, which has a record costing 30, so the zero can only come
  // from the cleared flag.
  empty.Command.IsSet = 0;
  EXPECT_EQ(BattleCommandCost(loader, empty), 0) << "an empty slot";
  EXPECT_EQ(BattleCommandCost(loader, CommandSlot(2, 4)), 0) << "a command without a record";
}

class CommandBarTest : public BattlePanelsFixture {
 protected:
  static void SetUpTestSuite() {
    BattlePanelsFixture::SetUpTestSuite();
    // Each text is its own id with a letter in front, so a test that reads the notice knows
    // exactly which refusal was shown.
    std::vector<std::pair<int, std::string>> notices;  // "S<id>"
    for (int id = 11600; id <= 11604; ++id)
      notices.emplace_back(id, std::string("S").append(std::to_string(id)));
    LoadTexts(*loader, 8, notices);
  }

  CPanelBattleCommand* Bar() const {
    // The cast gives null both for a missing child and for one of another type; OpenBattle asserts
    // on it before the tests use the bar.
    return dynamic_cast<CPanelBattleCommand*>(m_scene->getChildByTag(kCommandPanelTag));
  }
  static std::string Label(engine::Node* root, int tag) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(battle_panels::FindNode(root, tag));
    return label ? label->getString() : "<none>";
  }
  // The text of the open notice, or "" when none is open.
  std::string Notice() const {
    engine::Node* popup = m_scene->getChildByTag(CPanelPopup::kTag);
    return popup ? Label(popup, 103) : "";
  }
  // Notice() looks the popup up by its tag, so a notice left open could be read as the answer to
  // the next press.
  void CloseNotice() { m_scene->removeChildByTag(CPanelPopup::kTag); }
  // Counts over the engine's whole call log, which is not cleared in between, so the tests compare
  // running totals: 1 after the first sound, 2 after the second.
  static int ReadySounds() {
    int sounds = 0;
    for (const std::string& call : engine::AudioEngine::instance().calls()) {
      if (call.find("ui_42.mp3") != std::string::npos) ++sounds;
    }
    return sounds;
  }
  // Calls the selection handler directly instead of going through a touch, so a hidden or disabled
  // slot can be pressed too and its refusal checked.
  void Press(uint8_t slot) { Bar()->OnSelectBattleCommand(Bar()->CommandItem(slot)); }

  // A versus battle deployed, with the player's command slot 4 left empty.
  void OpenBattle() {
    // Index 3 is slot 4, as the bar counts slots from 1. It is cleared before RunVersus so that
    // the battle is already set up with the gap.
    user.battleCommandSlot.Slots[1][3].IsSet = 0;
    m_scene = RunVersus();
    ASSERT_NE(m_scene, nullptr);
    ASSERT_NE(Bar(), nullptr);
    CBattleMgr& manager = m_scene->Manager();
    ASSERT_TRUE(director.runUntil([&] { return !manager.IsDeploymentPlaying(); }, 1800));
  }
  // The same after its first contact.
  void StartBattle() {
    OpenBattle();
    m_scene->RS_FirstContactOOB();
  }
  // Plays on to the next pick of the player's attacker, answering the phase requests and
  // picking the first candidate while `skip` says so; false when the battle ends first.
  bool PlayToPick(const std::function<bool()>& skip = [] { return false; }) {
    CBattleMgr& manager = m_scene->Manager();
    // Each round answers one request or makes one pick, so the bound ends a battle that keeps
    // going without meeting the condition.
    for (int guard = 0; guard < 500; ++guard) {
      // Waits for whichever comes first, a pick or a request not yet answered; false here means
      // that neither came within the limit.
      if (!director.runUntil(
              [&] {
                return manager.TargetWait() == CBattleMgr::eTargetWait_Pick ||
                       session.sent.size() > m_answered;
              },
              1800)) {
        return false;
      }
      // Requests are handled before the pick is looked at, so a pick is only reported once nothing
      // sent is left unanswered.
      if (session.sent.size() > m_answered) {
        // Taken as a copy, because the answers below can lead to new requests being added to
        // session.sent while this one is still in use.
        const BattleRequest request = session.sent[m_answered++].request;
        // Unlocked before the answer is delivered, and for every kind of request; kinds without a
        // branch below get nothing more than this.
        session.UnLock();
        if (request.kind == eBattleRequest::PhaseRun) {
          // A phase run takes two calls, the answer and then the order to go on; the start of a
          // phase needs its answer alone.
          m_scene->RS_PhaseRun(false);
          m_scene->ContinueBattle();
        } else if (request.kind == eBattleRequest::PhaseStartOOB) {
          m_scene->RS_PhaseStartOOB();
        } else if (request.kind == eBattleRequest::BattleResult) {
          return false;
        }
        continue;
      }
      // The default condition never skips, so a plain PlayToPick() returns at the first pick and
      // leaves it open for the test.
      if (!skip()) return true;
      m_scene->OnSelectedTile(m_scene->Tile(kEnemySide, manager.TargetCandidates()[0]));
    }
    return false;
  }
  bool AnyUsable() const {
    for (uint8_t slot = 1; slot <= 4; ++slot) {
      if (Bar()->CommandItem(slot)->isEnabled()) return true;
    }
    return false;
  }
  // Slots count from 1, which leaves 0 free to mean that none is usable. Tests first play on until
  // AnyUsable() holds, so they get a real slot.
  uint8_t FirstUsable() const {
    for (uint8_t slot = 1; slot <= 4; ++slot) {
      if (Bar()->CommandItem(slot)->isEnabled()) return slot;
    }
    return 0;
  }

  CBattleScene* m_scene = nullptr;
  // How many entries of session.sent have been answered. It is kept between calls, so a later
  // PlayToPick goes on after the last answered request instead of answering old ones again.
  std::size_t m_answered = 0;
};

TEST_F(CommandBarTest, SlotsShowThePlayersCommandsWithTheirCostsAndTheBap) {
  StartBattle();
  CPanelBattleCommand* bar = Bar();
  const _sBattleCommandSlotInfoList slots = m_scene->Manager().BattleCommandSlots();
  for (uint8_t slot = 1; slot <= 3; ++slot) {
    EXPECT_TRUE(bar->CommandItem(slot)->isVisible());
    // Entries count from 0 and the bar's slots from 1, hence the shift; the cost labels below
    // follow each other from eFirstCost in the same way.
    EXPECT_EQ(bar->Cost(slot), BattleCommandCost(*loader, slots.Entries[slot - 1]));
    EXPECT_EQ(Label(bar, CPanelBattleCommand::eFirstCost + slot - 1), std::to_string(bar->Cost(slot)));
  }
  EXPECT_FALSE(bar->CommandItem(4)->isVisible()) << "an empty slot is hidden";
  EXPECT_EQ(Label(bar, CPanelBattleCommand::eFirstCost + 3), "");
  const uint16_t bap = m_scene->Manager().GetCalculator()->GetBAP(kPlayerSide);
  EXPECT_EQ(Label(bar, CPanelBattleCommand::eBapLabel), std::to_string(bap));
  EXPECT_EQ(Label(bar, CPanelBattleCommand::eBapMaximum), "/100");
  auto* gauge = dynamic_cast<CGaugeBar*>(battle_panels::FindNode(bar, CPanelBattleCommand::eBapGauge));
  ASSERT_NE(gauge, nullptr);
  EXPECT_FLOAT_EQ(gauge->getValue(), float(bap)) << "BAP in percent of 100";
  // The bar finds its items by consecutive numbers, 110 for slot 1 up to 113 for slot 4, and 114
  // lies just past the end.
  EXPECT_EQ(bar->FindChild(110), bar->CommandItem(1));
  EXPECT_EQ(bar->FindChild(113), bar->CommandItem(4));
  EXPECT_EQ(bar->FindChild(114), nullptr);

  // A changed arrangement reaches the bar through the scene.
  user.battleCommandSlot.Slots[1][2].IsSet = 0;
  user.battleCommandSlot.Slots[1][3].IsSet = 1;
  m_scene->ChangedBattleCommand();
  EXPECT_FALSE(bar->CommandItem(3)->isVisible());
  EXPECT_TRUE(bar->CommandItem(4)->isVisible());

  // The tutorial battle's fixed commands in place of the player's.
  _sBattleCommandSlotInfoList fixed;
  // Only entry 1 is filled, which is slot 2; the other three stay at their defaults and have to be
  // hidden.
  fixed.Entries[1] = battle_scenarios::Slot(battle_scenarios::kRepair);
  bar->InitBattleCommand(&fixed);
  for (uint8_t slot = 1; slot <= 4; ++slot) EXPECT_EQ(bar->CommandItem(slot)->isVisible(), slot == 2);
  EXPECT_EQ(bar->Cost(2), BattleCommandCost(*loader, fixed.Entries[1]));

  bar->HideActionPoint(true);
  EXPECT_FALSE(battle_panels::FindNode(bar, CPanelBattleCommand::eActionPoints)->isVisible());
  EXPECT_FALSE(battle_panels::FindNode(bar, CPanelBattleCommand::eUnitInfoMenu)->isVisible());
  bar->HideActionPoint(false);
  EXPECT_TRUE(battle_panels::FindNode(bar, CPanelBattleCommand::eActionPoints)->isVisible());
}

TEST_F(CommandBarTest, TheReadySoundPlaysOncePerBecomingUsable) {
  StartBattle();
  // Picks targets for as long as no command is usable, so the play stops at the first pick with a
  // usable slot.
  ASSERT_TRUE(PlayToPick([&] { return !AnyUsable(); }));
  CPanelBattleCommand* bar = Bar();
  EXPECT_EQ(ReadySounds(), 1);
  const uint8_t slot = FirstUsable();
  EXPECT_EQ(bar->EffectOf(slot), CPanelBattleCommand::eEffect_Ready);
  // Refreshing without a change must stay silent, as the sound belongs to the change from unusable
  // to usable and not to the state.
  bar->UpdateCommandSlot();
  bar->UpdateCommandSlot();
  EXPECT_EQ(ReadySounds(), 1) << "still usable: no second sound";

  // Used: every slot turns unusable for the phase, and usable again in a later one.
  Press(slot);
  ASSERT_EQ(bar->ChosenCommandSlot(), slot);
  EXPECT_EQ(bar->EffectOf(slot), CPanelBattleCommand::eEffect_Selection);
  CBattleMgr& manager = m_scene->Manager();
  // Either state is accepted, because a command may still want its target or already count as
  // applied; the tile selected next carries it out in both cases.
  ASSERT_TRUE(manager.IsAwaitingCommandTarget() ||
              manager.TargetWait() == CBattleMgr::eTargetWait_Applied);
  m_scene->OnSelectedTile(m_scene->Tile(manager.CommandReachSide(), manager.CommandReach()[0]));
  EXPECT_EQ(bar->ChosenCommandSlot(), 0) << "executed";
  for (uint8_t other = 1; other <= 4; ++other) EXPECT_FALSE(bar->CommandItem(other)->isEnabled());
  // The command is spent for this phase, so the skip condition carries the play on into a later
  // one, where the second sound is due.
  ASSERT_TRUE(PlayToPick([&] { return !AnyUsable(); }));
  EXPECT_EQ(ReadySounds(), 2);
}

TEST_F(CommandBarTest, EachAnswerOfTheManagerHasItsReaction) {
  OpenBattle();
  CPanelBattleCommand* bar = Bar();
  Press(1);  // nothing acts yet
  EXPECT_EQ(Notice(), "S11600");
  EXPECT_EQ(bar->ChosenCommandSlot(), 0);
  CloseNotice();

  m_scene->RS_FirstContactOOB();
  ASSERT_TRUE(PlayToPick());
  // The calculator counts commands from 0, so this asks about the same slot that Press(1) presses.
  ASSERT_EQ(m_scene->Manager().GetCalculator()->IsUsableBattleCommand(0), eCommandRefusal_NotEnoughBap);
  Press(1);
  EXPECT_EQ(Notice(), "S11602") << "the opening's BAP is short";
  CloseNotice();

  // Plays on until the BAP is enough for some slot, so that the refusal of slot 4 below comes from
  // its being empty and not from a shortage.
  ASSERT_TRUE(PlayToPick([&] { return !AnyUsable(); }));
  const uint8_t slot = FirstUsable();
  Press(4);
  EXPECT_EQ(Notice(), "S11601") << "the empty slot";
  EXPECT_EQ(bar->ChosenCommandSlot(), 0);
  CloseNotice();

  Press(slot);
  EXPECT_EQ(Notice(), "");
  EXPECT_EQ(bar->ChosenCommandSlot(), slot);
  // The second press on the chosen slot works as a toggle: the choice is cleared, no notice opens
  // and the manager waits for a pick again.
  Press(slot);
  EXPECT_EQ(Notice(), "") << "taken back without a notice";
  EXPECT_EQ(bar->ChosenCommandSlot(), 0);
  EXPECT_EQ(m_scene->Manager().TargetWait(), CBattleMgr::eTargetWait_Pick) << "back to the pick";

  // Unit-information mode takes a chosen command back as well.
  Press(slot);
  bar->OnSelectUnitInfo();
  EXPECT_TRUE(bar->IsUnitInfoMode());
  EXPECT_EQ(bar->ChosenCommandSlot(), 0);
  bar->OnSelectUnitInfo();
  EXPECT_FALSE(bar->IsUnitInfoMode());

  Press(slot);
  CBattleMgr& manager = m_scene->Manager();
  m_scene->OnSelectedTile(m_scene->Tile(manager.CommandReachSide(), manager.CommandReach()[0]));
  // Called without a skip condition, so it stops at the very next pick and does not run on to a
  // phase where commands are usable again.
  ASSERT_TRUE(PlayToPick());  // the same phase's next pick
  // Asks about slot 1 whichever slot was used, since the limit holds for the phase as a whole and
  // not for the single command.
  ASSERT_EQ(m_scene->Manager().GetCalculator()->IsUsableBattleCommand(0), eCommandRefusal_UsedThisPhase);
  Press(slot);
  EXPECT_EQ(Notice(), "S11604") << "one command a phase";
  EXPECT_EQ(bar->ChosenCommandSlot(), 0);
  for (uint8_t other = 1; other <= 4; ++other) {
    EXPECT_EQ(bar->EffectOf(other), CPanelBattleCommand::eEffect_None);
  }
}

}  // namespace
}  // namespace battle_scene_test
