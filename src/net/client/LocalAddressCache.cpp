/*
 * Keeps one list of local address texts for the process behind one mutex. Refresh replaces it from
 * the source when due, and readers work on copies. Until the first refresh the list is empty, so
 * no address counts as available.
 */
#include "net/client/LocalAddressCache.h"

#include <mutex>

#include "net/transport/NetUtil.h"

namespace Net {
namespace {

std::vector<std::string> SystemAddresses() {
  std::vector<std::string> addresses;
  CNetUtil::GetLocalIPAddresses(addresses);
  return addresses;
}

struct Cache {
  std::mutex mutex;
  CLocalAddressCache::Source source = SystemAddresses;
  std::vector<std::string> addresses;
  int64_t nextRefreshMs = 0;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

void CLocalAddressCache::Refresh(int64_t nowMs) {
  Cache& cache = TheCache();
  Source source;
  {
    std::lock_guard<std::mutex> hold(cache.mutex);
    if (nowMs < cache.nextRefreshMs) return;
    // Set before the listing, so callers within the interval skip it: a refresh at 5000 sets 6000,
    // and one at 5999 returns.
    cache.nextRefreshMs = nowMs + kRefreshIntervalMs;
    source = cache.source;
  }
  // Called unlocked, so a slow source does not block readers.
  std::vector<std::string> addresses = source();
  std::lock_guard<std::mutex> hold(cache.mutex);
  cache.addresses = std::move(addresses);
}

std::vector<std::string> CLocalAddressCache::Snapshot() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> hold(cache.mutex);
  return cache.addresses;
}

bool CLocalAddressCache::IsNetworkAddressAvailable() {
  for (const std::string& address : Snapshot()) {
    if (CNetUtil::IsAddressPhysical(address)) return true;
  }
  return false;
}

void CLocalAddressCache::SetSource(Source source) {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> hold(cache.mutex);
  cache.source = source ? std::move(source) : Source(SystemAddresses);
  cache.nextRefreshMs = 0;
}

}  // namespace Net
