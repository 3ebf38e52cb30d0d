/*
 * Answers account requests from an in-memory table: creating an account, signing in, linking an id
 * and asking for the game server's address. A sign-in or link ties the account to the connection
 * it came on, and the address request looks that tie up, so it succeeds only after one of them on
 * the same connection. The accounts, the ties and the address are accessed through State(), as
 * tests may change them while requests are served.
 */
#include "devserver/MockAccountServer.h"

#include <utility>

#include "protocol/AS2C.h"
#include "protocol/C2AS.h"

namespace devserver {
namespace {

constexpr int32_t kUnknownAccount = 10;
constexpr int32_t kNotSignedIn = 1;

}  // namespace

MockAccountServer::MockAccountServer(MockAccountServerOptions options)
    : MockServer(C2AS::g_Descriptor, AS2C::g_Descriptor,
                 std::make_unique<Recorder<C2AS::Stub>>(*this), std::make_unique<AS2C::Proxy>(),
                 options),
      m_gameServerHost(std::move(options.gameServerHost)),
      m_gameServerPort(options.gameServerPort) {
  SetDefaultAnswers();
}

void MockAccountServer::SetGameServer(const std::string& host, uint16_t port) {
  State().Update([&] {
    m_gameServerHost = host;
    m_gameServerPort = port;
  });
}

MockAccountServer::Session MockAccountServer::AddAccount(const std::string& accountId) {
  Session session;
  State().Update([&] { session = AddAccount_NOLOCK(accountId); });
  return session;
}

std::map<std::string, MockAccountServer::Session> MockAccountServer::Accounts() {
  return State().Get([&] { return m_accounts; });
}

// Takes no lock itself, so the sign-in answer can call it from inside its own State() access. A
// known id gets its existing session back, so its userId and text never change once made.
MockAccountServer::Session MockAccountServer::AddAccount_NOLOCK(const std::string& accountId) {
  const auto found = m_accounts.find(accountId);
  if (found != m_accounts.end()) return found->second;
  Session session{Net::Guid::RandomGuid(), Net::Guid::GetString(Net::Guid::RandomGuid())};
  m_accounts.emplace(accountId, session);
  return session;
}

void MockAccountServer::SetDefaultAnswers() {
  using Out = std::vector<MockAction>;
  SetAnswer(C2AS::Rmi_RQ_CreateAccount, [this](MockServer& server, const MockRequest&, Out& out) {
    const Net::Guid account = Net::Guid::RandomGuid();
    // The account is stored under the GUID's text form, which is the id a later sign-in has to
    // send.
    AddAccount(Net::Guid::GetString(account));
    server.Reply<AS2C::Proxy>(out, [&](AS2C::Proxy& proxy, Net::RmiContext& context) {
      proxy.RS_CreateAccount(Net::HostID_Server, context, account);
    });
  });
  // A sign-in or a link: known ids are accepted; a link makes its id known.
  const auto signIn = [this](bool link) {
    return [this, link](MockServer& server, const MockRequest& request, Out& out) {
      std::string accountId;
      int32_t accountType = 0;
      request.Read(accountId, accountType);
      const bool known = State().Get([&] {
        // Adding the id first means a link cannot fail the check below; a plain sign-in with an
        // unknown id does.
        if (link) AddAccount_NOLOCK(accountId);
        if (m_accounts.count(accountId) == 0) return false;
        // A later sign-in on the connection replaces the account, while a failed one leaves the
        // earlier tie standing.
        m_signedIn[request.connection] = accountId;
        return true;
      });
      if (!known) {
        answers::Failure(kUnknownAccount)(server, request, out);
        return;
      }
      server.Reply<AS2C::Proxy>(out, [&](AS2C::Proxy& proxy, Net::RmiContext& context) {
        if (link) {
          proxy.RS_IntegrateAS(Net::HostID_Server, context);
        } else {
          proxy.RS_LogInAS(Net::HostID_Server, context);
        }
      });
    };
  };
  SetAnswer(C2AS::Rmi_RQ_LogInAS, signIn(false));
  SetAnswer(C2AS::Rmi_RQ_IntegrateAS, signIn(true));
  SetAnswer(
      C2AS::Rmi_RQ_GSAddress, [this](MockServer& server, const MockRequest& request, Out& out) {
        bool signedIn = false;
        Session session;
        std::string host;
        uint16_t port = 0;
        // Everything the reply needs is copied out in one access, so host and port belong together
        // even if SetGameServer runs meanwhile.
        State().Get([&] {
          const auto account = m_signedIn.find(request.connection);
          signedIn = account != m_signedIn.end();
          // The lookup finds an existing entry, because a connection is tied only to an id already
          // in m_accounts.
          if (signedIn) session = m_accounts[account->second];
          host = m_gameServerHost;
          port = m_gameServerPort;
          return 0;
        });
        if (!signedIn) {
          answers::Failure(kNotSignedIn)(server, request, out);
          return;
        }
        server.Reply<AS2C::Proxy>(out, [&](AS2C::Proxy& proxy, Net::RmiContext& context) {
          proxy.RS_GSAddress(Net::HostID_Server, context, host, port, session.userId, session.text);
        });
      });
}

}  // namespace devserver
