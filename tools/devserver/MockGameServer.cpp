/*
 * Fills a mock server with canned answers and keeps the players behind them. A request's answer
 * finds the player through the connection's sign-in, runs inside the State() guard and puts its
 * reply in the list of actions; OnAnswered then stores that reply under the player. Sign-in comes
 * first: RQ_LogInGS or RQ_RestoreConnection ties a connection to a player id, and the answers made
 * by ForPlayer depend on that tie. Since players and last replies are keyed by player id rather
 * than connection, a client can resume on a new connection and ask for its last reply again.
 */
#include "devserver/MockGameServer.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

constexpr int32_t kNoPlayer = 9;
// Also the answer when the connection has signed in with an id whose player has not been created
// yet.
constexpr int32_t kNotSignedIn = 1;
constexpr int32_t kUnknownSession = 8;
constexpr uint16_t kCallHeader = 3;  // type byte and id

using Out = std::vector<MockAction>;
using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host

// The request serial, when the request's first argument is one.
std::optional<uint32_t> SerialOf(const MockRequest& request,
                                 const Net::RmiInterfaceDescriptor& interface) {
  // The descriptor's messages are indexed by distance from the first id. With firstId 1000 and
  // count 50, id 1049 gives the last entry, 49, while 1050 gives 50 and is refused below.
  const int index = request.id - interface.firstId;
  if (index < 0 || index >= interface.count) return std::nullopt;
  const Net::RmiMessageDescriptor& message = interface.messages[index];
  // The argument's name decides, so a request that opens with another argument yields no serial.
  // The size must be at least 3 + 4 = 7 bytes, or the copy below would read past the end.
  if (message.argumentCount == 0 || std::strcmp(message.arguments[0].name, "serial") != 0 ||
      request.bytes.size() < kCallHeader + 4u) {
    return std::nullopt;
  }
  uint32_t serial = 0;
  // Copied rather than read through a cast pointer, because offset 3 need not be aligned for a
  // 32-bit value.
  std::memcpy(&serial, request.bytes.data() + kCallHeader, sizeof serial);
  return serial;
}

using Block = std::function<void(Proxy&, Context&, const MockPlayer&)>;

// A reply that carries one block of the player as it is.
template <class Field>
Block Sends(bool (Proxy::*reply)(Net::HostID, Context&, const Field&), Field MockPlayer::*field) {
  // Both member pointers are captured by value, so the block stays usable after Sends returns.
  // Field is deduced from the reply and from the player's member alike; a pair whose types differ
  // does not compile.
  return [reply, field](Proxy& proxy, Context& context, const MockPlayer& player) {
    (proxy.*reply)(kClient, context, player.*field);
  };
}

}  // namespace

// The base is initialised before m_options, so it is given the options while they are still whole;
// only afterwards are they moved into the member.
MockGameServer::MockGameServer(MockGameServerOptions options)
    : MockServer(C2GS::g_Descriptor, GS2C::g_Descriptor,
                 std::make_unique<Recorder<C2GS::Stub>>(*this), std::make_unique<GS2C::Proxy>(),
                 options),
      m_options(std::move(options)) {
  SetDefaultAnswers();
}

void MockGameServer::AddPlayer(const MockPlayer& player) {
  // A player already stored under this id is replaced whole, while sign-ins and the last reply
  // kept for that id stay.
  State().Update([&] { m_players[player.userId] = player; });
}

// Hands out a copy, so later changes to the stored player do not show in it, nor do edits of the
// copy reach the server.
std::optional<MockPlayer> MockGameServer::PlayerOf(const Net::Guid& userId) {
  return State().Get([&]() -> std::optional<MockPlayer> {
    const auto found = m_players.find(userId);
    if (found == m_players.end()) return std::nullopt;
    return found->second;
  });
}

size_t MockGameServer::PlayerCount() {
  return State().Get([&] { return m_players.size(); });
}

MockLedger MockGameServer::Ledger() {
  return State().Get([&] { return m_ledger; });
}

void MockGameServer::OnAnswered(const MockRequest& request,
                                const std::vector<MockAction>& actions) {
  const std::optional<uint32_t> serial = SerialOf(request, RequestInterface());
  // A retransmit request names a serial too. Storing its answer would overwrite the very reply it
  // asks for, and a second retransmit would then repeat the acknowledgement as well.
  if (!serial || request.id == C2GS::Rmi_RQ_RetransmitLastPacket) return;
  LastReply reply{*serial, {}};
  for (const MockAction& action : actions) {
    // Withheld messages are kept with the sent ones, since those are what the client missed and
    // will ask for.
    if (action.kind == MockAction::Kind::Frame || action.kind == MockAction::Kind::Withheld) {
      reply.messages.push_back(action.bytes);
    }
  }
  State().Update([&] {
    // Only the newest reply is kept per player: one to serial 8 replaces the one to serial 7, even
    // when it holds no messages. Without a sign-in there is no key to store it under, and it is
    // dropped.
    const auto user = m_signedIn.find(request.connection);
    if (user != m_signedIn.end()) m_lastReply[user->second] = std::move(reply);
  });
}

