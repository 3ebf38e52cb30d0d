#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/client/NetClientImpl.h"
#include "net/client/ServerAddressResolution.h"
#include "net/runtime/Clock.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"

namespace Net {

// Every callback of the sink as one line, in the order they came.
class RecordingSink : public INetClientEvent {
 public:
  std::vector<std::string> calls;
  std::vector<ErrorInfo> errors;  // of OnError, OnWarning, OnJoinServerComplete, OnLeaveServer
  std::vector<ByteArray> replies;
  std::function<void()> duringCallback;

  void OnError(ErrorInfo* e) override { Note("OnError", e); }
  void OnWarning(ErrorInfo* e) override { Note("OnWarning", e); }
  void OnInformation(ErrorInfo* e) override { Note("OnInformation", e); }
  void OnException(const Exception& e) override { calls.push_back(std::string("OnException ") + e.what()); }
  void OnNoRmiProcessed(RmiID id) override { calls.push_back("OnNoRmiProcessed " + std::to_string(id)); }
  void OnJoinServerComplete(ErrorInfo* e, const ByteArray& reply) override {
    replies.push_back(reply);
    Note("OnJoinServerComplete", e);
  }
  void OnLeaveServer(ErrorInfo* e) override { Note("OnLeaveServer", e); }
  void OnP2PMemberJoin(HostID member, HostID group, int count, const ByteArray& field) override {
    calls.push_back("OnP2PMemberJoin " + std::to_string(member) + " " + std::to_string(group) +
                    " " + std::to_string(count) + " " + std::to_string(field.GetCount()));
  }
  void OnP2PMemberLeave(HostID member, HostID group, int count) override {
    calls.push_back("OnP2PMemberLeave " + std::to_string(member) + " " + std::to_string(group) +
                    " " + std::to_string(count));
  }
  void OnChangeP2PRelayState(HostID remote, ErrorType reason) override {
    calls.push_back("OnChangeP2PRelayState " + std::to_string(remote) + " " +
                    std::to_string(static_cast<int>(reason)));
  }
  void OnServerOffline(CRemoteOfflineEventArgs& a) override { Remote("OnServerOffline", a.remoteHostId); }
  void OnServerOnline(CRemoteOnlineEventArgs& a) override { Remote("OnServerOnline", a.remoteHostId); }
  void OnP2PMemberOffline(CRemoteOfflineEventArgs& a) override { Remote("OnP2PMemberOffline", a.remoteHostId); }
  void OnP2PMemberOnline(CRemoteOnlineEventArgs& a) override { Remote("OnP2PMemberOnline", a.remoteHostId); }
  void OnChangeServerUdpState(ErrorType reason) override {
    calls.push_back("OnChangeServerUdpState " + std::to_string(static_cast<int>(reason)));
  }
  void OnSynchronizeServerTime() override { calls.push_back("OnSynchronizeServerTime"); }

 private:
  void Remote(const char* name, HostID remote) {
    calls.push_back(std::string(name) + " " + std::to_string(remote));
  }
  void Note(const char* name, ErrorInfo* e) {
    calls.push_back(std::string(name) + " " + std::to_string(static_cast<int>(e->errorType)) +
                    " " + e->comment);
    errors.push_back(*e);
    if (duringCallback) duringCallback();
  }
};

// A client whose connection the test assembles, its heartbeat and user work run by pools
// without threads on the test's thread, under a test clock that moves only when told.
class ClientTest : public ::testing::Test {
 protected:
  ClientTest() { client.SetEventSink(&sink); }
  // The heartbeat that a graceful end waits for runs only when the test beats: the
  // connection assembled by hand is taken down by hand.
  ~ClientTest() override { client.ReleaseConnection(); }

  // The net-worker pool runs only when the test beats; FrameMove runs the user work.
  void Prepare(CNetConnectionParam param = {}) {
    param.netWorkerThreadModel = ThreadModel::UseExternalThreadPool;
    param.userWorkerThreadModel = ThreadModel::SingleThreaded;
    client.PrepareConnection(param, netPool.get(), userPool.get());
  }
  // One heartbeat: time moves by the heartbeat period first.
  void Beat(int64_t advanceMs = 5) {
    TestClock::Advance(advanceMs);
    netPool->Process(0);
  }
  CFrameMoveResult Pump() {
    CFrameMoveResult result;
    client.FrameMove(0, &result);
    return result;
  }

  ScopedTestClock clock{1};
  std::unique_ptr<CThreadPoolImpl> netPool = CThreadPool::Create(nullptr, 0);
  std::unique_ptr<CThreadPoolImpl> userPool = CThreadPool::Create(nullptr, 0);
  RecordingSink sink;
  CNetClientImpl client;
};

// Prepares a connection to the test server on 127.0.0.1 whose heartbeat runs on netPool's
// threads; true when the server's address resolved.
inline bool PrepareThreadedConnection(CNetClientImpl& client, uint16_t serverPort,
                                      CThreadPoolImpl& netPool, CThreadPoolImpl& userPool) {
  CNetConnectionParam param;
  param.serverIP = "127.0.0.1";
  param.serverPort = serverPort;
  param.netWorkerThreadModel = ThreadModel::UseExternalThreadPool;
  // Resolved before the pools know the client, as Connect does: a heartbeat that ran before a
  // later resolution would issue the connect to no address.
  const ServerAddressResolution resolution =
      ResolveServerName(SystemResolve, param.serverIP, param.serverPort);
  if (!resolution.resolved) return false;
  client.PrepareConnection(param, &netPool, &userPool, resolution.address);
  return true;
}

}  // namespace Net
