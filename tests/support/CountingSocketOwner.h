#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "net/core/SocketOwner.h"
#include "net/runtime/CriticalSection.h"

// The network client as the owner of sockets, reduced to counting what arrives, for benchmarks
// that must not pay for recording it. Its referrer heart and send-ready list exist from
// construction.
namespace test_support {

class CountingSocketOwner : public Net::CSocketOwner {
 public:
  CountingSocketOwner() {
    CreateReferrerHeart();
    CreateSendReadyList();
  }

  Net::CriticalSection& GetCriticalSection() override { return m_mainLock; }
  bool IsSimplePacketMode() override { return false; }
  int GetMessageMaxLength() override { return 1 << 20; }
  Net::HostID GetLocalHostID() override { return 5; }
  void OnMessageReceived(int, Net::CReceivedMessageList& messages,
                         const Net::RefCount<Net::ICoreSocket>&, Net::FavoriteLV&) override {
    received.fetch_add(static_cast<int64_t>(messages.size()), std::memory_order_release);
  }
  void OnMessageSent(int, Net::SocketType) override {}
  void OnConnectSuccess(const Net::RefCount<Net::ICoreSocket>&) override { connected = true; }
  void OnConnectFail(const Net::RefCount<Net::ICoreSocket>&, Net::SocketErrorCode) override {}
  void ProcessDisconnecting(const Net::RefCount<Net::ICoreSocket>&,
                            const Net::ErrorInfoPtr&) override {}
  void OnSocketGarbageCollected(const Net::RefCount<Net::ICoreSocket>&) override {}
  void EnqueWarning(Net::ErrorInfoPtr) override {}
  void EnquePacketDefragWarning(const Net::RefCount<Net::ICoreSocket>&, const Net::AddrPort&,
                                const std::string&) override {}
  void ProcessHeartbeat(Net::FavoriteLV&) override {}
  void DoUserTask(const Net::ThreadPoolProcessParam&, Net::CWorkResult*) override {}
  void OnCustomValueEvent(const Net::ThreadPoolProcessParam&, Net::CWorkResult*,
                          Net::CustomValueEvent) override {}

  std::atomic<int64_t> received{0};
  std::atomic<bool> connected{false};

 private:
  Net::CriticalSection m_mainLock;
};

}  // namespace test_support
