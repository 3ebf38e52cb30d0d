// A whole battle of each kind played by a finger on the real battle panels, on the virtual
// clock: every touch goes into the engine's touch dispatch at the position of the node a player
// would touch. On the order of battle a deployed unit is taken off through its tile and the brief's
// remove button, its row is touched and it goes back on another tile, and Start sends the first
// contact; the finger then picks targets on enemy tiles, gives a battle command on the command
// bar, changes the speed and turns auto play on on the control bar, goes on at every phase end,
// touches the banner and confirms the result. The battle server stand-in answers every request;
// the nodes the client played from the first contact on are the stand-in's replay, at every speed.

#include <optional>
#include <string>
#include <vector>

#include "battlescene/view/BattleTile.h"
#include "engine/TouchDispatcher.h"
#include "panels/battle/BattleBanner.h"
#include "panels/battle/OrderOfBattleFixture.h"
#include "panels/battle/PanelBattleCommand.h"
#include "panels/battle/PanelBattleResult.h"
#include "panels/battle/PanelBattleSceneControl.h"
#include "panels/battle/PanelNodes.h"
#include "panels/battle/PanelOrderOfBattle.h"
#include "panels/battle/PanelUnitBriefInfo.h"
#include "support/battle/ServedBattle.h"
#include "ui/rows/UnitMenuItem.h"

namespace battle_scene_test {
namespace {

constexpr double kMaxWait = 30.0;         // virtual seconds a node may wait for the next
constexpr int kMaxFrames = 60 * 60 * 10;  // ten virtual minutes: a guard only
constexpr uint8_t kNoSlot = 255;
// Nodes of the layouts the finger touches.
constexpr int kOrderButton = 1111;     // the control bar's first-contact layer
constexpr int kRedeployButton = 1212;  // the control bar's phase-end layer
constexpr int kNextPhaseButton = 1213;
constexpr int kRemoveButton = 6202;  // the brief's remove area
constexpr int kConfirmTarget = 82;   // the result panel's confirm, as the tutorial finds it

// One battle kind as the client starts it and the server knows it.
struct Kind {
  const char* name;
  PlayerValues player;
  _sBattleStartInfomation info;
  devserver::BattleSetUp setUp;
  const char* back;     // the way back to the base camp
  bool ownResultPanel;  // a result panel of the kind's own (a stand-in here): no confirm
};

struct Outcome {
  NodeTally tally;  // of the nodes from the first contact on
  uint32_t serverCrc = 0;
  std::size_t serverNodes = 0;
  bool won = false;
  int commandsGiven = 0;  // battle commands executed through the command bar
  bool autoPlayed = false;
  bool redeployed = false;  // once, between two phases
  bool confirmed = false;   // the result panel's confirm was touched
  std::vector<std::vector<CommandBytes>> commands;
  std::string back;
};

// The order of battle's layout, art and tables beside the battle panels', and the tiles apart.
class TouchedBattleTest : public OrderOfBattleFixture {
 protected:
  void SetUp() override {
    OrderOfBattleFixture::SetUp();
    test_support::writeBattleSceneLayout(writable, true);
  }

 public:  // the table of the test names them
  // The mission with room for every unit type and a fixed unit.
  Kind Campaign() const {
    _sBattleStartInfomation info = CampaignStart(1);
    info.CampaignId = kCampaign;
    info.MissionId = kLimits;
    info.Deck = DeckIds(units, {0, 1, 2});  // within the type limits beside the fixed unit
    _sCampaignBattleInfo setUp = battle_scenarios::CampaignSetUp(units, 1);
    setUp.Deck = battle_scenarios::Deck(units, {0, 1, 2});
    setUp.CampaignId = kCampaign;
    setUp.MissionId = kLimits;
    return {"campaign",
            {.level = 14, .levelCap = 60, .signalCorpsLevel = 6},
            info,
            setUp,
            "base camp 0,0,12,1",
            false};
  }
  Kind Versus() const {
    const _sBattleStartInfomation info = DeckStart(eBattleKind_Versus, 3);
    return {"versus",
            DeckPlayer(2500),
            info,
            battle_scenarios::PvpSetUp(units, enemy, 3),
            "base camp 1,6,0,0",
            false};
  }
  Kind JointOperation() const {
    _sBattleStartInfomation info;
    info.BattleKind = eBattleKind_JointOperation;
    info.Seed = 1;
    info.SubKind = _sBattleStartInfomation::kDeckSubKind;
    info.Deck = DeckIds(units, {0, 1, 2, 3, 4, 5, -1, 6});
    return {"joint operation",
            {.level = 20, .levelCap = 70},
            info,
            battle_scenarios::JointOperationSetUp(units, 1),
            "base camp 2,6,0,0",
            true};
  }
  Kind AllianceWar() const {
    const _sBattleStartInfomation info = DeckStart(eBattleKind_AllianceWar, 5);
    return {"alliance war",
            DeckPlayer(0),
            info,
            battle_scenarios::AllianceWarSetUp(units, enemy, 5),
            "base camp 3,6,0,0",
            true};
  }

