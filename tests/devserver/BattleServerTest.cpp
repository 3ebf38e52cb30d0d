#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "RealClient.h"
#include "devserver/BattleRunnerScenarios.h"
#include "devserver/BattleServer.h"
#include "devserver/MockBattle.h"
#include "devserver/MockGameServer.h"

// The battle server stand-in behind the mock game server, driven by a real CNetClient: the
// battle runner plays each pinned scenario as the oracle, the client sends what its player sent,
// and the stand-in's replies must be the runner's verdicts.
namespace {

using namespace battle_scenarios;
using battle_runner::BattleDigest;
using battle_runner::BattleScript;
using battle_runner::PhaseCommands;
using devserver::BattleFault;
using devserver::BattleFormation;
using devserver::BattleServer;
using devserver::BattleStart;
using devserver::BattleStatus;
using devserver::BattleStep;
using devserver::MockBattleKind;
using devserver::MockBattleRequest;
using devserver::MockGameServer;
using devserver::MockPlayer;
using real_client::Client;
using P = C2GS::Proxy;
using C = Net::RmiContext;
using Commands = Net::CFastMap<unsigned short, _sUserCommand>;
constexpr Net::HostID kServer = Net::HostID_Server;

const Net::Guid kUser{Net::PNGUID{0x0B0A0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}}};
constexpr int64_t kServerTime = 1700000000;
constexpr uint8_t kNoFriend = 9;

BattleFormation FormationOf(const BattleDeck& deck) {
  BattleFormation formation;
  for (uint16_t slot = 0; slot < 9; ++slot) {
    if (deck[slot]) formation.emplace(slot, deck[slot]->UnitDBID);
  }
  return formation;
}

Commands MapOf(const std::vector<_sUserCommand>& log) {
  Commands map;
  for (size_t i = 0; i < log.size(); ++i) map.emplace(uint16_t(i), log[i]);
  return map;
}

// Every value of a result the server reports, in one comparable list.
std::vector<uint64_t> Values(const _sBattleResult& result) {
  std::vector<uint64_t> values = {result.Resources,
                                  result.Experience,
                                  result.RP,
                                  result.VP,
                                  result.Tickets,
                                  result.Gold,
                                  result.BluePrints,
                                  result.RewardUnitCount,
                                  result.FurtherValues[0],
                                  result.FurtherValues[1]};
  for (uint16_t id : result.RewardUnitIds) values.push_back(id);
  for (const _sMissionItemReward& item : result.Items) values.push_back(item.quantity);
  for (const _sBattleUnitExp& unit : result.UnitExp) {
    values.push_back(unit.UnitDBID);
    values.push_back(unit.Experience);
  }
  return values;
}

std::string Verdict(bool over) { return over ? "RS_PhaseRun(true)" : "RS_PhaseRun(false)"; }
std::string Result(bool won) { return won ? "RS_BattleResult(true)" : "RS_BattleResult(false)"; }

// One pinned battle of the runner, as the game server starts it and the client plays it.
struct Scenario {
  const char* name;
  uint32_t seed;
  devserver::BattleSetUp setUp;  // its decks point into the fixture's units
  std::function<std::unique_ptr<CBattleCalculator>(uint32_t seed)> make;
  BattleScript script;
  BattleFormation deployed = {};  // the grid at the first contact; empty: the start's deck
  uint8_t friendSlot = kNoFriend;

