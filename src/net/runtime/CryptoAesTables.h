#pragma once

#include <array>
#include <bit>
#include <cstdint>

// The standard AES tables, made by the compiler from their definitions in GF(2^8) with the
// polynomial x^8 + x^4 + x^3 + x + 1, so that the binary carries them ready-made and no table
// can hold a mistyped entry. Only the cipher's own source includes this header.
namespace Net::aes_tables {

using ByteTable = std::array<uint8_t, 256>;
using WordTable = std::array<uint32_t, 256>;

constexpr uint8_t XTime(uint8_t a) {
  return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

struct LogTables {
  ByteTable log{};
  ByteTable alog{};
};

// Logarithms to the base 3, a generator of the field's multiplicative group.
constexpr LogTables MakeLogTables() {
  LogTables t;
  uint8_t power = 1;
  for (int i = 0; i < 255; ++i) {
    t.alog[i] = power;
    t.log[power] = static_cast<uint8_t>(i);
    power = static_cast<uint8_t>(power ^ XTime(power));
  }
  t.alog[255] = t.alog[0];
  return t;
}

inline constexpr LogTables kLogTables = MakeLogTables();
inline constexpr const ByteTable& m_log = kLogTables.log;
inline constexpr const ByteTable& m_alog = kLogTables.alog;

constexpr uint8_t Mul(uint8_t a, uint8_t b) {
  if (a == 0 || b == 0) return 0;
  return m_alog[(m_log[a] + m_log[b]) % 255];
}

// a times each of the four coefficients, packed big-endian.
constexpr uint32_t Mul4(uint8_t a, const std::array<uint8_t, 4>& b) {
  return static_cast<uint32_t>(Mul(a, b[0])) << 24 | static_cast<uint32_t>(Mul(a, b[1])) << 16 |
         static_cast<uint32_t>(Mul(a, b[2])) << 8 | static_cast<uint32_t>(Mul(a, b[3]));
}

// S-box: the multiplicative inverse followed by the affine transform of FIPS-197 5.1.1.
constexpr ByteTable MakeSBox() {
  ByteTable s{};
  for (int x = 0; x < 256; ++x) {
    const uint8_t inverse = x == 0 ? 0 : m_alog[255 - m_log[x]];
    s[x] = static_cast<uint8_t>(inverse ^ std::rotl(inverse, 1) ^ std::rotl(inverse, 2) ^
                                std::rotl(inverse, 3) ^ std::rotl(inverse, 4) ^ 0x63);
  }
  return s;
}

inline constexpr ByteTable m_s = MakeSBox();

constexpr ByteTable MakeInverseSBox() {
  ByteTable si{};
  for (int x = 0; x < 256; ++x) si[m_s[x]] = static_cast<uint8_t>(x);
  return si;
}

inline constexpr ByteTable m_si = MakeInverseSBox();

inline constexpr std::array<uint8_t, 4> kMixColumns = {0x02, 0x01, 0x01, 0x03};
inline constexpr std::array<uint8_t, 4> kInverseMixColumns = {0x0e, 0x09, 0x0d, 0x0b};

constexpr ByteTable MakeIdentity() {
  ByteTable t{};
  for (int x = 0; x < 256; ++x) t[x] = static_cast<uint8_t>(x);
  return t;
}

inline constexpr ByteTable kIdentity = MakeIdentity();

// Four tables, one per state row: entry x of table r is the column that byte substitute[x]
// contributes to a mixed column, rotated right by r bytes to line up with row r.
using RoundTables = std::array<WordTable, 4>;

constexpr RoundTables MakeRoundTables(const ByteTable& substitute,
                                      const std::array<uint8_t, 4>& coefficients) {
  RoundTables tables{};
  for (int row = 0; row < 4; ++row) {
    for (int x = 0; x < 256; ++x) {
      tables[row][x] = std::rotr(Mul4(substitute[x], coefficients), 8 * row);
    }
  }
  return tables;
}

// T1 to T4 of the cipher, T5 to T8 of the inverse cipher, and U1 to U4, InvMixColumns alone,
// for the round keys of the inverse cipher.
inline constexpr RoundTables m_t = MakeRoundTables(m_s, kMixColumns);
inline constexpr RoundTables m_tInverse = MakeRoundTables(m_si, kInverseMixColumns);
inline constexpr RoundTables m_u = MakeRoundTables(kIdentity, kInverseMixColumns);

// Round constants x^(i-1) of the key schedule; AES-128 uses the most, ten.
constexpr std::array<uint32_t, 10> MakeRoundConstants() {
  std::array<uint32_t, 10> rcon{};
  uint8_t c = 1;
  for (auto& word : rcon) {
    word = static_cast<uint32_t>(c) << 24;
    c = XTime(c);
  }
  return rcon;
}

inline constexpr std::array<uint32_t, 10> m_rcon = MakeRoundConstants();

}  // namespace Net::aes_tables
