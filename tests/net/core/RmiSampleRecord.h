#pragma once

#include <cstdint>

#include "net/Message.h"

// A record of the kind the game's interfaces carry: a fixed-layout structure whose wire
// functions are written by hand beside it, in its own (here the global) namespace.
struct _sSampleRecord {
  int32_t level = 0;
  uint16_t kind = 0;
  uint8_t flags[2] = {};
};

inline Net::CMessage& operator<<(Net::CMessage& message, const _sSampleRecord& record) {
  return message << record.level << record.kind << record.flags[0] << record.flags[1];
}

inline bool Read(Net::CMessage& message, _sSampleRecord& record) {
  _sSampleRecord read;
  if (!message.Read(read.level) || !message.Read(read.kind) || !message.Read(read.flags[0]) ||
      !message.Read(read.flags[1])) {
    return false;
  }
  record = read;
  return true;
}

inline bool operator==(const _sSampleRecord& a, const _sSampleRecord& b) {
  return a.level == b.level && a.kind == b.kind && a.flags[0] == b.flags[0] &&
         a.flags[1] == b.flags[1];
}
