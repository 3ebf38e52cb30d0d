/*
 * Turns the callbacks of Net::CSocketOwner into counters and lists that a test can wait on and
 * copy. The records are changed through m_monitor.Update, awaited through WaitUntil and read
 * through Get, so callbacks on other threads and the test share them through one monitor.
 * m_mainLock is a separate lock, handed out by GetCriticalSection and held here around
 * GarbageSocket. A closing socket passes through ProcessDisconnecting, then through
 * DoGarbageCollect_Socket on the collection event, and is counted in OnSocketGarbageCollected.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/Monitor.h"
#include "net/core/SocketOwner.h"
#include "net/runtime/CriticalSection.h"
#include "net/runtime/ErrorInfo.h"

// Stand-in for the network client as the owner of sockets: it records what its sockets report,
// so that tests wait for reports instead of sleeping, garbages a socket whose connection ended
// and collects garbage on the custom value event the core's poster sends. Its referrer heart
// exists from construction; a test that registers it with a pool unregisters it before it goes.
namespace test_support {

class TestSocketOwner : public Net::CSocketOwner {
 public:
  // Holds a copy of the error info, so the record does not depend on the caller's pointer, and a
  // reference to the socket until ClearRecords.
  struct Disconnection {
    Net::RefCount<Net::ICoreSocket> socket;
    Net::ErrorInfo info;
  };
  struct Received {
    Net::RefCount<Net::ICoreSocket> socket;
    std::vector<uint8_t> payload;
    Net::AddrPort sender;
  };
  struct Warning {
    Net::RefCount<Net::ICoreSocket> socket;  // empty for EnqueWarning
    Net::AddrPort sender;
    std::string text;  // the comment for EnqueWarning
    std::string source;
  };

  TestSocketOwner() { CreateReferrerHeart(); }
  // Released in the destructor body, while the lock, the monitor and the records still exist;
  // members are destroyed after it.
  ~TestSocketOwner() override { ReleaseReferrerHeart(); }

  // Called on the socket's networker thread, before the message is recorded.
  std::function<void(const Net::RefCount<Net::ICoreSocket>&, Net::CReceivedMessage&)> onMessage;

  Net::CriticalSection& GetCriticalSection() override { return m_mainLock; }
  bool IsSimplePacketMode() override { return simplePacketMode; }
  int GetMessageMaxLength() override { return messageMaxLength; }
  Net::HostID GetLocalHostID() override { return 5; }

  void OnMessageReceived(int, Net::CReceivedMessageList& messages,
                         const Net::RefCount<Net::ICoreSocket>& socket, Net::FavoriteLV&) override {
    for (Net::CReceivedMessage& message : messages) {
      // Runs outside m_monitor.Update, so the callback does not hold up the records. A test that
      // has seen the message through WaitReceived knows that its callback has returned.
      if (onMessage) onMessage(socket, message);
      // Fetched after onMessage, which gets the message by non-const reference, so the record
      // shows the payload as the callback left it.
      const uint8_t* data = message.message.GetData();
      // One update per message: a list of three messages raises the count in three steps, and a
      // waiter for one need not wait for the rest.
      m_monitor.Update([&] {
        m_received.push_back({socket,
                              std::vector<uint8_t>(data, data + message.message.GetLength()),
                              message.remoteAddr});
      });
    }
  }
  void OnMessageSent(int length, Net::SocketType) override {
    m_monitor.Update([&] { m_sentBytes += length; });
  }
  void OnConnectSuccess(const Net::RefCount<Net::ICoreSocket>&) override {
    m_monitor.Update([&] { ++m_connected; });
  }
  void OnConnectFail(const Net::RefCount<Net::ICoreSocket>&, Net::SocketErrorCode code) override {
    m_monitor.Update([&] { m_connectFailures.push_back(code); });
  }
  // As the client does: the socket goes to the collector.
  void ProcessDisconnecting(const Net::RefCount<Net::ICoreSocket>& socket,
                            const Net::ErrorInfoPtr& info) override {
    {
      // The inner block ends this lock before the monitor is used, so the two are not held
      // together here. Recording comes last: once WaitDisconnections succeeds, GarbageSocket has
      // already been called for that socket.
      Net::CriticalSectionLock lock(m_mainLock, true);
      GarbageSocket(socket);
    }
    m_monitor.Update([&] { m_disconnections.push_back({socket, *info}); });
  }
  void OnSocketGarbageCollected(const Net::RefCount<Net::ICoreSocket>&) override {
    m_monitor.Update([&] { ++m_collected; });
  }
  void EnqueWarning(Net::ErrorInfoPtr info) override {
    m_monitor.Update([&] {
      // The report carries no socket, so the first field stays an empty reference; a packet defrag
      // warning has a socket but leaves source empty.
      m_warnings.push_back({{}, info->remoteAddr, info->comment, info->source});
    });
  }
  void EnquePacketDefragWarning(const Net::RefCount<Net::ICoreSocket>& socket,
                                const Net::AddrPort& sender, const std::string& text) override {
    m_monitor.Update([&] { m_warnings.push_back({socket, sender, text, {}}); });
  }

  void ProcessHeartbeat(Net::FavoriteLV&) override {}
  void DoUserTask(const Net::ThreadPoolProcessParam&, Net::CWorkResult*) override {}
  void OnCustomValueEvent(const Net::ThreadPoolProcessParam&, Net::CWorkResult*,
                          Net::CustomValueEvent value) override {
    // Collection happens on the thread that delivers this event; other custom values are ignored.
    if (value == Net::kCustomValueEvent_GarbageCollect) DoGarbageCollect_Socket();
  }

  // Bounded waits on the records.
  bool WaitReceived(size_t count) {
    // This and the other waits compare totals with >=, so a count that was reached earlier returns
    // at once and extra reports do no harm. To wait for one more, pass the present total plus one.
    return m_monitor.WaitUntil([&] { return m_received.size() >= count; });
  }
  bool WaitDisconnections(size_t count) {
    return m_monitor.WaitUntil([&] { return m_disconnections.size() >= count; });
  }
  bool WaitConnected(int count) {
    return m_monitor.WaitUntil([&] { return m_connected >= count; });
  }
  bool WaitConnectFailures(size_t count) {
    return m_monitor.WaitUntil([&] { return m_connectFailures.size() >= count; });
  }
  bool WaitCollected(int count) {
    return m_monitor.WaitUntil([&] { return m_collected >= count; });
  }
  bool WaitSentBytes(int64_t bytes) {
    return m_monitor.WaitUntil([&] { return m_sentBytes >= bytes; });
  }

  std::vector<Received> ReceivedMessages() {
    // Returns a copy made inside the monitor, so the caller can walk it while callbacks add more;
    // the copied entries hold socket references of their own.
    return m_monitor.Get([&] { return m_received; });
  }
  bool WaitWarnings(size_t count) {
    return m_monitor.WaitUntil([&] { return m_warnings.size() >= count; });
  }
  std::vector<Warning> Warnings() {
    return m_monitor.Get([&] { return m_warnings; });
  }
  std::vector<Disconnection> Disconnections() {
    return m_monitor.Get([&] { return m_disconnections; });
  }
  std::vector<Net::SocketErrorCode> ConnectFailures() {
    return m_monitor.Get([&] { return m_connectFailures; });
  }
  int64_t SentBytes() {
    return m_monitor.Get([&] { return m_sentBytes; });
  }
  int CollectedCount() {
    return m_monitor.Get([&] { return m_collected; });
  }
  // Drops what was recorded, references to sockets included.
  void ClearRecords() {
    // The byte, connect and collection counters and the connect failures are kept. After a clear
    // WaitReceived(1) needs a new message, while WaitConnected(1) still holds from an earlier
    // connection.
    m_monitor.Update([&] {
      m_received.clear();
      m_disconnections.clear();
      m_warnings.clear();
    });
  }

  // The overrides read these two without the monitor, so set them before sockets start using this
  // owner.
  bool simplePacketMode = false;
  int messageMaxLength = 65536;

 private:
  Net::CriticalSection m_mainLock;
  devserver::Monitor m_monitor;
  std::vector<Received> m_received;
  std::vector<Disconnection> m_disconnections;
  std::vector<Warning> m_warnings;
  std::vector<Net::SocketErrorCode> m_connectFailures;
  int64_t m_sentBytes = 0;
  int m_connected = 0;
  int m_collected = 0;
};

}  // namespace test_support