  MockBattleKind Kind() const { return MockBattleKind(setUp.index()); }
  const _sDeckBattleInfo* Decks() const {
    if (const auto* versus = std::get_if<_sPvpBattleInfo>(&setUp)) return &versus->Decks;
    if (const auto* war = std::get_if<_sAllianceWarBattleInfo>(&setUp)) return &war->Decks;
    return nullptr;
  }
  BattleDeck Deck() const {
    if (const auto* campaign = std::get_if<_sCampaignBattleInfo>(&setUp)) return campaign->Deck;
    if (const auto* operation = std::get_if<_sJointOperationBattleInfo>(&setUp)) {
      return operation->Deck;
    }
    return Decks()->PlayerDeck;
  }
  // The enemy's deck as the start sends it.
  Net::CFastMap<uint16_t, _sDBUnitInfo> EnemyUnits() const {
    Net::CFastMap<uint16_t, _sDBUnitInfo> enemy;
    for (uint16_t slot = 0; Decks() && slot < 9; ++slot) {
      if (Decks()->EnemyDeck[slot]) enemy.emplace(slot, *Decks()->EnemyDeck[slot]);
    }
    return enemy;
  }
  BattleFormation FirstContact() const { return deployed.empty() ? FormationOf(Deck()) : deployed; }
};

class StandInTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    tables = new CDataFileLoader;
    ASSERT_TRUE(LoadScenarioTables(*tables));
  }
  static void TearDownTestSuite() {
    delete tables;
    tables = nullptr;
  }

  Scenario Campaign() {
    return {"campaign",
            1,
            CampaignSetUp(units, 1),
            [this](uint32_t seed) { return CampaignBattle(*tables, units, seed); },
            CampaignScript(units, friendUnit),
            {{0, 1002}, {1, 1001}, {2, 1003}, {3, 1004}, {6, friendUnit.UnitDBID}},
            6};
  }
  Scenario JointOperation() {
    return {"joint operation", 1, JointOperationSetUp(units, 1),
            [this](uint32_t seed) { return JointOperationBattle(*tables, units, seed); },
            JointOperationScript()};
  }
  Scenario Versus() {
    return {"versus", 3, PvpSetUp(units, enemy, 3),
            [this](uint32_t seed) { return PvpBattle(*tables, units, enemy, seed); },
            DeckBattleScript()};
  }
  Scenario AllianceWar() {
    return {"alliance war", 5, AllianceWarSetUp(units, enemy, 5),
            [this](uint32_t seed) { return AllianceWarBattle(*tables, units, enemy, seed); },
            DeckBattleScript()};
  }

  // The player with the scenario's units, the start's deck in the first deck of the kind's deck
  // kind and the script's battle commands in that kind's slots; the stand-in behind the mock
  // game server takes the start from these records, with the scenario's set-up, seed, enemy and
  // the friend's unit that may be lent.
  void Open(const Scenario& scenario) {
    const int deckKind =
        scenario.Kind() == MockBattleKind::Versus || scenario.Kind() == MockBattleKind::AllianceWar;
    MockPlayer player = devserver::NewPlayer(kUser, kServerTime);
    player.resources.Amounts[_sUserResourceInfo::kCredit] += devserver::kMockClanCreationCredit;  // the war's clan
    player.units.clear();
    for (const _sDBUnitInfo& unit : units) player.units.emplace(unit.UnitDBID, unit);
    const BattleDeck deck = scenario.Deck();
    for (uint16_t slot = 0; slot < 9; ++slot) {
      player.orderOfBattle.UnitDBIDs[deckKind][0][slot] = deck[slot] ? deck[slot]->UnitDBID : 0;
    }
    for (int i = 0; i < 4; ++i) {
      const _sBattleCommandSlotInfoList::Entry& entry = scenario.script.commands.Entries[i];
      player.battleCommandSlots.Slots[deckKind][i] = entry.Command;
      std::copy(std::begin(entry.LearnedLevels), std::end(entry.LearnedLevels),
                player.battleCommands.Learned[entry.Command.Tree][entry.Command.Command]);
    }

    standIn = std::make_shared<BattleServer>(*tables);
    devserver::MockGameServerOptions options;
    options.standIn = devserver::MockBattleStandIn{
        standIn, [this, scenario](const MockBattleRequest& request, const MockPlayer& held) {
          std::optional<BattleStart> start = devserver::PlayerBattleStart(request, held);
          start->seed = scenario.seed;
          start->setUp = scenario.setUp;
          start->enemyUnits = scenario.EnemyUnits();
          start->lendable = {friendUnit};
          return start;
        }};
    server = std::make_unique<MockGameServer>(options);
    server->SetServerTime(kServerTime);
    server->AddPlayer(player);
    client = std::make_unique<Client>();
    ASSERT_TRUE(client->Connect("127.0.0.1", server->GetPort()));
    SignIn();
  }

  void SignIn() {
    ASSERT_EQ(client->Send(
                  [](P& p, C& c, unsigned s) { p.RQ_LogInGS(kServer, c, s, kUser, "session", 1); }),
              "RS_LogInGS(1700000000)");
  }

  // The start request of the kind; its reply's name.
  std::string StartBattle(MockBattleKind kind) {
    const Net::Guid rival =
        kind == MockBattleKind::AllianceWar ? AllianceWarOpponent() : Net::Guid{};
    const std::string reply = client->Send([kind, rival](P& p, C& c, unsigned s) {
      switch (kind) {
        case MockBattleKind::Campaign:
          p.RQ_StartPVEBattle(kServer, c, s, 0, kCampaignId, kMissionId);
          break;
        case MockBattleKind::Versus:
          p.RQ_StartPVPBattle(kServer, c, s, _sOperationAreaIndex{3, 4});
          break;
        case MockBattleKind::JointOperation:
          p.RQ_StartJointOperation(kServer, c, s, 1);
          break;
        case MockBattleKind::AllianceWar:
          p.RQ_StartATWBattle(kServer, c, s, rival, 1);
          break;
      }
    });
    return reply.substr(0, reply.find('('));
  }

  // The alliance war needs a clan and the enemy clan's member.
  Net::Guid AllianceWarOpponent() {
    if (opponent) return *opponent;
    client->Send([](P& p, C& c, unsigned s) {
      p.RQ_ClanCreate(kServer, c, s, "Iron", "Hello", "Notice", _sClanMarkInfo{{1, 2, 3}},
                      _sClanJoinConditionInfo{1, 5});
    });
    client->Send([](P& p, C& c, unsigned s) { p.RQ_ClanATW_OpponentInfo(kServer, c, s); });
    opponent = client->replies.enemies.empty() ? Net::Guid{} : client->replies.enemies.front();
    return *opponent;
  }

  std::string FirstContact(const BattleFormation& formation, uint8_t friendSlot, uint8_t deck = 0,
                           bool save = false) {
    return client->Send([&](P& p, C& c, unsigned s) {
      p.RQ_FirstContactOOB(kServer, c, s, deck, formation, save, friendSlot, PlayerCommands());
    });
  }
  std::string PhaseStart(const BattleFormation& formation = {}) {
    return client->Send(
        [&](P& p, C& c, unsigned s) { p.RQ_PhaseStartOOB(kServer, c, s, formation); });
  }
  std::string PhaseRun(const Commands& commands) {
    return client->Send([&](P& p, C& c, unsigned s) { p.RQ_PhaseRun(kServer, c, s, commands); });
  }
  std::string BattleResult() {
    return client->Send([](P& p, C& c, unsigned s) { p.RQ_BattleResult(kServer, c, s); });
  }

  // Plays the battle through the client from the first contact: phase by phase the commands
  // given (none after them), each later phase started with the script's deck, until a phase
  // run says the battle is over; then the result. Every reply, in order.
  std::vector<std::string> Play(const Scenario& scenario, const PhaseCommands& commands) {
    std::vector<std::string> replies = {FirstContact(scenario.FirstContact(), scenario.friendSlot)};
    for (size_t phase = 0; phase < size_t(scenario.script.maxPhases); ++phase) {
      if (phase > 0) {
        const battle_runner::PhaseScript* script =
            phase < scenario.script.phases.size() ? &scenario.script.phases[phase] : nullptr;
        replies.push_back(
            PhaseStart(script && script->deck ? FormationOf(*script->deck) : BattleFormation{}));
      }
      replies.push_back(PhaseRun(
          MapOf(phase < commands.size() ? commands[phase] : std::vector<_sUserCommand>{})));
      if (replies.back() != Verdict(false)) break;
    }
    replies.push_back(BattleResult());
    return replies;
  }

  // The replies a battle of the digest's course gets.
  static std::vector<std::string> Expected(const BattleDigest& digest) {
    std::vector<std::string> replies = {"RS_FirstContactOOB()"};
    for (int phase = 1; phase <= digest.phases; ++phase) {
      if (phase > 1) replies.push_back("RS_PhaseStartOOB(0, 0)");
      replies.push_back(Verdict(phase == digest.phases && digest.over));
    }
    replies.push_back(Result(digest.playerWon));
    return replies;
  }

  static CDataFileLoader* tables;
  const std::vector<_sDBUnitInfo> units = PlayerUnits();
  const std::vector<_sDBUnitInfo> enemy = EnemyUnits();
  const _sDBUnitInfo friendUnit = battle_test::DBUnit(9001, 203, 40, 2);
  std::shared_ptr<BattleServer> standIn;
  std::unique_ptr<MockGameServer> server;
  std::unique_ptr<Client> client;
  std::optional<Net::Guid> opponent;
};

