#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BlockReplies.h"
#include "devserver/Monitor.h"
#include "net/NetClient.h"
#include "net/NetClientEvent.h"
#include "protocol/AS2C.h"
#include "protocol/C2AS.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "protocol/ProtocolVersion.h"

// The network client itself as the tests drive it against the mock servers: Connect with the
// game's protocol version, requests through the generated proxies, replies taken by the
// client's stubs inside FrameMove on the test's thread.
namespace real_client {

using P = C2GS::Proxy;
using C = Net::RmiContext;

// Joins and leaves as the client reports them (the user worker runs inside FrameMove).
class Sink : public Net::INetClientEvent {
 public:
  void OnJoinServerComplete(Net::ErrorInfo* e, const Net::ByteArray&) override {
    ++joins;
    joined = e == nullptr || e->errorType == Net::ErrorType::Ok;
  }
  void OnLeaveServer(Net::ErrorInfo*) override { ++leaves; }
  void OnP2PMemberJoin(Net::HostID, Net::HostID, int, const Net::ByteArray&) override {}
  void OnP2PMemberLeave(Net::HostID, Net::HostID, int) override {}
  void OnChangeP2PRelayState(Net::HostID, Net::ErrorType) override {}
  void OnSynchronizeServerTime() override {}
  void OnError(Net::ErrorInfo*) override {}
  void OnWarning(Net::ErrorInfo*) override {}
  void OnInformation(Net::ErrorInfo*) override {}
  void OnException(const Net::Exception&) override {}
  void OnNoRmiProcessed(Net::RmiID id) override { unprocessed.push_back(id); }

  int joins = 0;
  int leaves = 0;
  bool joined = false;
  std::vector<Net::RmiID> unprocessed;
};

// The account server's replies as "name(arguments)", with the values the session goes on with.
class AccountReplies : public AS2C::Stub {
 public:
  AccountReplies() { notifyCallEnabled = true; }
  void NotifyCallFromStub(Net::HostID, Net::RmiID, const std::string& name,
                          const std::string& arguments) override {
    calls.push_back(name + "(" + arguments + ")");
  }
  bool RS_CreateAccount(Net::HostID, C&, const Net::Guid& id) override {
    account = id;
    return true;
  }
  bool RS_GSAddress(Net::HostID, C&, const std::string& host, const unsigned short& port,
                    const Net::Guid& user, const std::string& text) override {
    gameHost = host;
    gamePort = port;
    userId = user;
    session = text;
    return true;
  }

  std::vector<std::string> calls;
  Net::Guid account, userId;
  std::string gameHost, session;
  uint16_t gamePort = 0;
};

// The game server's replies: the blocks as BlockReplies keeps them, the post box's list and the
// enemy clan's members.
class PlayReplies : public GameReplies {
 public:
  bool RS_PostList(Net::HostID, C&, const Net::CFastMap<Net::Guid, _sPostInfo>& list) override {
    posts.clear();
    for (const auto& entry : list) posts.push_back(entry.first);
    return true;
  }
  bool RS_ClanATW_OpponentInfo(Net::HostID, C&, const _sClanMainInfo&,
                               const Net::CFastMap<Net::Guid, _sClanMemberInfo>& list,
                               const unsigned&, const long long&) override {
    enemies.clear();
    for (const auto& entry : list) enemies.push_back(entry.first);
    return true;
  }
  void OnRmiRefused(Net::HostID, Net::RmiID id, Net::RmiRefusal) override { refused.push_back(id); }

  std::vector<Net::Guid> posts;
  std::vector<Net::Guid> enemies;
  std::vector<Net::RmiID> refused;
};

// One CNetClient with both interfaces' halves attached, pumped by FrameMove on the test's thread.
class Client {
 public:
  Client() : m_client(Net::CNetClient::Create()) {
    m_client->SetEventSink(&sink);
    m_client->AttachProxy(&accountProxy);
    m_client->AttachProxy(&game);
    m_client->AttachStub(&account);
    m_client->AttachStub(&replies);
  }
  ~Client() { m_client->Disconnect(); }

  bool Connect(const std::string& host, uint16_t port) {
    Net::CNetConnectionParam param;
    param.serverIP = host;
    param.serverPort = port;
    param.protocolVersion = protocol::kProtocolVersion;
    const int before = sink.joins;
    return m_client->Connect(param) && PumpUntil([&] { return sink.joins > before; }) &&
           sink.joined;
  }
  void Disconnect() { m_client->Disconnect(); }

  // Pumps until done() holds, within a bounded wait.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (!done() && std::chrono::steady_clock::now() < deadline) m_client->FrameMove(5, nullptr);
    return done();
  }
  // The next reply's text, or "" when none came in time.
  std::string Next() { return NextOf(replies.calls, m_gameTaken); }
  std::string NextAccount() { return NextOf(account.calls, m_accountTaken); }
  // Sends the game request made by call(proxy, context, serial) with the next serial; its reply.
  std::string Send(const std::function<void(P&, C&, unsigned)>& call) {
    call(game, C::ReliableSend, ++serial);
    return Next();
  }

  Sink sink;
  C2AS::Proxy accountProxy;
  P game;
  AccountReplies account;
  PlayReplies replies;
  unsigned serial = 0;

 private:
  std::string NextOf(const std::vector<std::string>& calls, size_t& taken) {
    if (!PumpUntil([&] { return calls.size() > taken; })) return "";
    return calls[taken++];
  }

  std::unique_ptr<Net::CNetClient> m_client;  // after the halves: destroyed before them
  size_t m_gameTaken = 0;
  size_t m_accountTaken = 0;
};

}  // namespace real_client
