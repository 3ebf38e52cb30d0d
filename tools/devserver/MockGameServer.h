#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "data/records/PlayerRecords.h"
#include "devserver/GameDataSet.h"
#include "devserver/MockPlayer.h"
#include "devserver/MockServer.h"
#include "net/runtime/Guid.h"

// The game server of the game, mocked. By default it signs in known players (an unknown one is
// answered 9 and created by RQ_CreateNewUser), reports the server settings and every block of
// the player signed in on the connection, checks rewards with nothing new, and resumes a
// session on a new connection: RQ_RestoreConnection with a known player's id is accepted
// (8 otherwise), and RQ_RetransmitLastPacket sends the reply to that serial again (one kept back
// by a cut among them) before RS_RetransmitLastPacket. Block requests before a sign-in are
// answered with 1. Server times come from the mock's clock.
namespace devserver {

struct MockGameServerOptions : MockServerOptions {
  test_support::GameDataSetShape shape;  // the data the new players fit
  _sGameServerSettingInfo settings{60, 40};
};

class MockGameServer final : public MockServer {
 public:
  explicit MockGameServer(MockGameServerOptions options = {});
  ~MockGameServer() override { Stop(); }

  void AddPlayer(const MockPlayer& player);
  std::optional<MockPlayer> PlayerOf(const Net::Guid& userId);
  size_t PlayerCount();

 private:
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
};

}  // namespace devserver
