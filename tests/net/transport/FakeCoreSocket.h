#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

#include "net/core/CoreSocket.h"
#include "net/runtime/RefCount.h"

namespace test_support {

// A socket as the core sees it, without a descriptor: its drains answer from a script, its stop
// is acknowledged when the test says so.
class FakeCoreSocket : public Net::ICoreSocket {
 public:
  static Net::RefCount<FakeCoreSocket> Create(std::vector<bool> drainScript = {true}) {
    Net::RefCount<FakeCoreSocket> socket(new FakeCoreSocket);
    socket->m_script = std::move(drainScript);
    return socket;
  }

  int GetSocketHandle() const override { return -1; }
  void OnSocketIoAvail(void*, Net::CIoEventStatus&, Net::FavoriteLV&) override {}
  Net::CriticalSection& GetIoLock() override { return m_ioLock; }

  // Answers the next script entry (the last one once the script is used up); runs onDrain
  // first, with the I/O lock still held.
  bool NonBlockSendAndUnlock(bool, Net::CriticalSectionLock& lock, Net::CIoEventStatus&) override {
    const int call = m_drains.fetch_add(1);
    struct Unlock {
      Net::CriticalSectionLock& lock;
      ~Unlock() { lock.Unlock(); }
    } unlock{lock};
    if (onDrain) onDrain();
    return m_script[std::min<size_t>(static_cast<size_t>(call), m_script.size() - 1)];
  }

  bool RequestStopIo() override {
    bool expected = false;
    return m_stopRequested.compare_exchange_strong(expected, true);
  }
  bool StopIoAcked() override {
    if (onStopIoAcked) onStopIoAcked();
    return m_stopRequested.load() && acknowledge.load();
  }
  void CanDeleteNow_DumpStatus() override { ++m_dumps; }

  int DrainCount() const { return m_drains.load(); }
  bool StopRequested() const { return m_stopRequested.load(); }
  int DumpCount() const { return m_dumps; }

  std::function<void()> onDrain;
  std::function<void()> onStopIoAcked;
  std::atomic<bool> acknowledge{false};

 private:
  FakeCoreSocket() = default;

  Net::CriticalSection m_ioLock;
  std::vector<bool> m_script;
  std::atomic<int> m_drains{0};
  std::atomic<bool> m_stopRequested{false};
  int m_dumps = 0;
};

}  // namespace test_support