CDataFileLoader* StandInTest::tables = nullptr;

TEST_F(StandInTest, EachPinnedBattleGetsTheRunnersVerdictsAndResult) {
  for (const Scenario& scenario : {Campaign(), JointOperation(), Versus(), AllianceWar()}) {
    SCOPED_TRACE(scenario.name);
    const auto live = scenario.make(scenario.seed);
    const BattleDigest played = battle_runner::PlayBattle(*live, scenario.script);
    ASSERT_TRUE(played.over);

    opponent.reset();
    Open(scenario);
    EXPECT_NE(StartBattle(scenario.Kind()).find("RS_Start"), std::string::npos);
    EXPECT_EQ(Play(scenario, played.commands), Expected(played));

    const BattleStatus status = standIn->Status();
    EXPECT_EQ(status.phasesRun, played.phases);
    EXPECT_EQ(status.won, played.playerWon);
    EXPECT_EQ(Values(status.result), Values(live->BattleResult()));
    // From the first contact on the stand-in's stream is the client's, node for node; before
    // it, the client's deployment moves.
    const auto opening = scenario.make(scenario.seed);
    BattleDigest deployment;
    battle_runner::detail::Stream stream(deployment);
    stream.Drain(*opening);
    if (scenario.script.deployment) scenario.script.deployment(*opening);
    stream.Drain(*opening);
    EXPECT_EQ(crc32_combine(deployment.crc, status.phaseCrc,
                            z_off_t(status.phaseNodes * _sBattleActionNode::kSize)),
              played.crc);
    EXPECT_EQ(deployment.nodes + status.phaseNodes, played.nodes);
    EXPECT_TRUE(client->replies.refused.empty());

    // A won battle's experience goes to the player once (a result asked again adds nothing),
    // and the level follows the experience table (levels 2 to 9 typed here).
    const uint32_t gained = status.won ? status.result.Experience : 0;
    ASSERT_LT(gained, 3697u);
    uint8_t level = 1;
    for (uint32_t reached : {149u, 401u, 720u, 1096u, 1523u, 1998u, 2520u, 3086u}) level += gained >= reached;
    BattleResult();
    const MockPlayer held = *server->PlayerOf(kUser);
    EXPECT_EQ(held.detail.Experience, gained);
    EXPECT_EQ(held.basic.Profile.Level, level);
  }
}

