#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "data/records/PlayerRecords.h"
#include "devserver/GameDataSet.h"
#include "devserver/MockBattle.h"
#include "devserver/MockPlayer.h"
#include "devserver/MockServer.h"
#include "net/Guid.h"
#include "protocol/GS2C.h"

namespace devserver {
// The one coupon the mock knows, granted once per player with this reward text; another code is
// answered with error 8, the same code again with error 9.
constexpr const char* kMockCouponCode = "WELCOME2026";
constexpr const char* kMockCouponReward = "100 gold";
// A store receipt the player has been granted already is answered with this error.
constexpr int32_t kMockReceiptUsed = 20;
// The growth fund bought again or below VIP level 3, and bought without its gold.
constexpr int32_t kMockGrowthFundRefused = 7;
constexpr int32_t kMockGoldShort = 8;
// A clan's creation costs this credit; without it the creation is answered with the error.
constexpr uint32_t kMockClanCreationCredit = 100000;
constexpr int32_t kMockCreditShort = 7;
}  // namespace devserver

// The game server of the game, mocked. By default it signs in known players (an unknown one is
// answered 9 and created by RQ_CreateNewUser), reports the server settings and every block of
// the player signed in on the connection, checks rewards with nothing new, and resumes a
// session on a new connection: RQ_RestoreConnection with a known player's id is accepted
// (8 otherwise), and RQ_RetransmitLastPacket sends the reply to that serial again (one kept back
// by a cut among them) before RS_RetransmitLastPacket. Block requests before a sign-in are
// answered with 1. Server times come from the mock's clock.
// Beyond the session, every request of the play has a default answer fitting the player: the
// post box it keeps (a received post leaves it), its buildings, units, decks and support slots,
// a clan it creates and changes, the alliance war's enemy clan, and battles: a start replies
// with the set-up made for the player (PlayerBattleStart, or the stand-in's); the options'
// judge then decides the phase runs and result of one battle at a time per connection, unless
// a battle server stand-in is given, which then plays every battle request (one battle at a
// time for the whole server, so that a restore on a new connection finds it); a battle the
// stand-in finds won adds its experience to the player, who may gain levels.
class CDataDeposit;

namespace devserver {

// What the server was asked and what it granted or counted, by key: a client that loses or
// doubles a request across a cut or a trip to the background shows here.
struct MockLedger {
  struct Count {
    unsigned asked = 0;    // requests taken (not one a cut lost)
    unsigned counted = 0;  // granted, for a purchase
  };
  std::map<std::string, Count> purchases;   // by store receipt
  std::map<uint32_t, Count> battleResults;  // by battle, numbered from 1 as they started
};

struct MockGameServerOptions : MockServerOptions {
  test_support::GameDataSetShape shape;  // the data the new players fit
  // Applied to every player RQ_CreateNewUser makes (none: NewPlayer as it is).
  std::function<void(MockPlayer&)> shapeNewPlayer;
  _sGameServerSettingInfo settings{60, 40};
  MockBattleJudge judge = JudgeByPhases;
  std::optional<MockBattleStandIn> standIn;
  // The clan tables (25, 26, 28 to 33) clan shop purchases are checked against, read only and
  // not owned; none: every slot of the shop sells what it is asked for.
  const CDataDeposit* clanShopTables = nullptr;
};

class MockGameServer final : public MockServer {
 public:
  explicit MockGameServer(MockGameServerOptions options = {});
  ~MockGameServer() override { Stop(); }

  void AddPlayer(const MockPlayer& player);
  std::optional<MockPlayer> PlayerOf(const Net::Guid& userId);
  size_t PlayerCount();
  // The player's clan goes on to its next day: its attendance day ends a day later, so that a
  // member who joined the day before may fight in the alliance war (MockClanWarPlays.cpp).
  void PassClanDay(const Net::Guid& userId);
  MockLedger Ledger();

 private:
  // One request being answered for the player signed in on its connection, under State().
  struct Turn {
    MockGameServer& owner;
    const MockRequest& request;
    MockPlayer& player;  // changes stay
    std::vector<MockAction>& out;
    int64_t now = 0;
    const MockGameServerOptions& options;

