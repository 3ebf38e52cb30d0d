/*
 * Hands the client to the host base and keeps it as owner.
 */
#include "net/client/LoopbackHost.h"

#include "net/client/NetClientImpl.h"

namespace Net {

CLoopbackHost_C::CLoopbackHost_C(CNetClientImpl* owner_) : CHostBase(owner_), owner(owner_) {}

}  // namespace Net