// The alliance war battle's result, as the stand-in's own war calculator counts it, goes to the
// player's clan once: its flags and war score when won, and one of the player's two attacks.
TEST_F(StandInTest, AnAllianceWarResultGoesToTheClanOnce) {
  const Scenario scenario = AllianceWar();
  const auto live = scenario.make(scenario.seed);
  const BattleDigest played = battle_runner::PlayBattle(*live, scenario.script);
  const auto& war = dynamic_cast<const CBattleCalculatorForATW&>(*live);
  ASSERT_TRUE(played.over);
  ASSERT_GT(war.FlagsTaken(), 0u);
  Open(scenario);
  StartBattle(scenario.Kind());
  Play(scenario, played.commands);
  const BattleStatus status = standIn->Status();
  EXPECT_EQ(status.warFlags, war.FlagsTaken());
  EXPECT_EQ(status.warScore, war.WarScore());
  for (int asked = 1; asked <= 2; ++asked) {
    SCOPED_TRACE(asked);
    if (asked == 2) BattleResult();
    const MockPlayer held = *server->PlayerOf(kUser);
    EXPECT_EQ(held.clan.AllianceWar.FlagsTaken, played.playerWon ? war.FlagsTaken() : 0u);
    EXPECT_EQ(held.clan.AllianceWar.Score, played.playerWon ? war.WarScore() : 0u);
    EXPECT_EQ(held.clanMembers.at(kUser).WarValues[_sClanMemberInfo::kAttacksLeft], 1u);
  }
}

// The battle in which the player holds fire at every wait and uses no battle command.
BattleScript HoldingFire(BattleScript script) {
  script.phases.resize(size_t(script.maxPhases));
  for (battle_runner::PhaseScript& phase : script.phases) {
    phase.picks.assign(64, battle_runner::Pick{.target = -1});
  }
  return script;
}

// The maps of another battle get that battle's verdicts: the stand-in replays, it does not
// follow the client. Maps that leave the player's waits unanswered hold fire there.
TEST_F(StandInTest, TamperedMapsGetTheVerdictsOfTheBattleTheyMake) {
  const Scenario scenario = Versus();
  const auto honest = scenario.make(scenario.seed);
  const BattleDigest played = battle_runner::PlayBattle(*honest, scenario.script);
  const auto held = scenario.make(scenario.seed);
  const BattleDigest oracle = battle_runner::PlayBattle(*held, HoldingFire(scenario.script));
  ASSERT_TRUE(oracle.over);
  ASSERT_NE(oracle.playerWon, played.playerWon);

  for (const PhaseCommands& maps : {oracle.commands, PhaseCommands{}}) {
    SCOPED_TRACE(maps.empty() ? "empty maps" : "holding fire");
    Open(scenario);
    StartBattle(scenario.Kind());
    EXPECT_EQ(Play(scenario, maps), Expected(oracle));
    const BattleStatus status = standIn->Status();
    EXPECT_EQ(status.crc, oracle.crc);
    EXPECT_EQ(status.phasesRun, oracle.phases);
    EXPECT_EQ(Values(status.result), Values(held->BattleResult()));
  }
}

