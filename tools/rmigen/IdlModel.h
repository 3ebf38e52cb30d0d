#pragma once

#include <string>
#include <vector>

namespace rmigen {

// One argument type of an interface description.
struct IdlType {
  enum class Kind {
    Scalar,         // fixed-width value written as its own little-endian bytes
    Text,           // UTF-8 in memory, UTF-16LE on the wire
    WideText,       // UTF-32 in memory, UTF-16LE on the wire
    Bytes,          // Net::ByteArray
    Guid,           // 16 raw bytes
    AddrPort,       // 16 address bytes and a port
    NamedAddrPort,  // host text and a port
    Record,         // a game record with hand-written wire functions
    Map,            // Net::CFastMap<key, value>
    Array,          // std::vector<element>
  };

  Kind kind = Kind::Scalar;
  std::string name;            // as written in the description ("uint16", "_sDBUnitInfo")
  std::string cppType;         // the C++ spelling, fully qualified
  std::vector<IdlType> parts;  // map: key and value; array: element

  bool IsContainer() const { return kind == Kind::Map || kind == Kind::Array; }
};

struct IdlParam {
  IdlType type;
  std::string name;
};

struct IdlMessage {
  std::string name;
  std::vector<IdlParam> params;
  int line = 0;
};

struct IdlInterface {
  std::vector<std::string> includes;    // headers the generated code includes, in order
  std::vector<std::string> namespaces;  // enclosing namespaces, outermost first
  std::string name;                     // the innermost namespace: the interface's own
  int firstId = 0;
  bool nameless = false;  // every call name is the empty text
  std::vector<IdlMessage> messages;
};

}  // namespace rmigen
