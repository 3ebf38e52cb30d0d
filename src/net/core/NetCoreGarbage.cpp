/*
 * Retires hosts in two stages: GarbageHost records a host and notifies the owner, and a later
 * collector pass drops it from the maps once the user work queue holds nothing for it. The maps
 * hold counted references, so a garbaged host stays alive until that pass. Passes arrive as custom
 * value events. CanDeleteNow judges from the same maps, the socket counts and the referrer heart
 * whether the core may go. The maps are guarded by the main lock, which GarbageHost expects its
 * caller to hold.
 */
#include <cstdio>
#include <new>
#include <vector>

#include "net/core/NetCoreImpl.h"

namespace Net {

void CNetCoreImpl::GarbageHost(const RefCount<CHostBase>& host, ErrorType type,
                               ErrorType detailType, const ByteArray& lastReceived,
                               SocketErrorCode socketError) {
  // emplace reports false for a host already in the map, so the owner is notified once per
  // garbaging and the first reason given stands.
  if (!host || !m_garbagedHosts.emplace(host.get(), host).second) return;
  OnHostGarbaged(host, type, detailType, lastReceived, socketError);
}

void CNetCoreImpl::GarbageAllHosts() {
  CriticalSectionLock lock(GetCriticalSection(), true);
  // The owner's notice may change the maps: walk copies.
  std::vector<RefCount<CHostBase>> hosts;
  for (const auto& [address, host] : m_candidateHosts) hosts.push_back(host);
  for (const auto& [id, host] : m_authedHosts) hosts.push_back(host);
  // A host found in both maps is copied twice; on its second turn GarbageHost finds it recorded
  // and returns.
  for (const RefCount<CHostBase>& host : hosts) {
    GarbageHost(host, ErrorType::DisconnectFromLocal, ErrorType::TcpConnectFailure, ByteArray(), 0);
  }
}

void CNetCoreImpl::UngarbageHost(const RefCount<CHostBase>& host) {
  CriticalSectionLock lock(GetCriticalSection(), true);
  m_garbagedHosts.erase(host.get());
}

void CNetCoreImpl::Candidate_Remove(const RefCount<CHostBase>& host) {
  CriticalSectionLock lock(GetCriticalSection(), true);
  m_candidateHosts.erase(host.get());
}

void CNetCoreImpl::ClearGarbagedHostMap() {
  CriticalSectionLock lock(GetCriticalSection(), true);
  m_garbagedHosts.clear();
}

void CNetCoreImpl::DoGarbageCollect_Host() {
  CriticalSectionLock lock(GetCriticalSection(), true);
  std::vector<RefCount<CHostBase>> collectable;
  for (const auto& [address, host] : m_garbagedHosts) {
    // Asked of the queue under its lock: the threads that queue and run items do not hold the
    // main lock.
    if (!m_userTaskQueue.HasWork(*host)) collectable.push_back(host);
  }
  // Works from the copied list because erasing from m_garbagedHosts while iterating over it would
  // invalidate the iterator. The copies also keep each host alive until its last map entry is
  // gone.
  for (const RefCount<CHostBase>& host : collectable) {
    OnHostGarbageCollected(host);
    m_candidateHosts.erase(host.get());
    const HostID id = host->GetHostID();
    const auto authed = m_authedHosts.find(id);
    // Only this host's entry: a host that rejoined under the same HostID stays.
    if (id != HostID_None && authed != m_authedHosts.end() && authed->second == host) {
      m_authedHosts.erase(authed);
    }
    m_garbagedHosts.erase(host.get());
  }
}

void CNetCoreImpl::DoGarbageCollect() {
  CriticalSectionLock lock(GetCriticalSection(), true);
  // DoGarbageCollect_Host takes the lock again while it is held here, so the lock has to be
  // recursive.
  DoGarbageCollect_Host();
  DoGarbageCollect_Socket();
}

void CNetCoreImpl::ProcessCustomValueEvent(const ThreadPoolProcessParam&, CWorkResult*,
                                           CustomValueEvent event) {
  // Only std::bad_alloc is handled here; other exceptions pass on to the caller.
  try {
    if (event == kCustomValueEvent_GarbageCollect) {
      DoGarbageCollect();
    } else if (event == kCustomValueEvent_Tick) {
      Run_OnTick();
    }
  } catch (const std::bad_alloc& caught) {
    Exception exception(caught);
    BadAllocException(exception);
  }
}

bool CNetCoreImpl::CanDeleteNow() {
  CriticalSectionLock lock(GetCriticalSection(), true);
  // Sockets still queued for the collector count too: they are not collected yet.
  if (!m_authedHosts.empty() || !m_candidateHosts.empty() || !m_garbagedHosts.empty() ||
      GetGarbagedSocketCount_NOLOCK() != 0 || GetQueuedGarbageSocketCount() != 0 ||
      GetRecycleBinCount_NOLOCK() != 0) {
    return false;
  }
  // Empty maps are not enough: while a heart can still be obtained, the core must stay.
  CReferrerHeartPtr heart;
  TryGetReferrerHeart(heart);
  return !heart;
}

int CNetCoreImpl::GetGarbagedSocketsAndHostsCount_NOLOCK() {
  return GetGarbagedSocketCount_NOLOCK() + static_cast<int>(m_garbagedHosts.size());
}

void CNetCoreImpl::CanDeleteNow_DumpStatus() {
  CriticalSectionLock lock(GetCriticalSection(), true);
  std::printf("AMP count=%d\n", static_cast<int>(m_authedHosts.size()));
  std::printf("CH count=%d\n", static_cast<int>(m_candidateHosts.size()));
  std::printf("GH count=%d\n", static_cast<int>(m_garbagedHosts.size()));
  std::printf("GS count=%d\n", GetGarbagedSocketCount_NOLOCK());
  std::printf("R count=%d\n", GetRecycleBinCount_NOLOCK());
  DumpGarbagedSockets_NOLOCK();
}

}  // namespace Net
