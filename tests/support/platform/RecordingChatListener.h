#pragma once

#include <string>
#include <vector>

#include "platform/ChatHelper.h"

namespace test_support {

// What the chat reported, one line each: "connected <result>", "entered <result>",
// "disconnected".
class RecordingChatListener : public IChatCallback {
 public:
  void OnConnectionResult(int result) override { log.push_back("connected " + std::to_string(result)); }
  void OnEnterChannelResult(int result) override { log.push_back("entered " + std::to_string(result)); }
  void OnDisconnected() override { log.push_back("disconnected"); }
  std::vector<std::string> log;
};

}  // namespace test_support
