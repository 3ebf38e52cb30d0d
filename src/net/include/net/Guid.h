#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace Net {

// Plain 16-byte GUID value, the form in which the program writes GUID constants.
struct PNGUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

// 16-byte identifier held (and sent) in memory order: a 32-bit group, two 16-bit groups, all
// little-endian, then eight single bytes. Default-constructed it is the nil Guid.
class Guid {
 public:
  static constexpr int Length = 16;

  constexpr Guid() = default;
  constexpr explicit Guid(const PNGUID& value)
      : m_bytes{static_cast<uint8_t>(value.Data1),
                static_cast<uint8_t>(value.Data1 >> 8),
                static_cast<uint8_t>(value.Data1 >> 16),
                static_cast<uint8_t>(value.Data1 >> 24),
                static_cast<uint8_t>(value.Data2),
                static_cast<uint8_t>(value.Data2 >> 8),
                static_cast<uint8_t>(value.Data3),
                static_cast<uint8_t>(value.Data3 >> 8),
                value.Data4[0],
                value.Data4[1],
                value.Data4[2],
                value.Data4[3],
                value.Data4[4],
                value.Data4[5],
                value.Data4[6],
                value.Data4[7]} {}

  // The 16 bytes in memory (and wire) order.
  uint8_t* Data() { return m_bytes.data(); }
  const uint8_t* Data() const { return m_bytes.data(); }

  // Dashed upper-case text, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"; always succeeds.
  static bool ConvertUUIDToString(const Guid& guid, std::string& out);
  static std::string GetString(const Guid& guid);
  std::string ToString() const;

  // The dashed text in braces; always succeeds.
  static bool ConvertUUIDToBracketString(const Guid& guid, std::string& out);
  std::string ToBracketString() const;

  // Parses the dashed text (either case, any number of leading "{" and trailing "}";
  // characters after the last group are ignored). On failure out is the nil Guid.
  static bool ConvertStringToUUID(std::string_view text, Guid& out);

  // A new random Guid from the calling thread's GUID generator, seeded from the system random
  // source; safe from any thread.
  static Guid RandomGuid();

  friend bool operator==(const Guid&, const Guid&) = default;
  friend auto operator<=>(const Guid&, const Guid&) = default;

 private:
  std::array<uint8_t, Length> m_bytes{};
};

// Appends the dashed text (no braces) to a log line being built.
void AppendTextOut(std::string& out, const Guid& guid);

}  // namespace Net

// Lets a Guid key the engine's hash maps (peer groups, sessions).
template <>
struct std::hash<Net::Guid> {
  size_t operator()(const Net::Guid& value) const noexcept;
};
