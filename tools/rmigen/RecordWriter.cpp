/*
 * Turns the records of a parsed description into C++ source text: declarations for the generated
 * header, and wire functions, range checks and descriptor tables for the generated source. The
 * writer class walks the record list several times, because the emitted functions call each other
 * and need layout checks, helpers and forward declarations ahead of them. For each record it
 * generates itself it computes a fixed wire size, which decides between code that packs one buffer
 * and code that streams field by field. Reading and writing code come from the same walk over the
 * wire items, so their field order can't drift apart. The free functions at the end drive the
 * writer and supply matching notation and range checks for single parameters.
 */
#include "RecordWriter.h"

#include <sstream>

namespace rmigen {
namespace {

// The Parts' wire notation of a scalar type.
std::string Notation(const std::string& scalar) {
  // Only the two floating types are renamed; names such as int32 or bool pass through unchanged.
  if (scalar == "float") return "float32";
  if (scalar == "double") return "float64";
  return scalar;
}

// "[n]", built by appending (gcc 12 misjudges a chain of + on a temporary).
std::string Bracketed(long long n) {
  std::string out(1, '[');
  out += std::to_string(n);
  out += ']';
  return out;
}

// Array suffix of a member starting at extent `from`, which callers set to 1 when an index has
// already used up the first extent. Extents {4, 3} give "[4][3]" from 0 and "[3]" from 1; past the
// last extent the result is empty, which denotes a plain value.
std::string Extents(const std::vector<int>& extents, size_t from) {
  std::string out;
  for (size_t i = from; i < extents.size(); ++i) {
    out += '[';
    out += std::to_string(extents[i]);
    out += ']';
  }
  return out;
}

// A C++ identifier for a record's name ("records::UserProfile" -> "records_UserProfile").
std::string Mangled(const std::string& name) {
  // A run of colons becomes a single underscore, and leading colons vanish because `out` is still
  // empty, so "::a::B" gives "a_B".
  std::string out;
  for (char c : name) {
    if (c != ':') {
      out += c;
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  return out;
}

// A C++ condition over the expression `value`, compared as signed 64-bit so that the bounds mean
// the same for each integer type. With both bounds set the expression appears twice in the result,
// so it must have no side effects. Bounds 1 and 5 on x give "static_cast<long long>(x) >= 1 &&
// static_cast<long long>(x) <= 5". Without bounds the result is empty, which can't stand inside
// the emitted "if (!(...))".
std::string RangeCondition(const std::string& value, const IdlRange& range) {
  std::string out;
  if (range.min) out += "static_cast<long long>(" + value + ") >= " + std::to_string(*range.min);
  if (range.max) {
    out += std::string(out.empty() ? "" : " && ") + "static_cast<long long>(" + value +
           ") <= " + std::to_string(*range.max);
  }
  return out;
}

// The same bounds for human readers: "min 1 max 5", only the half that is set, or an empty string
// when there is neither.
std::string RangeText(const IdlRange& range) {
  std::string out;
  if (range.min) out += "min " + std::to_string(*range.min);
  if (range.max) out += std::string(out.empty() ? "" : " ") + "max " + std::to_string(*range.max);
  return out;
}

// One line of a descriptor table. The three strings end up between quotes in the generated source
// exactly as they stand here.
struct Row {
  std::string name;
  std::string notation;
  std::string range;
};

// Holds the description and the two output streams by reference, so all three must outlive the
// writer; the stem is copied. The declarations go only to the header stream and the definitions
// only to the source stream.
class Writer {
 public:
  Writer(const IdlInterface& idl, std::ostringstream& h, std::ostringstream& cpp,
         const std::string& stem)
      : idl_(idl), h_(h), cpp_(cpp), stem_(stem) {}

  void WriteDeclarations() {
    // Delays the banner until a record qualifies, so a description without public records of its
    // own adds nothing to the header. Imported records and parts are passed over; hand-written
    // ones are declared here although their bodies are not generated.
    bool any = false;
    for (const IdlRecord& record : idl_.records) {
      if (!record.own || record.part) continue;
      if (!any) {
        h_ << "\n// Wire forms of the records: every field in wire order; texts cut at the last whole\n"
           << "// character that fits and terminated; Read is false when the message ends inside\n"
           << "// the record. InRange is false when a value lies outside its declared range.\n";
        any = true;
      }
      h_ << "::Net::CMessage& operator<<(::Net::CMessage& message, const " << record.cppType
         << "& record);\n"
         << "bool Read(::Net::CMessage& message, " << record.cppType << "& record);\n"
         << "bool InRange(const " << record.cppType << "& record);\n";
    }
    if (!any) return;
    h_ << "\nnamespace " << stem_ << " {\n\n"
       << "// Every record of this description with its fields in wire order.\n"
       << "extern const ::Net::RmiRecordDescriptor g_RecordList[];\n"
       << "extern const int g_RecordCount;\n\n}  // namespace " << stem_ << "\n";
  }

  // The emission order matters: the helpers and forward declarations must precede the record
  // functions that call them, and the public functions come after the unnamed namespace closes
  // because other sources link to them. Parts count as work here too, since records that contain
  // them call their functions.
  void WriteDefinitions() {
    bool any = false;
    for (const IdlRecord& record : idl_.records) any = any || (record.own && !record.handWritten);
    if (!any) return;
    cpp_ << "\nnamespace {\n\n";
    for (const IdlRecord& record : idl_.records) {
      if (record.own && !record.handWritten) WriteLayoutChecks(record);
    }
    // These templates carry scalars, while records get plain overloads of the same names, which
    // overload resolution prefers. TakeText cuts by looking at the first byte dropped: while that
    // is a UTF-8 continuation byte, the cut would split a character, so it moves back. With size 4
    // and the bytes 'a' 'b' C3 A9, length starts at 3, sees A9, drops to 2, sees C3 and stops,
    // keeping "ab". As length is at most size - 1, the final memset always writes a terminator,
    // and it also clears old content behind the text.
    cpp_ << "template <::Net::MessagePod T>\nvoid Put(::Net::CMessage& message, T value) {\n"
         << "  message << value;\n}\n"
         << "template <::Net::MessagePod T>\nbool Take(::Net::CMessage& message, T& value) {\n"
         << "  return message.Read(value);\n}\n\n"
         << "// A text field travels up to its terminator or its end. A received text longer than\n"
         << "// the field keeps the whole characters that fit before the terminator.\n"
         << "void PutText(::Net::CMessage& message, const char* field, size_t size) {\n"
         << "  message.WriteStringA(std::string_view(field, ::strnlen(field, size)));\n}\n"
         << "bool TakeText(::Net::CMessage& message, char* field, size_t size) {\n"
         << "  thread_local std::string text;\n"
         << "  if (!message.ReadStringA(text)) return false;\n"
         << "  size_t length = text.size();\n"
         << "  if (length > size - 1) {\n"
         << "    length = size - 1;\n"
         << "    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) "
            "--length;\n"
         << "  }\n"
         << "  std::memcpy(field, text.data(), length);\n"
         << "  std::memset(field + length, 0, size - length);\n"
         << "  return true;\n}\n\n";
    // The bool overloads win over the templates and fix the wire form to one byte, 0 or 1. On
    // reading, any nonzero byte becomes true; copying such a byte straight into a bool could leave
    // it with an invalid representation.
    cpp_ << "// Records of a fixed wire size travel through one buffer: packed, then written at once.\n"
         << "template <::Net::MessagePod T>\nvoid Pack(std::uint8_t*& at, T value) {\n"
         << "  std::memcpy(at, &value, sizeof value);\n  at += sizeof value;\n}\n"
         << "[[maybe_unused]] void Pack(std::uint8_t*& at, bool value) { *at++ = value ? 1 : 0; }\n"
         << "template <::Net::MessagePod T>\nvoid Unpack(const std::uint8_t*& at, T& value) {\n"
         << "  std::memcpy(&value, at, sizeof value);\n  at += sizeof value;\n}\n"
         << "[[maybe_unused]] void Unpack(const std::uint8_t*& at, bool& value) { value = *at++ != 0; }\n\n";
    // Declared ahead because a packed record may contain another whose body is emitted later. The
    // condition must match the one in WriteFunctions, which gives Pack and Unpack bodies only to
    // records with a nonzero wire size.
    for (const IdlRecord& record : idl_.records) {
      if (record.own && !record.handWritten && WireSize(record) > 0) {
        cpp_ << "[[maybe_unused]] void Pack(std::uint8_t*& at, const " << record.cppType
             << "& record);\n"
             << "[[maybe_unused]] void Unpack(const std::uint8_t*& at, " << record.cppType
             << "& record);\n";
      }
    }
    // Gives each known record the same three local names, so the generated bodies can call Put,
    // Take and Valid without caring where a nested record comes from. A hand-written record has no
    // generated range check, so its Valid accepts everything.
    for (const IdlRecord& record : idl_.records) {
      if (record.own && !record.handWritten) {
        cpp_ << "[[maybe_unused]] void Put(::Net::CMessage& message, const " << record.cppType
             << "& record);\n"
             << "[[maybe_unused]] bool Take(::Net::CMessage& message, " << record.cppType
             << "& record);\n"
             << "[[maybe_unused]] bool Valid(const " << record.cppType << "& record);\n";
      } else {
        // Imported and hand-written records: their public functions.
        cpp_ << "[[maybe_unused]] void Put(::Net::CMessage& message, const " << record.cppType
             << "& record) { message << record; }\n"
             << "[[maybe_unused]] bool Take(::Net::CMessage& message, " << record.cppType
             << "& record) { return Read(message, record); }\n"
             << "[[maybe_unused]] bool Valid(const " << record.cppType << "& record) { return "
             << (record.handWritten ? "(void)record, true" : "InRange(record)") << "; }\n";
      }
    }
    for (const IdlRecord& record : idl_.records) {
      if (record.own && !record.handWritten) WriteFunctions(record);
    }
    cpp_ << "}  // namespace\n";
    // Thin public entry points over the local functions. Parts get none, matching the header, and
    // hand-written records are left out because a second definition would clash with their own.
    for (const IdlRecord& record : idl_.records) {
      if (!record.own || record.part || record.handWritten) continue;
      cpp_ << "\n::Net::CMessage& operator<<(::Net::CMessage& message, const " << record.cppType
           << "& record) {\n  Put(message, record);\n  return message;\n}\n"
           << "bool Read(::Net::CMessage& message, " << record.cppType
           << "& record) { return Take(message, record); }\n"
           << "bool InRange(const " << record.cppType << "& record) { return Valid(record); }\n";
    }
    WriteDescriptors();
  }

 private:
  // The build fails when the C struct and the declaration part ways: every declared member
  // exists with the declared type, in the declared order, and together they fill the struct.
  void WriteLayoutChecks(const IdlRecord& record) {
    const std::string& type = record.cppType;
    cpp_ << "static_assert(std::is_standard_layout_v<" << type
         << "> && std::is_trivially_copyable_v<" << type
         << "> && std::has_unique_object_representations_v<" << type << ">,\n"
         << "              \"" << record.name
         << " must be a plain struct without implicit padding\");\n";
    // Collects the sum of all member sizes. For members a and b the last assertion reads
    // sizeof(T::a) + sizeof(T::b) == sizeof(T), so a struct member missing from the description
    // leaves the sum short and stops the build.
    std::string sizes;
    for (size_t i = 0; i < record.fields.size(); ++i) {
      const IdlField& field = record.fields[i];
      const std::string member = type + "::" + field.name;
      // Unsent members get no type comparison, but they still take part in the order checks and in
      // the size sum.
      if (field.kind != IdlField::Kind::Unsent) {
        const std::string cppType = field.kind == IdlField::Kind::Text
                                        ? "char[" + std::to_string(field.textSize) + "]"
                                        : field.type.cppType + Extents(field.extents, 0);
        cpp_ << "static_assert(std::is_same_v<decltype(" << member << "), " << cppType
             << ">,\n              \"" << record.name << "::" << field.name << " is not "
             << DeclaredType(field) << " in its C struct\");\n";
      }
      // Each member is compared with its predecessor only; the chain of these checks fixes the
      // whole order.
      if (i > 0) {
        cpp_ << "static_assert(offsetof(" << type << ", " << record.fields[i - 1].name
             << ") < offsetof(" << type << ", " << field.name << "),\n              \""
             << record.name << "::" << field.name << " is not declared after "
             << record.fields[i - 1].name << " in its C struct\");\n";
      }
      sizes += (i ? " + sizeof(" : "sizeof(") + member + ")";
    }
    cpp_ << "static_assert(" << sizes << " == sizeof(" << type << "),\n              \""
         << record.name << " has members that are neither sent nor declared unsent\");\n\n";
  }

  static std::string DeclaredType(const IdlField& field) {
    if (field.kind == IdlField::Kind::Text) return "text[" + std::to_string(field.textSize) + "]";
    return field.type.name + Extents(field.extents, 0);
  }

  // Dereferences the lookup directly, so the type must be of kind Record and its name known to the
  // description. Callers test the kind first.
  const IdlRecord& RecordOf(const IdlType& type) const { return *idl_.FindRecord(type.name); }

  // Loops over the elements of a member from extent `from` on; body gets the element's name.
  template <class Body>
  void Elements(const std::string& value, const std::vector<int>& extents, size_t from,
                const std::string& constness, const std::string& indent, Body&& body) {
    // Extents {2, 3} from 0 emit a loop over e0 and inside it a loop over e1, then call body with
    // "e1". With no extents left, body gets the value itself. The loops have no braces, so body
    // must write exactly one statement; a second one would fall outside the loops.
    std::string name = value;
    std::string pad = indent;
    for (size_t i = from; i < extents.size(); ++i) {
      std::string element(1, 'e');
      element += std::to_string(i);
      cpp_ << pad << "for (" << constness << "auto& " << element << " : " << name << ")\n";
      name = element;
      pad += "  ";
    }
    body(name, pad);
  }

  // The bytes of a record on the wire when they do not depend on its values (no texts, only
  // records of this file inside), else 0.
  int WireSize(const IdlRecord& record) const {
    // Zero means "not fixed" and spreads outwards: one text, or one nested record that is imported
    // or hand-written, makes the whole record variable. Such nested records offer only stream
    // functions here, so they can't be packed into a buffer. A record without wire items also
    // yields 0 and is streamed.
    int size = 0;
    for (const IdlWireItem& item : record.wire) {
      const IdlField& field = record.fields[item.field];
      if (field.kind != IdlField::Kind::Value) return 0;
      int count = 1;
      // An item with an index sends one element of the first extent, so that extent is left out of
      // the product. For uint16 with extents {4, 3}, the whole member takes 12 * 2 = 24 bytes and
      // an item with index 2 takes 3 * 2 = 6.
      for (size_t i = item.index >= 0 ? 1 : 0; i < field.extents.size(); ++i) {
        count *= field.extents[i];
      }
      int width = 0;
      if (field.type.kind == IdlType::Kind::Record) {
        const IdlRecord& inner = RecordOf(field.type);
        width = inner.own && !inner.handWritten ? WireSize(inner) : 0;
      } else {
        width = ScalarWidth(field.type.name);
      }
      if (width == 0) return 0;
      size += count * width;
    }
    return size;
  }

  // Any name not listed counts as 8 bytes. A new narrower scalar must be added here, because the
  // generated buffer is sized from these widths while Pack advances by the sizeof of the C++ type.
  static int ScalarWidth(const std::string& scalar) {
    if (scalar == "bool" || scalar == "int8" || scalar == "uint8") return 1;
    if (scalar == "int16" || scalar == "uint16") return 2;
    if (scalar == "int32" || scalar == "uint32" || scalar == "float") return 4;
    return 8;
  }

  // One statement per wire item of the record: whole(value, isText) for a text or a member of
  // one-byte integers, which travel as their bytes; each(element) for every other element.
  template <class Whole, class Each>
  void WireStatements(const IdlRecord& record, const std::string& constness, Whole&& whole,
                      Each&& each) {
    for (const IdlWireItem& item : record.wire) {
      const IdlField& field = record.fields[item.field];
      const std::string value =
          "record." + field.name + (item.index >= 0 ? Bracketed(item.index) : "");
      const size_t from = item.index >= 0 ? 1 : 0;
      const bool text = field.kind == IdlField::Kind::Text;
      // A single byte, such as element 1 of a uint8 member with extents {4}, has no extents left
      // and takes the `each` path. `whole` may return several statements since no loop stands
      // before it; `each` must return just one.
      if (text || (IsRawBytes(field) && from < field.extents.size())) {
        cpp_ << "  " << whole(value, text) << "\n";
        continue;
      }
      Elements(value, field.extents, from, constness, "  ",
               [&](const std::string& element, const std::string& pad) {
                 cpp_ << pad << each(element) << "\n";
               });
    }
  }

  // `size` must be the WireSize of this record: the generated Pack and Unpack move their pointer
  // through the buffer without checking its end. The generated Take fetches all bytes before
  // unpacking, so a message that is too short leaves the record untouched.
  void WritePacked(const IdlRecord& record, int size) {
    const std::string& type = record.cppType;
    cpp_ << "\nvoid Pack(std::uint8_t*& at, const " << type << "& record) {\n";
    // The text flag is ignored because a record with a text has wire size 0 and never gets here.
    WireStatements(
        record, "const ",
        [](const std::string& value, bool) {
          return "std::memcpy(at, &" + value + ", sizeof(" + value + "));\n  at += sizeof(" +
                 value + ");";
        },
        [](const std::string& element) { return "Pack(at, " + element + ");"; });
    cpp_ << "}\n\nvoid Unpack(const std::uint8_t*& at, " << type << "& record) {\n";
    WireStatements(
        record, "",
        [](const std::string& value, bool) {
          return "std::memcpy(&" + value + ", at, sizeof(" + value + "));\n  at += sizeof(" +
                 value + ");";
        },
        [](const std::string& element) { return "Unpack(at, " + element + ");"; });
    cpp_ << "}\n\nvoid Put(::Net::CMessage& message, const " << type << "& record) {\n"
         << "  std::uint8_t wire[" << size << "];\n  std::uint8_t* at = wire;\n"
         << "  Pack(at, record);\n  message.Write_NoTestSplitter(wire, " << size << ");\n}\n\n"
         << "bool Take(::Net::CMessage& message, " << type << "& record) {\n"
         << "  std::uint8_t wire[" << size << "];\n"
         << "  if (!message.Read_NoTestSplitter(wire, " << size << ")) return false;\n"
         << "  const std::uint8_t* at = wire;\n  Unpack(at, record);\n  return true;\n}\n";
  }

  // A record of one uint32 and one bool has size 5 and is packed; adding a text makes the size 0
  // and switches it to streaming.
  void WriteFunctions(const IdlRecord& record) {
    const int size = WireSize(record);
    if (size > 0) {
      WritePacked(record, size);
    } else {
      WriteStreamed(record);
    }
    WriteValid(record);
  }

  // Nested records are reached through their own Put and Take, so one of fixed size still travels
  // as a packed block. Unlike the packed form, the generated Take stores each field as it arrives,
  // so a failure midway leaves the earlier fields overwritten.
  void WriteStreamed(const IdlRecord& record) {
    const std::string& type = record.cppType;
    cpp_ << "\nvoid Put(::Net::CMessage& message, const " << type << "& record) {\n";
    WireStatements(
        record, "const ",
        [](const std::string& value, bool text) {
          return (text ? "PutText(message, " + value + ", " : "message.Write_NoTestSplitter(&" +
                                                                  value + ", ") +
                 "sizeof(" + value + "));";
        },
        [](const std::string& element) { return "Put(message, " + element + ");"; });
    cpp_ << "}\n\nbool Take(::Net::CMessage& message, " << type << "& record) {\n";
    WireStatements(
        record, "",
        [](const std::string& value, bool text) {
          return (text ? "if (!TakeText(message, " + value + ", "
                       : "if (!message.Read_NoTestSplitter(&" + value + ", ") +
                 "sizeof(" + value + "))) return false;";
        },
        [](const std::string& element) {
          return "if (!Take(message, " + element + ")) return false;";
        });
    cpp_ << "  return true;\n}\n";
  }

  void WriteValid(const IdlRecord& record) {
    cpp_ << "\nbool Valid(const " << record.cppType << "& record) {\n";
    // Uses the parameter once, so a body that only returns true raises no unused-parameter
    // warning.
    if (!record.checked) cpp_ << "  (void)record;\n";
    // Walks the fields, not the wire items, so a member sent as several indexed items is still
    // checked once, over all its elements. Texts and unsent members are skipped.
    for (const IdlField& field : record.fields) {
      if (field.kind != IdlField::Kind::Value) continue;
      const bool nested = field.type.kind == IdlType::Kind::Record && RecordOf(field.type).checked;
      if (!field.range.Any() && !nested) continue;
      Elements("record." + field.name, field.extents, 0, "const ", "  ",
               [&](const std::string& element, const std::string& pad) {
                 // A nested checked record is judged by its own Valid; the field's range applies
                 // only otherwise.
                 const std::string condition =
                     nested ? "Valid(" + element + ")" : RangeCondition(element, field.range);
                 cpp_ << pad << "if (!(" << condition << ")) return false;\n";
               });
    }
    // Bounds on single elements, optionally on one member of that element: index 2 with part
    // "count" in field slots tests record.slots[2].count.
    for (const IdlElementRange& range : record.elementRanges) {
      const std::string value = "record." + record.fields[range.field].name + "[" +
                                std::to_string(range.index) + "]" +
                                (range.part.empty() ? "" : "." + range.part);
      cpp_ << "  if (!(" << RangeCondition(value, range.range) << ")) return false;\n";
    }
    cpp_ << "  return true;\n}\n";
  }

  // One-byte integers travel as the bytes of the member, whatever its extents.
  static bool IsRawBytes(const IdlField& field) {
    return field.kind == IdlField::Kind::Value && field.type.kind == IdlType::Kind::Scalar &&
           (field.type.name == "uint8" || field.type.name == "int8");
  }

  // The wire fields of a record as descriptor rows: name and notation. Parts without extents
  // appear in place, their fields prefixed with the member's name.
  void WireRows(const IdlRecord& record, const std::string& prefix,
                std::vector<Row>& rows) const {
    // Recurses for parts that stand alone, including one picked by an index: a part with fields x
    // and y yields "pos.x" and "pos.y", or "slots[1].x" for an indexed element.
    for (const IdlWireItem& item : record.wire) {
      const IdlField& field = record.fields[item.field];
      std::string name = prefix + field.name;
      const size_t from = item.index >= 0 ? 1 : 0;
      if (item.index >= 0) name += Bracketed(item.index);
      if (field.kind == IdlField::Kind::Text) {
        rows.push_back({name, "text " + std::to_string(field.textSize), ""});
        continue;
      }
      std::string range = RangeText(field.range);
      // Adds the element bounds after those of the whole field, for example "min 0, [2].count max
      // 5".
      for (const IdlElementRange& element : record.elementRanges) {
        if (element.field != item.field) continue;
        range += std::string(range.empty() ? "" : ", ") + "[" + std::to_string(element.index) +
                 "]" + (element.part.empty() ? "" : "." + element.part) + " " +
                 RangeText(element.range);
      }
      if (field.type.kind == IdlType::Kind::Record && RecordOf(field.type).part) {
        const IdlRecord& part = RecordOf(field.type);
        if (from == field.extents.size()) {
          WireRows(part, name + ".", rows);
          continue;
        }
        // An array of parts stays one row, as listing every element would repeat the same fields:
        // four parts of uint16 and uint8 read "4 × { uint16, uint8 }".
        std::string notation;
        for (size_t i = from; i < field.extents.size(); ++i) {
          notation += std::to_string(field.extents[i]) + " × ";
        }
        rows.push_back({name, notation + "{ " + PartNotation(part) + " }", range});
        continue;
      }
      const std::string base = field.type.kind == IdlType::Kind::Record
                                   ? field.type.name
                                   : Notation(field.type.name);
      rows.push_back({name, base + Extents(field.extents, from), range});
    }
  }

  // Keeps only the notations of the part's rows, dropping names and ranges. Parts nested inside
  // without extents are already flattened by WireRows.
  std::string PartNotation(const IdlRecord& part) const {
    std::vector<Row> rows;
    WireRows(part, "", rows);
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) out += (i ? ", " : "") + rows[i].notation;
    return out;
  }

  void WriteDescriptors() {
    // The record list refers to the field arrays by name, so its lines are held back here while
    // the arrays go straight to the source. One pass thus feeds both, and `count` matches the
    // number of lines.
    std::ostringstream table;
    int count = 0;
    for (const IdlRecord& record : idl_.records) {
      if (!record.own || record.part || record.handWritten) continue;
      std::vector<Row> rows;
      WireRows(record, "", rows);
      const std::string fields = "kFields_" + Mangled(record.name);
      cpp_ << "\nconstexpr ::Net::RmiFieldDescriptor " << fields << "[] = {\n";
      for (const Row& row : rows) {
        cpp_ << "    {\"" << row.name << "\", \"" << row.notation << "\", \"" << row.range
             << "\"},\n";
      }
      cpp_ << "};\n";
      table << "    {\"" << record.name << "\", " << fields << ", " << rows.size() << "},\n";
      ++count;
    }
    // A const at namespace scope has internal linkage unless it was declared extern before, so the
    // generated source must include the generated header for other sources to link to these two.
    cpp_ << "\nnamespace " << stem_ << " {\n\nconst ::Net::RmiRecordDescriptor g_RecordList[] = {\n"
         << table.str() << "};\nconst int g_RecordCount = " << count << ";\n\n}  // namespace "
         << stem_ << "\n";
  }

  const IdlInterface& idl_;
  std::ostringstream& h_;
  std::ostringstream& cpp_;
  std::string stem_;
};

}  // namespace

void WriteRecordDeclarations(const IdlInterface& idl, const std::string& stem,
                             std::ostringstream& header) {
  // The writer needs both streams; this one only fills the other slot and stays empty.
  std::ostringstream unused;
  Writer(idl, header, unused, stem).WriteDeclarations();
}

void WriteRecordDefinitions(const IdlInterface& idl, const std::string& stem,
                            std::ostringstream& source) {
  std::ostringstream unused;
  Writer(idl, unused, source, stem).WriteDefinitions();
}

// Descends into containers, with parts[0] as key and parts[1] as value of a map: a map from int32
// to float reads "map<int32, float32>". Other kinds, records among them, show their declared name.
std::string ArgumentNotation(const IdlType& type) {
  switch (type.kind) {
    case IdlType::Kind::Map:
      return "map<" + ArgumentNotation(type.parts[0]) + ", " + ArgumentNotation(type.parts[1]) +
             ">";
    case IdlType::Kind::Array:
      return "array<" + ArgumentNotation(type.parts[0]) + ">";
    case IdlType::Kind::Scalar:
      return Notation(type.name);
    default:
      return type.name;
  }
}

std::string ArgumentRange(const IdlRange& range) { return RangeText(range); }

// Builds the condition a received argument must meet, or an empty string when there is nothing to
// test, so callers must handle that case. A range on the parameter takes precedence over checks of
// records inside it. Containers are searched one level deep, and for maps only the values are
// tested, not the keys. It names InRange, since Valid is local to the source that defines it.
std::string ArgumentCheck(const IdlInterface& idl, const IdlParam& param) {
  const auto checkedRecord = [&](const IdlType& type) {
    if (type.kind != IdlType::Kind::Record) return false;
    const IdlRecord* record = idl.FindRecord(type.name);
    // A record the description doesn't know counts as unchecked here, unlike in the writer, which
    // relies on the lookup succeeding.
    return record != nullptr && record->checked;
  };
  const IdlType& type = param.type;
  if (param.range.Any() && type.kind == IdlType::Kind::Map) {
    // The name "value" handed to RangeCondition must equal the lambda's parameter. A map named
    // counts with max 9 tests static_cast<long long>(value) <= 9 for its values.
    return "::Net::RmiEveryValue(" + param.name + ", [](const auto& value) { return " +
           RangeCondition("value", param.range) + "; })";
  }
  if (param.range.Any()) return RangeCondition(param.name, param.range);
  if (checkedRecord(type)) return "InRange(" + param.name + ")";
  if (type.kind == IdlType::Kind::Map && checkedRecord(type.parts[1])) {
    return "::Net::RmiEveryValue(" + param.name +
           ", [](const auto& value) { return InRange(value); })";
  }
  if (type.kind == IdlType::Kind::Array && checkedRecord(type.parts[0])) {
    return "::Net::RmiEveryElement(" + param.name +
           ", [](const auto& value) { return InRange(value); })";
  }
  return "";
}

}  // namespace rmigen
