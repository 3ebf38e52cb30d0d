#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rmigen {

// One argument or field type of a description.
struct IdlType {
  enum class Kind {
    Scalar,         // fixed-width value written as its own little-endian bytes
    Text,           // UTF-8 in memory, UTF-16LE on the wire
    WideText,       // UTF-32 in memory, UTF-16LE on the wire
    Bytes,          // Net::ByteArray
    Guid,           // 16 raw bytes
    AddrPort,       // 16 address bytes and a port
    NamedAddrPort,  // host text and a port
    Record,         // a record: declared with its fields here, or with hand-written wire functions
    Map,            // Net::CFastMap<key, value>
    Array,          // std::vector<element>
  };

  Kind kind = Kind::Scalar;
  std::string name;            // as written in the description ("uint16", "_sDBUnitInfo")
  std::string cppType;         // the C++ spelling of an argument, fully qualified
  std::vector<IdlType> parts;  // map: key and value; array: element

  bool IsContainer() const { return kind == Kind::Map || kind == Kind::Array; }
};

// Accepted values of a received reply value; a call holding another is refused.
struct IdlRange {
  std::optional<long long> min;
  std::optional<long long> max;
  bool Any() const { return min || max; }
};

struct IdlParam {
  IdlType type;
  std::string name;
  IdlRange range;
};

struct IdlMessage {
  std::string name;
  std::vector<IdlParam> params;
  bool secure = false;  // always sent with the AES session key, never in clear
  // A received call must also pass Check_<name>(arguments…), written by hand, for what ranges
  // cannot say (values that depend on each other, keys, masks).
  bool checked = false;
  int line = 0;
};

// One member of a record's C struct, in declared order.
struct IdlField {
  enum class Kind {
    Value,   // a scalar or a nested record, or a fixed array of them
    Text,    // a zero-terminated UTF-8 text in a char array of textSize bytes
    Unsent,  // a member that never travels (padding, a local value)
  };
  Kind kind = Kind::Value;
  std::string name;
  IdlType type;             // Value: a scalar or record type
  std::vector<int> extents; // Value: fixed array extents, outermost first
  int textSize = 0;         // Text
  IdlRange range;           // Value: applies to every element
  int line = 0;
};

// One entry of a record's wire order: a whole member, or one element of its outermost extent.
struct IdlWireItem {
  int field = 0;   // index into IdlRecord::fields
  int index = -1;  // element of the outermost extent, -1 for the whole member
};

// The range of one element of a member's outermost extent, on top of the member's own.
struct IdlElementRange {
  int field = 0;
  int index = 0;
  std::string part;  // a member of the element, when it is a record; empty for the element
  IdlRange range;
};

struct IdlRecord {
  std::string name;     // as written ("_sDBUnitInfo", "records::UserProfile")
  std::string cppType;  // fully qualified
  // Declared with `struct`: a part of other records only, whose wire functions stay inside the
  // generated source and whose fields appear in place in descriptors.
  bool part = false;
  bool handWritten = false;  // `record R` without fields: its wire functions are written by hand
  std::vector<IdlField> fields;
  std::vector<IdlWireItem> wire;  // the wire order
  std::vector<IdlElementRange> elementRanges;
  bool checked = false;           // it or a record inside it has a range
  bool own = false;               // defined in this file, not imported
  int line = 0;
};

struct IdlInterface {
  std::vector<std::string> includes;    // headers the generated code includes, in order
  std::vector<IdlRecord> records;       // every record known to this file, in order
  bool hasInterface = false;            // false: a file of records only
  std::vector<std::string> namespaces;  // enclosing namespaces, outermost first
  std::string name;                     // the innermost namespace: the interface's own
  int firstId = 0;
  bool nameless = false;    // every call name is the empty text
  bool fromServer = false;  // calls are taken only from the server, unrelayed, values checked
  bool nothrow = false;     // a call whose arguments cannot be written returns false
  std::vector<IdlMessage> messages;

  const IdlRecord* FindRecord(const std::string& name) const {
    for (const IdlRecord& record : records) {
      if (record.name == name) return &record;
    }
    return nullptr;
  }
};

}  // namespace rmigen