// Each fault on its own phase of one battle, which still ends with the runner's verdict: a
// refused first contact leaves the battle as it was, a repeated reply comes twice, a held one
// only on a retransmit request, a dropped one after the restore; the re-sent requests get their
// replies again without playing a phase twice.
TEST_F(StandInTest, FaultsAreObservableAndLeaveTheBattleWhole) {
  const Scenario scenario = Versus();
  const auto live = scenario.make(scenario.seed);
  const BattleDigest played = battle_runner::PlayBattle(*live, scenario.script);
  ASSERT_EQ(played.phases, 4);
  Open(scenario);
  StartBattle(scenario.Kind());

  standIn->Arm(BattleStep::FirstContact, BattleFault::Refuse);
  EXPECT_EQ(FirstContact(scenario.FirstContact(), kNoFriend), "RS_FirstContactOOBError(10)");
  EXPECT_EQ(FirstContact(scenario.FirstContact(), kNoFriend), "RS_FirstContactOOB()");
  EXPECT_EQ(FirstContact(scenario.FirstContact(), kNoFriend), "RS_FirstContactOOB()");

  standIn->Arm(BattleStep::PhaseRun, BattleFault::Repeat);
  EXPECT_EQ(PhaseRun(MapOf(played.commands[0])), Verdict(false));
  EXPECT_EQ(client->Next(), Verdict(false));
  EXPECT_EQ(standIn->Status().phasesRun, 1);
  EXPECT_EQ(PhaseStart(), "RS_PhaseStartOOB(0, 0)");
  EXPECT_EQ(PhaseStart(), "RS_PhaseStartOOB(0, 0)");

  standIn->Arm(BattleStep::PhaseRun, BattleFault::Hold);
  const size_t received = server->Requests().size();
  client->game.RQ_PhaseRun(kServer, C::ReliableSend, ++client->serial, MapOf(played.commands[1]));
  ASSERT_TRUE(client->PumpUntil([&] { return server->Requests().size() > received; }));
  ASSERT_TRUE(server->WaitAnswered());
  const unsigned held = client->serial;
  client->game.RQ_RetransmitLastPacket(kServer, C::ReliableSend, held);
  EXPECT_EQ(client->Next(), Verdict(false));
  EXPECT_EQ(client->Next(), "RS_RetransmitLastPacket()");
  EXPECT_EQ(PhaseStart(), "RS_PhaseStartOOB(0, 0)");

  standIn->Arm(BattleStep::PhaseRun, BattleFault::Drop);
  const size_t before = client->replies.calls.size();
  client->game.RQ_PhaseRun(kServer, C::ReliableSend, ++client->serial, MapOf(played.commands[2]));
  ASSERT_TRUE(client->PumpUntil([&] { return client->sink.leaves == 1; }));
  EXPECT_EQ(client->replies.calls.size(), before);
  const unsigned dropped = client->serial;
  client->Disconnect();
  ASSERT_TRUE(client->Connect("127.0.0.1", server->GetPort()));
  client->game.RQ_RestoreConnection(kServer, C::ReliableSend, kUser, "session");
  EXPECT_EQ(client->Next(), "RS_RestoreConnection()");
  client->game.RQ_RetransmitLastPacket(kServer, C::ReliableSend, dropped);
  EXPECT_EQ(client->Next(), Verdict(false));
  EXPECT_EQ(client->Next(), "RS_RetransmitLastPacket()");
  // The scene re-sends the phase run it has no reply for.
  EXPECT_EQ(PhaseRun(MapOf(played.commands[2])), Verdict(false));
  EXPECT_EQ(standIn->Status().phasesRun, 3);

  EXPECT_EQ(PhaseStart(), "RS_PhaseStartOOB(0, 0)");
  EXPECT_EQ(PhaseRun(MapOf(played.commands[3])), Verdict(true));
  standIn->Arm(BattleStep::Result, BattleFault::Repeat);
  EXPECT_EQ(BattleResult(), Result(played.playerWon));
  EXPECT_EQ(client->Next(), Result(played.playerWon));
  EXPECT_EQ(BattleResult(), Result(played.playerWon));
  const BattleStatus status = standIn->Status();
  EXPECT_EQ(status.phasesRun, played.phases);
  EXPECT_EQ(status.crc, played.crc);
  EXPECT_EQ(Values(status.result), Values(live->BattleResult()));
}