MockAnswer MockGameServer::ForPlayer(Play play) {
  return [this, play](MockServer& server, const MockRequest& request, Out& out) {
    const int64_t now = server.ServerTime();
    const bool signedIn = State().Get([&] {
      const auto user = m_signedIn.find(request.connection);
      if (user == m_signedIn.end()) return false;
      const auto found = m_players.find(user->second);
      if (found == m_players.end()) return false;
      // The turn refers straight to the stored player, which is how a play's changes persist. Its
      // references hold only during this call, so a play must not keep the turn.
      Turn turn{*this, request, found->second, out, now, m_options};
      play(turn);
      return true;
    });
    // Reached both without a sign-in and when the id signed in has no player; the play has not run
    // in either case.
    if (!signedIn) answers::Failure(kNotSignedIn)(server, request, out);
  };
}

void MockGameServer::SetDefaultAnswers() {
  const std::pair<Net::RmiID, Block> blocks[] = {
      {C2GS::Rmi_RQ_UserBasicInfo, Sends(&Proxy::RS_UserBasicInfo, &MockPlayer::basic)},
      {C2GS::Rmi_RQ_UserDetailInfo, Sends(&Proxy::RS_UserDetailInfo, &MockPlayer::detail)},
      {C2GS::Rmi_RQ_UserOOBInfo, Sends(&Proxy::RS_UserOOBInfo, &MockPlayer::orderOfBattle)},
      {C2GS::Rmi_RQ_UserBattleClearInfo,
       Sends(&Proxy::RS_UserBattleClearInfo, &MockPlayer::battleClear)},
      {C2GS::Rmi_RQ_UserOperationAreaInfo,
       Sends(&Proxy::RS_UserOperationAreaInfo, &MockPlayer::operationArea)},
      {C2GS::Rmi_RQ_UserResourceInfo, Sends(&Proxy::RS_UserResourceInfo, &MockPlayer::resources)},
      {C2GS::Rmi_RQ_UserUnitUpgradeResourceInfo,
       Sends(&Proxy::RS_UserUnitUpgradeResourceInfo, &MockPlayer::upgradeResources)},
      {C2GS::Rmi_RQ_UserInventoryInfo, Sends(&Proxy::RS_UserInventoryInfo, &MockPlayer::inventory)},
      {C2GS::Rmi_RQ_UserBaseCampInfo, Sends(&Proxy::RS_UserBaseCampInfo, &MockPlayer::baseCamp)},
      {C2GS::Rmi_RQ_UserUnitList, Sends(&Proxy::RS_UserUnitList, &MockPlayer::units)},
      {C2GS::Rmi_RQ_UserRankingInfo,
       [](Proxy& p, Context& c, const MockPlayer& m) {
         // This reply takes several of the player's fields at once, which Sends cannot express,
         // hence a lambda of its own.
         p.RS_UserRankingInfo(kClient, c, m.ranking, m.battleRecords, 0u, m.pvpEndTime);
       }},
      {C2GS::Rmi_RQ_UserJointOperationRankingInfo,
       [](Proxy& p, Context& c, const MockPlayer& m) {
         p.RS_UserJointOperationRankingInfo(kClient, c, m.jointOperationRanking,
                                            m.jointOperationSeason, m.jointOperationEndTime);
       }},
      {C2GS::Rmi_RQ_UserBattleCommandSlotInfo,
       Sends(&Proxy::RS_UserBattleCommandSlotInfo, &MockPlayer::battleCommandSlots)},
      {C2GS::Rmi_RQ_UserBattleCommandInfo,
       Sends(&Proxy::RS_UserBattleCommandInfo, &MockPlayer::battleCommands)},
      {C2GS::Rmi_RQ_UserVipSystemInfo, Sends(&Proxy::RS_UserVipSystemInfo, &MockPlayer::vip)},
      {C2GS::Rmi_RQ_UserMuseumInfo, Sends(&Proxy::RS_UserMuseumInfo, &MockPlayer::museum)},
      {C2GS::Rmi_RQ_UserDailyQuestInfo,
       Sends(&Proxy::RS_UserDailyQuestInfo, &MockPlayer::dailyQuests)},
      {C2GS::Rmi_RQ_UserAchievementInfo,
       Sends(&Proxy::RS_UserAchievementInfo, &MockPlayer::achievements)},
      {C2GS::Rmi_RQ_UserEventInfo, Sends(&Proxy::RS_UserEventInfo, &MockPlayer::events)},
      {C2GS::Rmi_RQ_UserTutorialInfo, Sends(&Proxy::RS_UserTutorialInfo, &MockPlayer::tutorial)},
      {C2GS::Rmi_RQ_UserClanJoinStatus,
       Sends(&Proxy::RS_UserClanJoinStatus, &MockPlayer::clanJoinStatus)},
      // Nothing new: no post, no attendance board, no stamp.
      {C2GS::Rmi_RQ_CheckAllReward,
       [](Proxy& p, Context& c, const MockPlayer&) {
         const Net::CFastMap<uint16_t, uint32_t> noStamps;
         p.RS_CheckAllReward(kClient, c, false, false, uint8_t{0}, uint8_t{0}, int64_t{0}, false,
                             uint8_t{0}, noStamps);
       }},
      {C2GS::Rmi_RQ_IntegrateGS,
       [](Proxy& p, Context& c, const MockPlayer&) { p.RS_IntegrateGS(kClient, c); }},
  };
  for (const auto& [id, block] : blocks) {
    SetAnswer(
        id, ForPlayer([block = block](Turn& turn) {
          turn.Send([&](Proxy& proxy, Context& context) { block(proxy, context, turn.player); });
        }));
  }
  SetPlayAnswers();

  // Answered without ForPlayer, so the settings can be had before a sign-in.
  SetAnswer(C2GS::Rmi_RQ_GameServerSettingInfo,
            [this](MockServer& server, const MockRequest&, Out& out) {
              server.Reply<Proxy>(out, [&](Proxy& proxy, Context& context) {
                proxy.RS_GameServerSettingInfo(kClient, context, m_options.settings);
              });
            });

  SetAnswer(C2GS::Rmi_RQ_LogInGS, [this](MockServer& server, const MockRequest& request, Out& out) {
    uint32_t serial = 0;
    Net::Guid userId;
    request.Read(serial, userId);
    const bool known = State().Get([&] {
      // The id is noted even when no player has it. RQ_CreateNewUser takes the id from here, so
      // noting it only for known players would leave a new user answered with 1 forever.
      m_signedIn[request.connection] = userId;
      return m_players.count(userId) != 0;
    });
    if (!known) {
      answers::Failure(kNoPlayer)(server, request, out);
      return;
    }
    const int64_t now = server.ServerTime();
    server.Reply<Proxy>(
        out, [&](Proxy& proxy, Context& context) { proxy.RS_LogInGS(kClient, context, now); });
  });

  SetAnswer(C2GS::Rmi_RQ_CreateNewUser,
            [this](MockServer& server, const MockRequest& request, Out& out) {
              const int64_t now = server.ServerTime();
              const bool signedIn = State().Get([&] {
                const auto user = m_signedIn.find(request.connection);
                if (user == m_signedIn.end()) return false;
                // A repeated creation leaves the existing player untouched and is still answered
                // with success.
                if (m_players.count(user->second) == 0) {
                  MockPlayer player = NewPlayer(user->second, now, m_options.shape);
                  // Runs before the player is stored, so other requests never meet a player half
                  // shaped.
                  if (m_options.shapeNewPlayer) m_options.shapeNewPlayer(player);
                  m_players.emplace(user->second, std::move(player));
                }
                return true;
              });
              if (!signedIn) {
                answers::Failure(kNotSignedIn)(server, request, out);
                return;
              }
              server.Reply<Proxy>(out, [&](Proxy& proxy, Context& context) {
                proxy.RS_CreateNewUser(kClient, context, now);
              });
            });

  SetAnswer(C2GS::Rmi_RQ_RestoreConnection,
            [this](MockServer& server, const MockRequest& request, Out& out) {
              Net::Guid userId;
              std::string session;
              request.Read(userId, session);
              const bool known = State().Get([&] {
                // Unlike RQ_LogInGS, an unknown id leaves the connection's sign-in as it was.
                if (m_players.count(userId) == 0) return false;
                m_signedIn[request.connection] = userId;
                return true;
              });
              if (!known) {
                answers::Failure(kUnknownSession)(server, request, out);
                return;
              }
              server.Reply<Proxy>(out, [&](Proxy& proxy, Context& context) {
                proxy.RS_RestoreConnection(kClient, context);
              });
            });

  SetAnswer(C2GS::Rmi_RQ_RetransmitLastPacket,
            [this](MockServer& server, const MockRequest& request, Out& out) {
              uint32_t serial = 0;
              request.Read(serial);
              State().Get([&] {
                const auto user = m_signedIn.find(request.connection);
                if (user == m_signedIn.end()) return 0;
                const auto last = m_lastReply.find(user->second);
                // If the stored reply is to serial 7, asking for 7 queues its messages in their
                // first order, then the acknowledgement; asking for 6 gets the acknowledgement
                // alone. The stored reply is not consumed, so it can be asked for again.
                if (last != m_lastReply.end() && last->second.serial == serial) {
                  for (const Bytes& message : last->second.messages) {
                    // Goes out as a plain Frame, even if the message was withheld the first time.
                    out.push_back({MockAction::Kind::Frame, message});
                  }
                }
                return 0;
              });
              server.Reply<Proxy>(out, [&](Proxy& proxy, Context& context) {
                proxy.RS_RetransmitLastPacket(kClient, context);
              });
            });
}

}  // namespace devserver