    template <class Call>
    void Send(Call call) {
      owner.Reply<GS2C::Proxy>(out, call);
    }
    void Fail(int32_t code);
    // The request's argument after the serial (zero when cut short).
    template <class T>
    T First() const {
      uint32_t serial = 0;
      T value{};
      request.Read(serial, value);
      return value;
    }
    // The data set's development of the type (1 to 3) at the building's level; zero without
    // the shape's developments.
    test_support::BuildingDevelopmentRow Development(uint16_t kind, unsigned type) const;
    // The development under way at that building, or null.
    const _sUserBaseCampInfo::DevelopmentSlot* Developing(uint16_t kind) const;
    // A new day of purchase counters once the reset time has come (the next a day on).
    void RenewVipCounters();
    // Adds the development's experience to its building and clears it.
    void CompleteDevelopment(uint16_t kind);
    // Adds a won battle's experience to the player's total and raises the level by the
    // experience table, never past the server's level cap.
    void AwardExperience(uint32_t experience);
    // A new battle on the connection, replacing any other; its seed counts battles from 1.
    // Its start as set up for the player, handed to the stand-in if there is one; none (and
    // the request answered with its failure) when the set-up or the stand-in refuses it.
    std::optional<BattleStart> StartBattle(MockBattleRequest battle);
    // The stand-in's reply: the failure, or the success reply that call writes, delivered as
    // the reply says.
    template <class Call>
    void Deliver(const BattleReply& reply, Call call);
    MockBattle* Battle();  // null without one
    void EndBattle();
    // Stores the formation into the deck of the battle's deck kind (the first kind outside a
    // battle), the friend slot's unit left out.
    void SaveDeck(uint8_t deck, const Net::CFastMap<uint16_t, unsigned long long>& formation,
                  uint8_t friendSlot);
    // Leaves the clan (1 answered outside one) with that acknowledgement.
    void LeaveClan(bool (GS2C::Proxy::*reply)(Net::HostID, Net::RmiContext&));
    // A unit of the first specification added to the player's list under the next free id.
    _sDBUnitInfo NewUnit();
    // An alliance war battle's result once (MockClanWarPlays.cpp): an attack of the player's
    // spent; when won, the flags and the war score go to the clan.
    void SettleWarBattle(bool won, uint16_t flags, uint32_t score);
    // The first result of the connection's battle, when a joint operation's: one entry more in
    // the running season (MockJointOpPlays.cpp).
    void CountJointOperationEntry();
  };
  using Play = std::function<void(Turn&)>;

  // The play for the signed-in player; 1 before a sign-in.
  MockAnswer ForPlayer(Play play);
  void SetPlayAnswers();
  // The barracks: unit slots and upgrades (MockArmyPlays.cpp).
  void SetArmyPlays();
  // The post, quests and achievements (MockSocialPlays.cpp).
  void SetSocialPlayAnswers();
  // The friends, the top rankers and the stamp event (MockSocialPlays.cpp, from
  // SetSocialPlayAnswers).
  void SetFriendPlayAnswers();
  // The clan family's answers (MockClanPlays.cpp).
  void SetClanPlays();
  // The options family's answers (MockOptionPlays.cpp): coupons.
  void SetOptionPlays();
  // The shop's answers (MockShopPlays.cpp): store receipts, each granted once; the growth fund.
  void SetShopPlays();
  // The supply depot's and the nation choice's answers (MockSupplyPlays.cpp).
  void SetSupplyAnswers();
  // The sale, the enhancement and the limit raise (MockArmyFeedPlays.cpp).
  void SetArmyFeedAnswers();
  // The training centre, the agency and the research lab (MockArmyLabPlays.cpp).
  void SetArmyLabPlays();
  // The joint operation's rankings and rewards, the battle commands (MockJointOpPlays.cpp).
  void SetJointOpPlays();
  // The alliance war's rankings, battle log and reward claims (MockClanWarPlays.cpp).
  void SetClanWarPlays();
  // The clans to join: ranking, recommendations, search, join and cancel (MockClanJoinPlays.cpp).
  void SetClanJoinPlays();

  struct LastReply {
    uint32_t serial = 0;
    std::vector<Bytes> messages;
  };

  void SetDefaultAnswers();
  void OnAnswered(const MockRequest& request, const std::vector<MockAction>& actions) override;

  const MockGameServerOptions m_options;
  // Guarded by State().
  std::map<Net::Guid, MockPlayer> m_players;
  std::map<int, Net::Guid> m_signedIn;         // by connection
  std::map<Net::Guid, LastReply> m_lastReply;  // by player
  std::map<int, MockBattle> m_battles;         // by connection
  uint32_t m_battlesStarted = 0;
  MockLedger m_ledger;
};

}  // namespace devserver
