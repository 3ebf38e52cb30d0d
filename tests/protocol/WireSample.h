#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "net/RmiDescriptor.h"

namespace protocol_test {

using Bytes = std::vector<uint8_t>;

// The compact count of the wire notation: 7-bit groups, bit 7 on every byte but the last,
// which holds 6 bits (non-negative values only).
inline void AppendCompact(Bytes& out, uint64_t value) {
  while (value >= 64) {
    out.push_back(static_cast<uint8_t>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<uint8_t>(value));
}

// Writes valid wire forms of the types of a descriptor's notation ("uint32[5]", "text 64",
// "4 × { uint8, int64 }", a record's name), with pseudo-random values: bools 0 or 1, texts of
// ASCII letters shorter than their field, integers any bytes but within a declared range
// ("min 1 max 7", "max 9"). Written from the notation alone, it is the oracle of the generated
// writers and readers. At limits it writes the extremes instead: unsigned integers all ones,
// signed ones their minimum, ranged ones their maximum, bools true, texts filling their field
// but for the terminator.
class WireSample {
 public:
  enum class Values { Random, Limits };

  explicit WireSample(uint32_t seed, Values values = Values::Random)
      : random_(seed), limits_(values == Values::Limits) {}

  int mapEntries = 9;      // at limits: entries per map, keyed 0, 1, … (nine formation slots)
  int stringLength = 255;  // at limits: characters per string argument

  void AppendType(std::string_view type, Bytes& out, std::string_view range = {}) {
    type = Trim(type);
    if (!type.empty() && type[0] >= '0' && type[0] <= '9') {  // n × { parts }
      const size_t cross = type.find("×");
      const int count = std::stoi(std::string(type.substr(0, cross)));
      const size_t open = type.find('{');
      const std::string_view inner = type.substr(open + 1, type.rfind('}') - open - 1);
      for (int i = 0; i < count; ++i) AppendList(inner, out);
      return;
    }
    const size_t bracket = type.find('[');
    if (bracket != std::string_view::npos) {
      int count = 1;
      for (size_t at = bracket; at != std::string_view::npos; at = type.find('[', at + 1)) {
        count *= std::stoi(std::string(type.substr(at + 1)));
      }
      for (int i = 0; i < count; ++i) AppendType(type.substr(0, bracket), out, range);
      return;
    }
    if (type.substr(0, 5) == "text ") {
      const int size = std::stoi(std::string(type.substr(5)));
      const int length =
          limits_ ? size - 1 : static_cast<int>(random_() % static_cast<uint32_t>(size));
      AppendCompact(out, static_cast<uint64_t>(length) * 2);
      for (int i = 0; i < length; ++i) {
        out.push_back(static_cast<uint8_t>('a' + random_() % 26));
        out.push_back(0);
      }
      return;
    }
    const int width = Width(type);
    if (width > 0) {
      AppendInteger(type, width, range, out);
      return;
    }
    if (type == "bool") {
      out.push_back(static_cast<uint8_t>(limits_ ? 1 : random_() % 2));
      return;
    }
    const Net::RmiRecordDescriptor* record = FindRecord(type);
    if (record == nullptr) throw std::runtime_error("no wire form for " + std::string(type));
    for (int i = 0; i < record->fieldCount; ++i) {
      AppendType(record->fields[i].type, out, record->fields[i].range);
    }
  }

  // An argument of a message descriptor with its range: the record and scalar forms above,
  // texts, Guids and maps of up to two entries (at limits, mapEntries). A map's range is its
  // values'.
  void AppendArgument(std::string_view type, Bytes& out, std::string_view range = {}) {
    if (type == "string") {
      const int length = limits_ ? stringLength : static_cast<int>(random_() % 20);
      AppendCompact(out, static_cast<uint64_t>(length) * 2);
      for (int i = 0; i < length; ++i) {
        out.insert(out.end(), {static_cast<uint8_t>('A' + i % 26), 0});
      }
    } else if (type == "Guid") {
      for (int i = 0; i < 16; ++i) out.push_back(static_cast<uint8_t>(random_()));
    } else if (type.substr(0, 4) == "map<") {
      const size_t comma = type.find(',');
      const std::string_view key = type.substr(4, comma - 4);
      const std::string_view value = type.substr(comma + 2, type.size() - comma - 3);
      const int count = limits_ ? mapEntries : static_cast<int>(random_() % 3);
      AppendCompact(out, static_cast<uint64_t>(count));
      for (int i = 0; i < count; ++i) {
        // Distinct small keys, the entry's number: from 0 at limits, else from 1 (ranks and
        // notice lines count from 1).
        const size_t at = out.size();
        AppendArgument(key, out);
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), uint8_t{0});
        out[at] = static_cast<uint8_t>(limits_ ? i : i + 1);
        AppendType(value, out, range);
      }
    } else {
      AppendType(type, out, range);
    }
  }

  static int Width(std::string_view type) {
    if (type == "uint8" || type == "int8") return 1;
    if (type == "uint16" || type == "int16") return 2;
    if (type == "uint32" || type == "int32" || type == "float32") return 4;
    if (type == "uint64" || type == "int64") return 8;
    return 0;
  }

  static const Net::RmiRecordDescriptor* FindRecord(std::string_view name);

 private:
  static std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  }

  // Little-endian, within "min a max b" or "max b" when given (element ranges, "[i] max b",
  // are left to the caller).
  void AppendInteger(std::string_view type, int width, std::string_view range, Bytes& out) {
    const bool isSigned = type[0] == 'i';
    const size_t maxAt = range.find("max ");
    if (maxAt != std::string_view::npos && range[0] != '[') {
      const int64_t max = std::stoll(std::string(range.substr(maxAt + 4)));
      const int64_t min =
          range.substr(0, 4) == "min " ? std::stoll(std::string(range.substr(4))) : 0;
      const int64_t value =
          limits_ ? max
                  : min + static_cast<int64_t>(random_() % static_cast<uint64_t>(max - min + 1));
      for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
      }
      return;
    }
    for (int i = 0; i < width; ++i) {
      uint8_t byte = static_cast<uint8_t>(random_());
      if (limits_ && type == "float32") {
        byte = i < 2 ? 0xFF : 0x7F;  // the largest finite float
      } else if (limits_) {
        byte = !isSigned ? 0xFF : (i == width - 1 ? 0x80 : 0x00);
      }
      out.push_back(byte);
    }
  }

  // "a, b, c" at the top level of braces.
  void AppendList(std::string_view list, Bytes& out) {
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= list.size(); ++i) {
      if (i == list.size() || (list[i] == ',' && depth == 0)) {
        AppendType(list.substr(start, i - start), out);
        start = i + 1;
      } else if (list[i] == '{') {
        ++depth;
      } else if (list[i] == '}') {
        --depth;
      }
    }
  }

  std::mt19937 random_;
  bool limits_;
};

}  // namespace protocol_test
