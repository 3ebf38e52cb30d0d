/*
 * Serves hosts in rotation by moving one list node per host between a waiting, a running and a
 * free list, in step with the host's taskState. Push makes an idle host wait, PopForRun takes one
 * item and makes the host run, and ResetTaskRunningFlag must follow to let it wait again or go
 * idle. If A holds two items and B one, the order is A, B, A.
 */
#include "net/core/UserTaskQueue.h"

#include <iterator>

namespace Net {

CUserTaskQueue::~CUserTaskQueue() {
  CSpinLockGuard guard(m_lock);
  m_waitingHosts.clear();
  m_runningHosts.clear();
  m_freeNodes.clear();
}

void CUserTaskQueue::Push(const RefCount<CHostBase>& host, const CFinalUserWorkItemPtr& item) {
  CSpinLockGuard guard(m_lock);
  // The item first: when queuing it runs out of memory, the host's state is unchanged.
  host->userWorkItems.push_back(item);
  // A waiting host is in the list already, and a running one is put back by ResetTaskRunningFlag;
  // a second node would let two of its items run at once.
  if (host->taskState != UserTaskState::Idle) return;
  if (m_freeNodes.empty()) {
    try {
      m_waitingHosts.push_back(host);
    } catch (...) {
      // Otherwise the host would stay idle with an item queued.
      host->userWorkItems.pop_back();
      throw;
    }
  } else {
    m_waitingHosts.splice(m_waitingHosts.end(), m_freeNodes, m_freeNodes.begin());
    m_waitingHosts.back() = host;
  }
  host->taskState = UserTaskState::Waiting;
}

bool CUserTaskQueue::PopForRun(RefCount<CHostBase>& host, CFinalUserWorkItemPtr& item) {
  CSpinLockGuard guard(m_lock);
  while (!m_waitingHosts.empty()) {
    CHostBase& first = *m_waitingHosts.front();
    if (first.userWorkItems.empty()) {
      // Nothing left to run (its items were dropped meanwhile): the host goes idle.
      first.taskState = UserTaskState::Idle;
      // The state is written before this, since resetting the node may drop the last reference to
      // the host.
      m_freeNodes.splice(m_freeNodes.end(), m_waitingHosts, m_waitingHosts.begin());
      m_freeNodes.back().reset();
      continue;
    }
    item = std::move(first.userWorkItems.front());
    first.userWorkItems.pop_front();
    m_runningHosts.splice(m_runningHosts.end(), m_waitingHosts, m_waitingHosts.begin());
    // Splicing keeps list iterators valid, so the end of the turn can unlink this node without a
    // search.
    first.runningListPosition = std::prev(m_runningHosts.end());
    first.taskState = UserTaskState::Running;
    host = *first.runningListPosition;
    return true;
  }
  return false;
}

void CUserTaskQueue::ResetTaskRunningFlag(const RefCount<CHostBase>& host) {
  CSpinLockGuard guard(m_lock);
  // runningListPosition is meaningful only while the host runs, so a repeated call must stop here.
  if (host->taskState != UserTaskState::Running) return;
  const CHostBase::HostList::iterator position = host->runningListPosition;
  host->runningListPosition = {};
  if (host->userWorkItems.empty()) {
    host->taskState = UserTaskState::Idle;
    m_freeNodes.splice(m_freeNodes.end(), m_runningHosts, position);
    m_freeNodes.back().reset();  // the caller still holds the host
  } else {
    host->taskState = UserTaskState::Waiting;
    m_waitingHosts.splice(m_waitingHosts.end(), m_runningHosts, position);
  }
}

int CUserTaskQueue::GetItemCount(const CHostBase& host) {
  CSpinLockGuard guard(m_lock);
  return static_cast<int>(host.userWorkItems.size());
}

bool CUserTaskQueue::HasWork(const CHostBase& host) {
  CSpinLockGuard guard(m_lock);
  return HasWork_NOLOCK(host);
}

bool CUserTaskQueue::HasWork_NOLOCK(const CHostBase& host) {
  return host.taskState != UserTaskState::Idle || !host.userWorkItems.empty();
}

}  // namespace Net
