/*
 * Checks Guid in three directions: bytes to text, text to bytes, and random creation. The byte
 * layout is the common thread, with the first three groups stored as little-endian numbers and the
 * last eight bytes in plain order. The printing and parsing tests share one counting value, so a
 * swapped byte is visible at once.
 */
#include <gtest/gtest.h>

#include <unordered_set>
#include <thread>
#include <vector>

#include "net/Guid.h"

namespace {

using Net::Guid;

// Fills the guid in memory order with no regard to groups, which lets the tests state a layout
// independently of the PNGUID constructor.
Guid FromBytes(const std::array<uint8_t, Guid::Length>& bytes) {
  Guid guid;
  std::copy(bytes.begin(), bytes.end(), guid.Data());
  return guid;
}

// Each byte holds its position counted from 1, so the printed digits tell which byte landed where.
const Guid kCounting = FromBytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                                  0x0C, 0x0D, 0x0E, 0x0F, 0x10});

struct TextCase {
  Guid guid;
  const char* text;
};

// Bytes 01 02 03 04 print as 04030201 and 05 06 as 0605, because those groups are numbers; from 09
// onwards the bytes print in the order they are stored.
TEST(GuidTest, PrintsGroupsAsNumbersAndBytesInOrder) {
  const TextCase cases[] = {
      {Guid(), "00000000-0000-0000-0000-000000000000"},
      {kCounting, "04030201-0605-0807-090A-0B0C0D0E0F10"},
      {FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                  0xFF, 0xFF, 0xFF}),
       "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"},
      {Guid(Net::PNGUID{
           0x12345678, 0x9ABC, 0xDEF0, {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89}}),
       "12345678-9ABC-DEF0-ABCD-EF0123456789"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Old content that must vanish, since the converters replace the string. AppendTextOut below
    // does the opposite and has to keep the "guid=" in front.
    std::string out = "stale";
    EXPECT_TRUE(Guid::ConvertUUIDToString(c.guid, out));
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(c.guid.ToString(), c.text);
    EXPECT_EQ(Guid::GetString(c.guid), c.text);
    EXPECT_TRUE(Guid::ConvertUUIDToBracketString(c.guid, out));
    EXPECT_EQ(out, std::string("{") + c.text + "}");
    EXPECT_EQ(c.guid.ToBracketString(), out);
    std::string line = "guid=";
    Net::AppendTextOut(line, c.guid);
    EXPECT_EQ(line, std::string("guid=") + c.text);
  }
}

TEST(GuidTest, PlainValueKeepsLittleEndianGroupsInMemory) {
  // Being constexpr, this also requires the constructor to work at compile time.
  constexpr Guid guid(Net::PNGUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}});
  const std::array<uint8_t, Guid::Length> expected = {
      0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(guid, FromBytes(expected));
}

struct ParseCase {
  const char* text;
  bool ok;
  Guid expected;
};

TEST(GuidTest, ParsesEitherCaseWithOrWithoutBracesAndRefusesMalformedText) {
  // One or two pairs of braces and either letter case are accepted, and text after a complete guid
  // is ignored. The refused rows include a 7-digit first group made up to full length by a
  // 13-digit last one, and the sign, 0x prefix and leading blank that lenient number parsers would
  // let through.
  const ParseCase cases[] = {
      {"04030201-0605-0807-090A-0B0C0D0E0F10", true, kCounting},
      {"{{04030201-0605-0807-090a-0b0c0d0e0f10}}", true, kCounting},
      {"{04030201-0605-0807-090A-0b0C0d0E0f10}", true, kCounting},
      {"04030201-0605-0807-090A-0B0C0D0E0F10 and more", true, kCounting},
      {"", false, Guid()},
      {"{{}}", false, Guid()},
      {"04030201-06G5-0807-090A-0B0C0D0E0F10", false, Guid()},
      {"04030201-0605-0807-090A-0B0C0D0E0F1", false, Guid()},
      {"04030201_0605-0807-090A-0B0C0D0E0F10", false, Guid()},
      {"4030201-0605-0807-090A-0B0C0D0E0F100", false, Guid()},
      {"+4030201-0605-0807-090A-0B0C0D0E0F10", false, Guid()},
      {"0x030201-0605-0807-090A-0B0C0D0E0F10", false, Guid()},
      {" 4030201-0605-0807-090A-0B0C0D0E0F10", false, Guid()},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts non-zero so that a refused text is seen to reset the output to Guid() and not just
    // leave it alone.
    Guid out = kCounting;
    EXPECT_EQ(Guid::ConvertStringToUUID(c.text, out), c.ok);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(GuidTest, RandomGuidsAreDistinctAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  // Sized before any thread starts, and each thread appends only to its own inner list, so no lock
  // is needed.
  std::vector<std::vector<Guid>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kPerThread; ++i) made[t].push_back(Guid::RandomGuid());
    });
  }
  // All threads must have finished before their lists are read.
  for (std::thread& thread : threads) thread.join();
  std::unordered_set<Guid> distinct;
  for (const auto& list : made) distinct.insert(list.begin(), list.end());
  // 4 threads times 500 guids must give 2000 different entries; any duplicate would make the set
  // smaller.
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kPerThread));
  EXPECT_EQ(distinct.count(Guid()), 0u);
}

}  // namespace
