#pragma once

#include <cstdint>

#include "net/core/RmiHost.h"

// What the interface compiler knows of each interface and record, generated beside them, so
// that tests and tools can check the interfaces against their documentation. Types are given in
// the wire notation: uint8 ... int64, float32, bool, string, Guid, map<K, V>, a record's name,
// "text 64" for a fixed text field, "uint8[9]" for a fixed array and "4 × { uint8, int64 }"
// for an array of unnamed parts.
namespace Net {

struct RmiFieldDescriptor {
  const char* name;
  const char* type;
  const char* range;  // "min 1 max 4", "max 9", or empty; elements as "[1] max 3"
};

struct RmiMessageDescriptor {
  RmiID id;
  const char* name;
  const RmiFieldDescriptor* arguments;  // in wire order
  int argumentCount;
  bool secure;  // always sent with the AES session key
};

struct RmiInterfaceDescriptor {
  const char* name;
  RmiID firstId;
  int count;
  bool fromServer;  // taken only from the server, unrelayed, with every value in range
  const RmiMessageDescriptor* messages;  // in id order
};

struct RmiRecordDescriptor {
  const char* name;
  const RmiFieldDescriptor* fields;  // in wire order
  int fieldCount;
};

}  // namespace Net