 protected:
  // A finger on the node's middle, down and up, then a frame.
  void Tap(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Size size = node->getContentSize();
    Tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
  }
  void Tap(engine::Vec2 at) {
    engine::TouchDispatcher& touches = director.touchDispatcher();
    touches.touchBegan(1, at);
    touches.touchEnded(1, at);
    director.step();
  }
  // The own unit in the first slot the player may change; kNoSlot when none.
  static uint8_t OwnSlot(const CBattleMgr& manager) {
    for (uint8_t slot = 0; slot < 9; ++slot) {
      const CBattleUnitRevision* unit = manager.GetCalculator()->GetUnit(kPlayerSide, slot);
      if (unit && !unit->IsComputerControlled() && !unit->IsFriendSupport()) return slot;
    }
    return kNoSlot;
  }
  // The last empty slot; kNoSlot when none.
  static uint8_t EmptySlot(const CBattleMgr& manager) {
    for (uint8_t slot = 9; slot-- > 0;) {
      if (!manager.GetCalculator()->GetUnit(kPlayerSide, slot)) return slot;
    }
    return kNoSlot;
  }
  // The order of battle by touches, opened by the control bar's button: a unit off through its
  // tile and the brief, its row, an empty tile, then Start, which sends the first contact or
  // the phase start (the first touch may only end the national bonus effect).
  void Deploy(CPanelBattleSceneControl& control, int orderButton) {
    const CBattleMgr& manager = scene->Manager();
    Tap(battle_panels::FindNode(&control, orderButton));
    auto* order = dynamic_cast<CPanelOrderOfBattle*>(scene->getChildByTag(kOrderOfBattleTag));
    ASSERT_NE(order, nullptr) << "the control bar's order button opens the order of battle";
    Settle();
    if (scene->getChildByTag(CPanelOrderOfBattle::kEffectModalTag)) Tap({640, 360});
    const uint8_t from = OwnSlot(manager);
    ASSERT_NE(from, kNoSlot);
    const uint64_t unit = SlotUnit(from);
    Tap(scene->Tile(kPlayerSide, from));
    auto* brief = dynamic_cast<CPanelUnitBriefInfo*>(scene->getChildByTag(kBriefInfoTag));
    ASSERT_NE(brief, nullptr) << "the own tile opens the brief";
    Tap(battle_panels::FindNode(brief, kRemoveButton));
    Settle();
    ASSERT_EQ(SlotUnit(from), 0u) << "the brief's remove button took the unit off";
    Tap(RowOf(*order, unit));
    ASSERT_EQ(order->GetSelectedUnitDBID(), unit) << "the row took the touch";
    const uint8_t to = EmptySlot(manager);
    ASSERT_NE(to, kNoSlot);
    Tap(scene->Tile(kPlayerSide, to));
    Settle();
    ASSERT_EQ(SlotUnit(to), unit) << "the tile took the row's unit";
    engine::Node* start = order->FindChild(4);
    for (int tap = 0; tap < 2 && !served->Waiting(); ++tap) Tap(start);
    ASSERT_TRUE(served->Waiting()) << "Start sent its request; popup: " << PopupText();
  }

