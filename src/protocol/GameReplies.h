#pragma once

#include <string_view>

#include "net/RmiDescriptor.h"

namespace protocol {

// The replies of one request by the naming rule: success "RS_" and the request's name without
// "RQ_", failure the success name followed by "Error" (three replies end in "Err"); null where
// the reply interface has no such message.
struct Replies {
  const Net::RmiMessageDescriptor* success = nullptr;
  const Net::RmiMessageDescriptor* failure = nullptr;
};

Replies RepliesOf(const Net::RmiMessageDescriptor& request,
                  const Net::RmiInterfaceDescriptor& replies);

// The message of that name, or null.
const Net::RmiMessageDescriptor* FindMessage(const Net::RmiInterfaceDescriptor& interface,
                                             std::string_view name);

}  // namespace protocol