TEST_F(StandInTest, MalformedAndOutOfOrderRequestsGetAFailureReply) {
  const Scenario scenario = Versus();
  Open(scenario);
  const Commands none;
  const Commands one = MapOf({{1, 0, 1, 3, 0}});
  EXPECT_EQ(PhaseRun(none), "RS_PhaseRunError(5)");
  EXPECT_EQ(PhaseStart(), "RS_PhaseStartOOBError(5)");
  EXPECT_EQ(FirstContact(scenario.FirstContact(), kNoFriend), "RS_FirstContactOOBError(5)");
  EXPECT_EQ(BattleResult(), "RS_BattleResultError(5)");

  StartBattle(scenario.Kind());
  EXPECT_EQ(PhaseRun(none), "RS_PhaseRunError(7)");
  EXPECT_EQ(PhaseStart(), "RS_PhaseStartOOBError(7)");
  const struct {
    BattleFormation formation;
    uint8_t friendSlot;
    uint8_t deck;
    const char* reply;
  } contacts[] = {
      {{{0, 4242}}, kNoFriend, 0, "RS_FirstContactOOBError(2)"},             // not the player's
      {{{0, 1001}, {1, 1001}}, kNoFriend, 0, "RS_FirstContactOOBError(2)"},  // one unit twice
      {{{0, 1001}}, 12, 0, "RS_FirstContactOOBError(2)"},                    // no such slot
      {{{0, 1001}}, kNoFriend, 4, "RS_FirstContactOOBError(2)"},             // no such deck
      {{{0, 1001}, {3, 1002}}, 3, 0, "RS_FirstContactOOBError(10)"},         // not lendable
      {{{0, 1001}}, 5, 0, "RS_FirstContactOOBError(10)"},                    // nobody lent
  };
  for (const auto& contact : contacts) {
    EXPECT_EQ(FirstContact(contact.formation, contact.friendSlot, contact.deck), contact.reply);
  }
  EXPECT_EQ(FirstContact(scenario.FirstContact(), kNoFriend), "RS_FirstContactOOB()");
  // Answered again, and saved only where the deck fits.
  EXPECT_EQ(FirstContact({{200, 1001}}, kNoFriend, 200, true), "RS_FirstContactOOB()");
  EXPECT_EQ(FirstContact({{8, 1001}}, kNoFriend, 3, true), "RS_FirstContactOOB()");
  EXPECT_EQ(server->PlayerOf(kUser)->orderOfBattle.UnitDBIDs[1][3][8], 1001u);
  EXPECT_EQ(PhaseStart(), "RS_PhaseStartOOBError(7)");
  EXPECT_EQ(PhaseRun(Commands{{0, {1, 0, 1, 3, 0}}, {2, {1, 0, 1, 4, 0}}}), "RS_PhaseRunError(2)");
  EXPECT_EQ(PhaseRun(Commands{{1, {1, 0, 1, 3, 0}}}), "RS_PhaseRunError(2)");
  EXPECT_EQ(standIn->Status().phasesRun, 0);
  EXPECT_EQ(PhaseRun(one), Verdict(false));
  EXPECT_EQ(FirstContact(scenario.FirstContact(), kNoFriend), "RS_FirstContactOOBError(7)");
  EXPECT_EQ(PhaseRun(none), "RS_PhaseRunError(7)");
  EXPECT_EQ(PhaseStart({{0, 4242}}), "RS_PhaseStartOOBError(2)");
  // Asked for before the battle is decided: given up, and so it stays.
  EXPECT_EQ(BattleResult(), Result(false));
  EXPECT_EQ(BattleResult(), Result(false));
  EXPECT_EQ(PhaseStart(), "RS_PhaseStartOOBError(7)");
  EXPECT_EQ(PhaseRun(one), "RS_PhaseRunError(7)");
  EXPECT_TRUE(client->replies.refused.empty());
}

TEST_F(StandInTest, AStartTheTablesLackIsRefused) {
  Scenario scenario = Campaign();
  std::get<_sCampaignBattleInfo>(scenario.setUp).MissionId = 99;
  Open(scenario);
  EXPECT_EQ(StartBattle(scenario.Kind()), "RS_StartPVEBattleError");
  EXPECT_FALSE(standIn->Status().started);
  EXPECT_EQ(PhaseRun(Commands{}), "RS_PhaseRunError(5)");
}