  // A pick by the finger: the first battle command that glows on the command bar with a touch
  // on a tile it reaches, once; else the first candidate enemy tile.
  void Pick(CPanelBattleCommand& command, Outcome& outcome) {
    const CBattleMgr& manager = scene->Manager();
    if (outcome.commandsGiven == 0) {
      for (uint8_t slot = 1; slot <= CPanelBattleCommand::kSlots; ++slot) {
        if (command.EffectOf(slot) != CPanelBattleCommand::eEffect_Ready) continue;
        Tap(command.CommandItem(slot));
        if (!manager.IsAwaitingCommandTarget() || manager.CommandReach()[0] == 0xFF) break;
        Tap(scene->Tile(manager.CommandReachSide(), manager.CommandReach()[0]));
        if (command.ChosenCommandSlot() == 0) ++outcome.commandsGiven;
        return;
      }
    }
    const std::vector<uint8_t>& candidates = manager.GetCalculator()->TargetCandidates();
    ASSERT_FALSE(candidates.empty());
    Tap(scene->Tile(kEnemySide, candidates.front()));
  }

  // The battle from the scene's creation to the way back; the fixture is fresh again after it.
  Outcome Play(const Kind& kind, float speed) {
    session = RecordingSession{};
    journal.clear();
    user.detail.SP = 250;  // no supply limit in the way of the moves
    settings.settings.playSpeed = speed;
    CBattleMgr::SetBattleSpeed(speed);
    director.setAnimationInterval(1.0f / 60);
    SetPlayer(kind.player);
    devserver::BattleServer server(*loader);
    EXPECT_TRUE(server.Start(ServerStart(kind.info, kind.setUp, units)));
    ServedBattle servedBattle(session, server);
    served = &servedBattle;
    Outcome outcome;
    BattleServices services{loader, &user, &settings, &session, nullptr};
    engine::Scene* root = CBattleScene::scene(kind.info, services);
    EXPECT_NE(root, nullptr);
    if (!root) return outcome;
    scene = dynamic_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
    CBattleMgr& manager = scene->Manager();
    outcome.tally.Watch(manager, director);
    director.getRunningScene() ? director.replaceScene(root) : director.runWithScene(root);
    Settle();
    auto* control = dynamic_cast<CPanelBattleSceneControl*>(scene->getChildByTag(kSceneControlTag));
    auto* command = dynamic_cast<CPanelBattleCommand*>(scene->getChildByTag(kCommandPanelTag));
    EXPECT_TRUE(control && command);
    if (!control || !command) return outcome;
    Deploy(*control, kOrderButton);
    if (testing::Test::HasFatalFailure()) return outcome;
    outcome.tally.counting = true;

    const auto betweenPhases = [&] {
      return control->ControlState() == 2 && !control->IsSwapping() &&
             scene->PhaseRunState() == 0 && !scene->IsBattleEnded() && !session.locked &&
             manager.GetCalculator()->Phase() > 0 && !scene->IsDeploying();
    };
    const auto banner = [&]() -> CBattleBanner* {
      if (auto* won = dynamic_cast<CBattleBanner*>(scene->getChildByTag(kWinTag))) return won;
      return dynamic_cast<CBattleBanner*>(scene->getChildByTag(kLoseTag));
    };
    const auto picking = [&] {
      return manager.AutoPlay() == 0 && manager.TargetWait() == CBattleMgr::eTargetWait_Pick;
    };
    const auto waitedTooLong = [&] {
      return director.getTotalTime() - outcome.tally.lastNode > kMaxWait;
    };
    for (int guard = 0; guard < 400 && !banner(); ++guard) {
      const bool settled = director.runUntil(
          [&] {
            return served->Waiting() || betweenPhases() || picking() || waitedTooLong() || banner();
          },
          kMaxFrames);
      if (!settled || waitedTooLong()) {
        ADD_FAILURE() << "a node waited over " << kMaxWait << " s in phase "
                      << manager.GetCalculator()->Phase();
        break;
      }
      if (const std::optional<BattleRequest> request = served->AnswerOne(*scene)) {
        if (request->kind == eBattleRequest::PhaseRun) {
          outcome.commands.emplace_back();
          for (const auto& [key, value] : request->commands) {
            outcome.commands.back().push_back(Bytes(value));
          }
        }
        continue;
      }
      if (betweenPhases()) {
        if (outcome.redeployed || manager.GetCalculator()->MissionByte() == 0) {
          Tap(battle_panels::FindNode(control, kNextPhaseButton));
          continue;
        }
        // The moves' nodes stay out: the server realigns from the grid without any.
        outcome.tally.counting = false;
        Deploy(*control, kRedeployButton);
        if (testing::Test::HasFatalFailure()) break;
        outcome.tally.counting = outcome.redeployed = true;
        continue;
      }
      if (!picking()) continue;
      if (manager.GetCalculator()->Phase() >= 2 && outcome.commandsGiven > 0) {
        // The speed both ways, then auto play: it picks from here on.
        Tap(battle_panels::FindNode(control, CPanelBattleSceneControl::eSpeedButton));
        EXPECT_FLOAT_EQ(settings.settings.playSpeed, 1.4f);
        Tap(battle_panels::FindNode(control, CPanelBattleSceneControl::eSpeedButton));
        EXPECT_FLOAT_EQ(settings.settings.playSpeed, 2.0f);
        Tap(battle_panels::FindNode(control, CPanelBattleSceneControl::eAutoPlayToggle));
        outcome.autoPlayed = manager.AutoPlay() == 1;
        if (manager.AutoPlay() != 0) continue;
      }
      Pick(*command, outcome);
    }
    CBattleBanner* shown = banner();
    EXPECT_NE(shown, nullptr) << "the battle ended";
    EXPECT_TRUE(served->resultAsked);
    EXPECT_EQ(served->errors, 0);
    const devserver::BattleStatus status = server.Status();
    outcome.serverCrc = status.phaseCrc;
    outcome.serverNodes = status.phaseNodes;
    outcome.won = scene->IsWon();
    EXPECT_EQ(outcome.won, status.won);
    if (shown) {
      director.runFor(CPanelBattleWin::kSeconds);
      Tap({640, 360});
      // A level-up (a stand-in) may come first; the kinds with result panels of their own have
      // stand-ins that report after their length. Once the way back is logged the scene goes.
      const auto back = [&] {
        return !journal.empty() && journal.back().rfind("base camp ", 0) == 0;
      };
      const auto result = [&]() -> CPanelBattleResult* {
        if (back()) return nullptr;
        return dynamic_cast<CPanelBattleResult*>(scene->getChildByTag(kResultTag));
      };
      director.runUntil([&] { return back() || result(); }, kMaxFrames);
      if (result()) {
        director.runFor(10.0f);  // the staged animations
        Tap(result()->FindChild(kConfirmTarget));
        outcome.confirmed = true;
      }
      director.runUntil(back, kMaxFrames);
      outcome.back = back() ? journal.back() : "";
    }
    served = nullptr;
    LeaveScene();
    SetUp();
    return outcome;
  }

