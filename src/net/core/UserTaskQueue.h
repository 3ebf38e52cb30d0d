#pragma once

#include "net/core/FinalUserWorkItem.h"
#include "net/core/HostBase.h"
#include "net/core/SpinLock.h"
#include "net/runtime/RefCount.h"

namespace Net {

// The hand-over of user work from the threads that produce it to the threads that run user
// callbacks. Each host keeps its own items in order (CHostBase::userWorkItems) and has at most
// one of them running; the waiting hosts are served in turn, one item each per turn.
//
// One spin lock guards the two host lists and every host's items and task state; it is held only
// for list surgery, never while an item runs. List nodes move between the lists and a free list,
// so steady queuing allocates nothing.
class CUserTaskQueue {
 public:
  CUserTaskQueue() = default;
  CUserTaskQueue(const CUserTaskQueue&) = delete;
  CUserTaskQueue& operator=(const CUserTaskQueue&) = delete;
  ~CUserTaskQueue();

  // Appends the item to the host's items; an idle host joins the tail of the waiting hosts.
  void Push(const RefCount<CHostBase>& host, const CFinalUserWorkItemPtr& item);

  // Takes the first item of the first waiting host and marks that host running; false when no
  // host waits. The caller runs the item and then calls ResetTaskRunningFlag for the host.
  bool PopForRun(RefCount<CHostBase>& host, CFinalUserWorkItemPtr& item);

  // Ends the host's running turn: back to the tail of the waiting hosts when it has items left,
  // idle otherwise.
  void ResetTaskRunningFlag(const RefCount<CHostBase>& host);

  // Items queued on the host (not counting one that runs).
  int GetItemCount(const CHostBase& host);
  // An item of the host is queued or runs.
  bool HasWork(const CHostBase& host);
  // The same, for a host that belongs to no queue (nothing else reaches its items).
  static bool HasWork_NOLOCK(const CHostBase& host);

 private:
  CSpinLock m_lock;
  CHostBase::HostList m_waitingHosts;
  CHostBase::HostList m_runningHosts;
  CHostBase::HostList m_freeNodes;  // emptied nodes kept for the next idle host
};

}  // namespace Net