// The default start reads the player's records: the deck kind's first deck and command slots,
// the signal corps' status, the player's own units as the versus enemy.
TEST(PlayerBattleStart, ReadsThePlayersRecords) {
  MockPlayer player = devserver::NewPlayer(kUser, kServerTime);
  player.basic.Profile.Level = 23;
  uint64_t(&versusDeck)[9] = player.orderOfBattle.UnitDBIDs[1][0];
  std::fill(std::begin(versusDeck), std::end(versusDeck), 0);
  versusDeck[4] = 2;
  player.battleCommandSlots.Slots[1][2] = {1, 3, 0, 1};
  player.battleCommands.Learned[1][3][2] = true;
  _sBuildingBasicInfo& corps = player.baseCamp.Buildings[4];
  corps.Level = 15;
  corps.SpecialEffectEndTime = kServerTime + 1;

  const std::optional<BattleStart> versus =
      devserver::PlayerBattleStart({MockBattleKind::Versus, 7, 0, 0, 0, 40, kServerTime}, player);
  ASSERT_TRUE(versus && versus->setUp.index() == 1);
  EXPECT_EQ(versus->seed, 7u);
  EXPECT_EQ(versus->formation, (BattleFormation{{4, 2}}));
  EXPECT_EQ(versus->units.size(), player.units.size());
  EXPECT_EQ(versus->enemyUnits.size(), player.units.size());
  EXPECT_EQ(versus->commands.Entries[2].Command.Command, 3);
  EXPECT_TRUE(versus->commands.Entries[2].LearnedLevels[2]);
  EXPECT_FALSE(versus->commands.Entries[2].LearnedLevels[1]);
  const _sDeckBattleInfo& decks = std::get<_sPvpBattleInfo>(versus->setUp).Decks;
  EXPECT_EQ(decks.PlayerLevel, 23);
  EXPECT_EQ(decks.EnemyLevel, 23);
  EXPECT_EQ(decks.LevelCap, 40);

  for (const int64_t now : {kServerTime, kServerTime + 1}) {
    const std::optional<BattleStart> campaign =
        devserver::PlayerBattleStart({MockBattleKind::Campaign, 1, 5, 11, 2, 40, now}, player);
    ASSERT_TRUE(campaign && campaign->setUp.index() == 0);
    const auto& setUp = std::get<_sCampaignBattleInfo>(campaign->setUp);
    EXPECT_EQ(setUp.SubKind, 5);
    EXPECT_EQ(setUp.CampaignId, 11);
    EXPECT_EQ(setUp.MissionId, 2);
    EXPECT_EQ(setUp.StatusLevel, 15);
    EXPECT_EQ(setUp.TopStatus, now == kServerTime) << "the corps' work runs until " << now;
    EXPECT_EQ(campaign->formation.size(), 3u);  // the new player's first deck
  }
}

// Requests in any order with arbitrary arguments, straight through the request-level API:
// every reply is a verdict or one of the stand-in's failures, never a crash.
TEST_F(StandInTest, ArbitraryRequestsNeverBreakTheStandIn) {
  std::mt19937 random(20261227);
  const auto byte = [&] { return uint8_t(random() % 12 == 0 ? random() : random() % 10); };
  BattleServer battles(*tables);
  const Scenario scenario = Versus();
  BattleStart start;
  start.setUp = scenario.setUp;
  start.seed = scenario.seed;
  start.formation = scenario.FirstContact();
  start.units = units;
  start.lendable = {friendUnit};
  start.enemyUnits = scenario.EnemyUnits();
  start.commands = PlayerCommands();
  for (int round = 0; round < 400; ++round) {
    devserver::BattleReply reply;
    switch (random() % 6) {
      case 0:
        ASSERT_TRUE(battles.Start(start));
        continue;
      case 1: {
        BattleFormation formation = random() % 2 ? scenario.FirstContact() : BattleFormation{};
        formation[uint16_t(byte())] = random() % 2 ? 1001 + random() % 9 : 9001;
        reply = battles.FirstContact(byte() % 5, formation, byte());
        break;
      }
      case 2:
        reply = battles.PhaseStart(random() % 3 ? BattleFormation{} : scenario.FirstContact());
        break;
      case 5:
        reply = battles.Result();
        break;
      default: {
        Commands commands;
        const int count = int(random() % 12);
        for (int i = 0; i < count; ++i) {
          commands[uint16_t(random() % 8 == 0 ? random() : i)] = {byte(), byte(), byte(), byte(),
                                                                  byte()};
        }
        reply = battles.PhaseRun(commands);
        break;
      }
    }
    EXPECT_TRUE(reply.error == 0 || reply.error == 2 || reply.error == 5 || reply.error == 7 ||
                reply.error == 10)
        << reply.error;
  }
}

}  // namespace