  ServedBattle* served = nullptr;
};

TEST_F(TouchedBattleTest, EachKindByTouchesAtEverySpeedIsTheServersReplay) {
  using Made = Kind (TouchedBattleTest::*)() const;
  for (const Made made : {&TouchedBattleTest::Campaign, &TouchedBattleTest::Versus,
                          &TouchedBattleTest::JointOperation, &TouchedBattleTest::AllianceWar}) {
    const Kind kind = (this->*made)();
    std::vector<Outcome> outcomes;
    for (const float speed : {1.0f, 2.0f, 4.0f}) {
      SCOPED_TRACE(testing::Message() << kind.name << " at speed " << speed);
      outcomes.push_back(Play(kind, speed));
      const Outcome& outcome = outcomes.back();
      EXPECT_EQ(outcome.tally.crc, outcome.serverCrc)
          << "the stand-in replayed what the client played";
      EXPECT_EQ(outcome.tally.nodes, outcome.serverNodes);
      EXPECT_GT(outcome.tally.nodes, 0u);
      EXPECT_EQ(outcome.commandsGiven, 1);
      EXPECT_TRUE(outcome.autoPlayed);
      EXPECT_TRUE(outcome.redeployed);
      EXPECT_EQ(outcome.confirmed, outcome.won && !kind.ownResultPanel);
      EXPECT_EQ(outcome.back, kind.back);
      EXPECT_EQ(outcome.tally.crc, outcomes[0].tally.crc);
      EXPECT_EQ(outcome.commands, outcomes[0].commands);
      EXPECT_EQ(outcome.won, outcomes[0].won);
    }
  }
}

}  // namespace
}  // namespace battle_scene_test
