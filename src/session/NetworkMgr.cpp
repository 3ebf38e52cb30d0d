/*
 * Turns a refused reply into a failure of the request it answers, found by name in the descriptor
 * tables.
 */
#include "session/NetworkMgr.h"

#include <string>

#include "protocol/C2AS.h"
#include "protocol/C2GS.h"
#include "protocol/GameReplies.h"

void CNetworkMgr::OnReplyRefused(Net::RmiID reply) {
  UnLock();
  Net::RmiID failure = reply;
  for (const Net::RmiInterfaceDescriptor* replies : {&GS2C::g_Descriptor, &AS2C::g_Descriptor}) {
    for (int i = 0; i < replies->count; ++i) {
      if (replies->messages[i].id != reply) continue;
      // Reply and request names differ in their first three characters: RS_LogInGS gives
      // RQ_LogInGS.
      const std::string request = "RQ_" + std::string(replies->messages[i].name).substr(3);
      for (const Net::RmiInterfaceDescriptor* requests : {&C2GS::g_Descriptor, &C2AS::g_Descriptor}) {
        if (const Net::RmiMessageDescriptor* found = protocol::FindMessage(*requests, request)) {
          if (const Net::RmiMessageDescriptor* onFailure = protocol::RepliesOf(*found, *replies).failure) {
            failure = onFailure->id;
          }
        }
      }
    }
  }
  // When no failure reply was found, the refused id itself is tried, and the common error handling
  // takes what is not dispatched.
  if (!DispatchFailure(failure, kRefusedReplyCode)) CatchCommonProtocolError(kRefusedReplyCode);
}
