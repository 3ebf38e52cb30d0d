#pragma once

#include <unordered_set>
#include <vector>

#include "net/core/ReceivedMessage.h"
#include "net/core/RmiHost.h"
#include "net/RmiProxy.h"
#include "net/RmiStub.h"

namespace Net {

inline constexpr char AsyncCallbackMayOccurErrorText[] =
    "Already async callback may occur! server start or client connection should have not been "
    "done before here!";
inline constexpr char RmiInterfaceErrorText[] = "IRmiProxy or IRmiStub pointer is invalid.";
inline constexpr char BadRmiIDErrorText[] =
    "Wrong RMI ID is found. RMI ID should be >=1300 or <63000.";
inline constexpr char DuplicatedRmiIDErrorText[] =
    "Duplicated RMI ID is found. Review RMI ID declaration in .idl files.";

// Ids below this are refused by attach.
inline constexpr RmiID kLowestRmiID = 100;

// The proxies and stubs attached to a host and the RMI ids they hold. The host (the network
// core) owns one and forwards its IRmiHost attach and detach operations to it, passing itself
// and whether callbacks may already run. Refusals throw Net::Exception with the texts above; a
// refused attach changes nothing. The halves are not owned. No locking: attach and detach run on
// the user's thread before and around connect.
class CRmiRegistry {
 public:
  void AttachProxy(IRmiProxy* proxy, IRmiHost* host, bool asyncCallbackMayOccur);
  // Stubs may be attached at any time.
  void AttachStub(IRmiStub* stub, IRmiHost* host);
  // Detaching a half that is not attached changes nothing.
  void DetachProxy(IRmiProxy* proxy, bool asyncCallbackMayOccur);
  void DetachStub(IRmiStub* stub);
  // Detaches everything without checks.
  void CleanupEveryProxyAndStub();

  // In attach order.
  const std::vector<IRmiProxy*>& GetProxies() const { return proxies_; }
  const std::vector<IRmiStub*>& GetStubs() const { return stubs_; }
  const std::unordered_set<RmiID>& GetProxyRmiIds() const { return proxyRmiIds_; }
  const std::unordered_set<RmiID>& GetStubRmiIds() const { return stubRmiIds_; }

  // Offers a received call to every stub in attach order, each time from the read position it
  // had on entry, through offer(stub), which runs the stub (the host wraps ProcessReceivedMessage
  // in its own accounting and guards). True when any stub took the call; the read position is
  // then wherever the last stub that took it left it, else back where it was.
  template <class Offer>
  bool OfferToStubs(CReceivedMessage& received, Offer&& offer) const {
    const int startOffset = received.message.GetReadOffset();
    bool taken = false;
    int endOffset = startOffset;
    // By index: a handler may attach a stub meanwhile, which can move the list.
    for (size_t i = 0; i < stubs_.size(); ++i) {
      IRmiStub* stub = stubs_[i];
      received.message.SetReadOffset(startOffset);
      if (offer(stub)) {
        taken = true;
        endOffset = received.message.GetReadOffset();
      }
    }
    received.message.SetReadOffset(endOffset);
    return taken;
  }

 private:
  std::vector<IRmiProxy*> proxies_;
  std::vector<IRmiStub*> stubs_;
  std::unordered_set<RmiID> proxyRmiIds_;
  std::unordered_set<RmiID> stubRmiIds_;
};

}  // namespace Net
