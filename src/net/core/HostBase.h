#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>

#include "net/runtime/AddrPort.h"
#include "net/runtime/ByteArray.h"
#include "net/HostId.h"
#include "net/runtime/RefCount.h"

namespace Net {

class CFinalUserWorkItem;
class CNetCoreImpl;

// What a host object is: the client itself, a remote peer or the server.
enum class LeanType : int32_t { LoopbackHost = 1, RemotePeer = 4, RemoteServer = 5 };

// Where a host stands in the user work queue.
enum class UserTaskState : int32_t {
  Running = 0,  // one of its items runs now
  Waiting = 1,  // in the queue's waiting list
  Idle = 2,     // no item queued to the queue's lists
};

namespace NetUtil {

// The effective send-coalescing interval: when automatic, 0 for a recent ping under 10 ms, 30
// under 100, 150 under 300 and 300 above; otherwise the manual value.
int32_t SetManualOrAutoCoalesceInterval(bool automatic, int32_t recentPingMs, int32_t manualMs);

}  // namespace NetUtil

// Base of every remote host object (the server, the peers, the loopback host). The user work
// queue keeps each host's queued work here and guards it with its own lock.
class CHostBase {
 public:
  using HostList = std::list<RefCount<CHostBase>>;

  explicit CHostBase(CNetCoreImpl* core);
  CHostBase(const CHostBase&) = delete;
  CHostBase& operator=(const CHostBase&) = delete;
  // Releases the queued work items in queue order.
  virtual ~CHostBase();

  virtual HostID GetHostID() = 0;
  virtual LeanType GetLeanType() = 0;
  // No queued or running user work. User-worker threads change the queue state meanwhile, so
  // it is read under the lock of the core's user work queue (after the main lock, if held).
  virtual bool CanBeDeleted();

  bool HasUserWorkItem() const;
  // At least CNetConfig::MessageOverloadWarningLimit work items are queued.
  bool CheckMessageOverloadAmount() const;
  // True at most once per CNetConfig::MessageOverloadWarningLimitTimeMs of an overload that
  // lasts; nowMs is the caller's clock.
  bool MessageOverloadChecking(int64_t nowMs);
  void SetManualOrAutoCoalesceInterval(int32_t manualMs);

  bool overloadNoticed = false;
  int64_t overloadSinceMs = 0;
  AddrPort hostAddr = AddrPort::Unassigned;  // filled by the derived classes
  HostID hostId = HostID_None;
  CNetCoreImpl* core;                      // not owned
  void* hostTag = nullptr;                 // handed to stubs and copied into event records
  bool garbaged = false;                   // set while the owner holds the host as garbage
  std::unique_ptr<ByteArray> ownedRecord;  // for the derived classes
  std::deque<RefCount<CFinalUserWorkItem>> userWorkItems;
  UserTaskState taskState = UserTaskState::Idle;
  HostList::iterator runningListPosition{};  // valid while taskState is Running
  int32_t recentPingMs = 0;
  int32_t coalesceIntervalMs;
  bool autoCoalesce = true;  // the interval follows recentPingMs
};

}  // namespace Net
