#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/Message.h"
#include "net/runtime/Exception.h"

namespace message_test {

using Bytes = std::vector<uint8_t>;

// The whole content of a message.
inline Bytes ContentOf(const Net::CMessage& message) {
  const uint8_t* data = message.GetData();
  return Bytes(data, data + message.GetLength());
}

// A message with an internal buffer holding bytes, read position 0.
inline Net::CMessage MessageOf(const Bytes& bytes, bool simplePacketMode = false) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
  message.SetSimplePacketMode(simplePacketMode);
  return message;
}

inline Net::CMessage EmptyMessage(bool simplePacketMode = false) {
  return MessageOf({}, simplePacketMode);
}

// The text of the Net::Exception that action throws, or "(no exception)".
template <class Action>
std::string ThrownText(Action&& action) {
  try {
    action();
  } catch (const Net::Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

}  // namespace message_test
