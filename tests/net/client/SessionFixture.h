/*
 * Supplies session tests with a client wired to a recording sink, an echo proxy and an echo stub,
 * and with options that make the loopback server return echo calls. A test connects with Param,
 * then PumpUntil drives FrameMove while it polls the sink or the stub. Callbacks may write from
 * pool threads while the test reads, so both sides take the same mutex and readers get copies.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <algorithm>
#include <thread>
#include <vector>

#include "ClientFixture.h"
#include "devserver/LoopbackServer.h"
#include "devserver/Monitor.h"
#include "net/client/SessionEcho.h"

namespace Net {

// The sink's lines, taken under a lock: with a threaded user-worker model the callbacks run on
// the pool's threads.
class LockedSink : public RecordingSink {
 public:
  // Returns a copy, so the caller can walk the lines after the lock is gone.
  std::vector<std::string> Lines() {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    return calls;
  }
  // Compares whole lines, unlike Count, so the trailing space in "OnJoinServerComplete 0 "
  // matters.
  bool Has(const std::string& line) {
    const std::vector<std::string> lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  int Count(const std::string& prefix) {
    int n = 0;
    // rfind from position 0 can match just at the start, so this counts prefixes: "OnLeaveServer
    // 11" also counts "OnLeaveServer 11 VIA-AP".
    for (const std::string& line : Lines()) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  ByteArray LastReply() {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    return replies.empty() ? ByteArray() : replies.back();
  }

  // This and the overrides below hold the lock across the base call, so a reader sees the recorded
  // line and its data together.
  void OnJoinServerComplete(ErrorInfo* e, const ByteArray& reply) override {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    RecordingSink::OnJoinServerComplete(e, reply);
  }
  void OnLeaveServer(ErrorInfo* e) override {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    RecordingSink::OnLeaveServer(e);
  }
  void OnError(ErrorInfo* e) override {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    RecordingSink::OnError(e);
  }
  void OnWarning(ErrorInfo* e) override {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    RecordingSink::OnWarning(e);
  }
  void OnSynchronizeServerTime() override {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    RecordingSink::OnSynchronizeServerTime();
  }
  void OnNoRmiProcessed(RmiID id) override {
    std::lock_guard<std::recursive_mutex> hold(mutex);
    RecordingSink::OnNoRmiProcessed(id);
  }

  // Recursive, so that code run within a callback can read the sink on the same thread. Public,
  // because tests also lock it to copy the base's fields.
  std::recursive_mutex mutex;
};

// The client's half of the echo interface: counts the replies.
class EchoStub : public SessionEcho::Stub {
 public:
  bool Echo(HostID, RmiContext&, const ByteArray& data) override {
    std::lock_guard<std::mutex> hold(mutex);
    received.push_back(data);
    return true;
  }
  size_t Count() {
    std::lock_guard<std::mutex> hold(mutex);
    return received.size();
  }
  std::mutex mutex;
  std::vector<ByteArray> received;
};

// A test server that sends every echo call back as it came.
inline devserver::LoopbackServerOptions EchoServer(devserver::LoopbackServerOptions options = {}) {
  options.onOtherMessage = [](int, const devserver::Bytes& message,
                              std::vector<devserver::Bytes>& replies) {
    // The size test comes first because three bytes are read. The id is little-endian: bytes 0x34
    // 0x12 give 0x1234.
    if (message.size() >= 3 && message[0] == 1 &&
        (message[1] | message[2] << 8) == SessionEcho::Rmi_Echo) {
      replies.push_back(message);
    }
  };
  return options;
}

// One client object with its sink, proxy and stub, connected by Connect through real pools.
struct SessionClient {
  SessionClient() {
    client = std::make_unique<CNetClientImpl>();
    client->SetEventSink(&sink);
    client->AttachProxy(&proxy);
    client->AttachStub(&stub);
  }
  // The client was given the addresses of the sink, proxy and stub, so it must go before them.
  // Being the last member has the same effect; keep both if members are moved.
  ~SessionClient() { client.reset(); }

  CNetConnectionParam Param(uint16_t port) const {
    CNetConnectionParam param;
    param.serverIP = "127.0.0.1";
    param.serverPort = port;
    return param;
  }

  // Pumps FrameMove until done() holds, within a bounded wait.
  template <class Done>
  bool PumpUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      client->FrameMove(1, nullptr);
      std::this_thread::yield();
    }
    // Asked once more after the loop, so a condition met by the last FrameMove still counts.
    // done() runs many times and must not change what it tests.
    return done();
  }
  // True at once when the line is already there. On a reused client, wait for a higher Count to
  // see a new event.
  bool WaitLine(const std::string& line) {
    return PumpUntil([&] { return sink.Has(line); });
  }

  LockedSink sink;
  SessionEcho::Proxy proxy;
  EchoStub stub;
  std::unique_ptr<CNetClientImpl> client;
};

}  // namespace Net
