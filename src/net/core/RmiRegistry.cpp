/*
 * Records which proxies and stubs are attached and which ids they hold, and points each half's
 * core at its host. AddHalf and RemoveHalf serve both kinds, but the id sets are separate, so a
 * proxy and a stub may hold the same id.
 */
#include "net/core/RmiRegistry.h"

#include <algorithm>

#include "net/runtime/Exception.h"

namespace Net {
namespace {

// Lists the half and adds its ids, checking every id before anything changes, so that a refused
// attach (or a failed allocation) leaves the registry as it was.
template <class Half>
void AddHalf(Half* half, IRmiHost* host, std::vector<Half*>& halves,
             std::unordered_set<RmiID>& ids) {
  if (half == nullptr) ThrowException(RmiInterfaceErrorText);
  const RmiID* list = half->GetRmiIDList();
  const int count = half->GetRmiIDListCount();
  if (count > 0 && list == nullptr) ThrowException(RmiInterfaceErrorText);
  std::unordered_set<RmiID> merged = ids;
  for (int i = 0; i < count; ++i) {
    if (list[i] < kLowestRmiID) ThrowException(BadRmiIDErrorText);
    // Catches an id held by an earlier half as well as one repeated in this list: 2001, 2002, 2002
    // throws at the third.
    if (!merged.insert(list[i]).second) ThrowException(DuplicatedRmiIDErrorText);
  }
  // The push may fail to allocate, so it comes before the swap and the assignment, which do not
  // allocate.
  halves.push_back(half);
  ids.swap(merged);
  half->core = host;
}

template <class Half>
void RemoveHalf(Half* half, std::vector<Half*>& halves, std::unordered_set<RmiID>& ids) {
  const auto found = std::find(halves.begin(), halves.end(), half);
  // A null half ends here too, since AddHalf never lists one.
  if (found == halves.end()) return;
  // The half must still report the ids it was attached with, or the set no longer matches the
  // halves.
  const RmiID* list = half->GetRmiIDList();
  for (int i = 0; i < half->GetRmiIDListCount(); ++i) ids.erase(list[i]);
  halves.erase(found);
  half->core = nullptr;
}

}  // namespace

void CRmiRegistry::AttachProxy(IRmiProxy* proxy, IRmiHost* host, bool asyncCallbackMayOccur) {
  if (asyncCallbackMayOccur) ThrowException(AsyncCallbackMayOccurErrorText);
  AddHalf(proxy, host, proxies_, proxyRmiIds_);
}

void CRmiRegistry::AttachStub(IRmiStub* stub, IRmiHost* host) {
  AddHalf(stub, host, stubs_, stubRmiIds_);
}

void CRmiRegistry::DetachProxy(IRmiProxy* proxy, bool asyncCallbackMayOccur) {
  if (asyncCallbackMayOccur) ThrowException(AsyncCallbackMayOccurErrorText);
  RemoveHalf(proxy, proxies_, proxyRmiIds_);
}

void CRmiRegistry::DetachStub(IRmiStub* stub) { RemoveHalf(stub, stubs_, stubRmiIds_); }

void CRmiRegistry::CleanupEveryProxyAndStub() {
  for (IRmiProxy* proxy : proxies_) proxy->core = nullptr;
  for (IRmiStub* stub : stubs_) stub->core = nullptr;
  proxies_.clear();
  stubs_.clear();
  proxyRmiIds_.clear();
  stubRmiIds_.clear();
}

}  // namespace Net
