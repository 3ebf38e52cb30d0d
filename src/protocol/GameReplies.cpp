/*
 * Finds a request's success and failure replies by building their names and searching the reply
 * interface one message at a time.
 */
#include "protocol/GameReplies.h"

#include <string>

namespace protocol {

const Net::RmiMessageDescriptor* FindMessage(const Net::RmiInterfaceDescriptor& interface,
                                             std::string_view name) {
  for (int i = 0; i < interface.count; ++i) {
    if (name == interface.messages[i].name) return &interface.messages[i];
  }
  return nullptr;
}

Replies RepliesOf(const Net::RmiMessageDescriptor& request,
                  const Net::RmiInterfaceDescriptor& replies) {
  const std::string_view name = request.name;
  if (name.substr(0, 3) != "RQ_") return {};
  // "RQ_StartPVEBattle" gives "RS_StartPVEBattle", then "RS_StartPVEBattleError"; the "Err" ending
  // is tried only when that one is not found.
  const std::string success = "RS_" + std::string(name.substr(3));
  Replies result;
  result.success = FindMessage(replies, success);
  result.failure = FindMessage(replies, success + "Error");
  if (result.failure == nullptr) result.failure = FindMessage(replies, success + "Err");
  return result;
}

}  // namespace protocol
