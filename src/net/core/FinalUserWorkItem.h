#pragma once

#include <cstdint>
#include <functional>

#include "net/core/LocalEvent.h"
#include "net/Message.h"
#include "net/core/ReceivedMessage.h"
#include "net/HostId.h"
#include "net/runtime/RefCount.h"
#include "net/runtime/ThreadReferrer.h"

namespace Net {

enum class FinalUserWorkItemType : int32_t {
  LocalEvent = 0,
  Rmi = 1,
  UserMessage = 2,
  Hla = 3,
  UserFunction = 4,
  None = 5,  // a message whose first byte names none of the kinds above
};

// One piece of work for the thread that runs user callbacks, queued on the host it concerns and
// shared by RefCount. While queued it holds the core's referrer heart, so the core outlives it.
class CFinalUserWorkItem {
 public:
  // A received message (kinds Rmi, UserMessage, Hla) whose content starts after its type byte.
  CFinalUserWorkItem(FinalUserWorkItemType type, const CReceivedMessage& message);
  // A copy of the event, its byte arrays included, so the producer may reuse its own.
  explicit CFinalUserWorkItem(const LocalEvent& event);
  // A user function queued for the host.
  CFinalUserWorkItem(std::function<void()> function, HostID host);

  FinalUserWorkItemType type;
  CReceivedMessage unsafeMessage;  // kinds 1 to 3; for a user function only its remoteHostId
  RefCount<LocalEvent> event;      // kind 0
  std::function<void()> function;  // kind 4
  CReferrerHeartPtr referrerHeart;
};

using CFinalUserWorkItemPtr = RefCount<CFinalUserWorkItem>;

// The item kind named by the first content byte of the message, whatever its read position:
// Rmi, UserMessage or Hla for 1, 2 or 3, None for anything else or an empty message.
FinalUserWorkItemType GetWorkTypeFromMessageHeader(const CMessage& message);

}  // namespace Net
