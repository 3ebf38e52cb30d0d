#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "devserver/MockServer.h"
#include "net/Guid.h"

// The account server of the game, mocked: by default it creates guest accounts (their id is
// the upper-case text of a new Guid), signs in known account ids and answers an unknown one
// with 10, and names the game server with the signed-in account's user id and session text.
// RQ_GSAddress before a sign-in on the connection is answered with 1.
namespace devserver {

struct MockAccountServerOptions : MockServerOptions {
  std::string gameServerHost = "127.0.0.1";
  uint16_t gameServerPort = 0;
};

class MockAccountServer final : public MockServer {
 public:
  // What RS_GSAddress gives an account: its player's id for the game server and a session text.
  struct Session {
    Net::Guid userId;
    std::string text;
  };

  explicit MockAccountServer(MockAccountServerOptions options = {});
  ~MockAccountServer() override { Stop(); }

  void SetGameServer(const std::string& host, uint16_t port);
  // Makes the account id known (whatever its type) and returns its session.
  Session AddAccount(const std::string& accountId);
  // The accounts known, by id.
  std::map<std::string, Session> Accounts();

 private:
  Session AddAccount_NOLOCK(const std::string& accountId);
  void SetDefaultAnswers();

  // Guarded by State().
  std::string m_gameServerHost;
  uint16_t m_gameServerPort = 0;
  std::map<std::string, Session> m_accounts;
  std::map<int, std::string> m_signedIn;  // by connection
};

}  // namespace devserver
