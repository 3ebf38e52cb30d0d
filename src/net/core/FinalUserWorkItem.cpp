/*
 * Builds the work items that carry messages, events and user functions to the callback thread, and
 * picks an item's kind from a message's first byte. Each constructor fills the members its kind
 * uses and leaves the others at their defaults.
 */
#include "net/core/FinalUserWorkItem.h"

#include <utility>

#include "net/core/MessageType.h"

namespace Net {

CFinalUserWorkItem::CFinalUserWorkItem(FinalUserWorkItemType itemType,
                                       const CReceivedMessage& message)
    : type(itemType), unsafeMessage(message) {}

CFinalUserWorkItem::CFinalUserWorkItem(const LocalEvent& source)
    : type(FinalUserWorkItemType::LocalEvent), event(std::make_shared<LocalEvent>(source)) {
  if (!source.replyBytes.IsNull()) {
    // The copied handle is dropped first, so that the bytes go into a new array and not into one
    // the source may still use.
    event->replyBytes = ByteArrayPtr();
    event->replyBytes.UseInternalBuffer();
    *event->replyBytes = *source.replyBytes;
  }
}

CFinalUserWorkItem::CFinalUserWorkItem(std::function<void()> userFunction, HostID host)
    : type(FinalUserWorkItemType::UserFunction), function(std::move(userFunction)) {
  unsafeMessage.remoteHostId = host;
}

FinalUserWorkItemType GetWorkTypeFromMessageHeader(const CMessage& message) {
  // Both tests come before the byte is read: GetLength throws without a buffer, and an empty
  // message has no byte 0.
  if (!message.HasBuffer() || message.GetLength() < 1) return FinalUserWorkItemType::None;
  switch (static_cast<MessageType>(message.GetData()[0])) {
    case MessageType::Rmi:
      return FinalUserWorkItemType::Rmi;
    case MessageType::UserMessage:
      return FinalUserWorkItemType::UserMessage;
    case MessageType::Hla:
      return FinalUserWorkItemType::Hla;
    // Type byte 47, a compressed message, ends here too.
    default:
      return FinalUserWorkItemType::None;
  }
}

}  // namespace Net
