#pragma once

#include <atomic>
#include <cstdint>

#include "devserver/QuietSocketOwner.h"
#include "net/runtime/CriticalSection.h"

// The network client as the owner of sockets, reduced to counting what arrives, for benchmarks
// that must not pay for recording it. Its referrer heart and send-ready list exist from
// construction.
namespace test_support {

class CountingSocketOwner : public devserver::QuietSocketOwner {
 public:
  CountingSocketOwner() {
    CreateReferrerHeart();
    CreateSendReadyList();
  }

  Net::CriticalSection& GetCriticalSection() override { return m_mainLock; }
  int GetMessageMaxLength() override { return 1 << 20; }
  Net::HostID GetLocalHostID() override { return 5; }
  void OnMessageReceived(int, Net::CReceivedMessageList& messages,
                         const Net::RefCount<Net::ICoreSocket>&, Net::FavoriteLV&) override {
    received.fetch_add(static_cast<int64_t>(messages.size()), std::memory_order_release);
  }
  void OnConnectSuccess(const Net::RefCount<Net::ICoreSocket>&) override { connected = true; }

  std::atomic<int64_t> received{0};
  std::atomic<bool> connected{false};

 private:
  Net::CriticalSection m_mainLock;
};

}  // namespace test_support
