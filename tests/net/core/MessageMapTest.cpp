/*
 * Tests the wire form of byte arrays and maps, both of which are a scalar count followed by the
 * elements. The two differ on bad input: reading a byte array returns false, while reading a map
 * throws with the count it tried. A bad count is caught before the target changes, but a map whose
 * entries run out midway keeps those already read. Further tests cover repeated keys and reading
 * into a map that already has entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "MessageTestUtil.h"
#include "net/core/MessageByteArray.h"
#include "net/core/MessageMap.h"

namespace {

using namespace message_test;

TEST(MessageByteArray, CountThenBytes) {
  Net::CMessage message = EmptyMessage();
  Net::ByteArray bytes;
  bytes.Add(0xAA);
  bytes.Add(0xBB);
  message << bytes;
  EXPECT_EQ(ContentOf(message), (Bytes{0x02, 0xAA, 0xBB}));
  Net::ByteArray read;
  ASSERT_TRUE(Net::Read(message, read));
  EXPECT_EQ(read, bytes);
}

TEST(MessageByteArray, BadCountsAreFalseWithoutThrowing) {
  struct Case {
    const char* name;
    Bytes wire;
    // Shows whether the count was consumed: an unreadable count leaves the position at 0, while a
    // readable but unusable one leaves it at 1.
    int offsetAfter;
  };
  const Case cases[] = {
      {"count unreadable", {0x80}, 0},
      {"count above the unread bytes", {0x03, 0x01, 0x02}, 1},
      {"negative count", {0x40, 0x01}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Net::CMessage message = MessageOf(c.wire);
    Net::ByteArray read;
    // An element put in beforehand shows that a failed read does not clear the target.
    read.Add(7);
    // Starts as true, so the check below fails if the read never assigns a result.
    bool ok = true;
    EXPECT_EQ(ThrownText([&] { ok = Net::Read(message, read); }), "(no exception)");
    EXPECT_FALSE(ok);
    EXPECT_EQ(read.GetCount(), 1);
    EXPECT_EQ(message.GetReadOffset(), c.offsetAfter);
  }
}

TEST(MessageMap, RoundTripsInBothScalarModes) {
  for (bool simple : {false, true}) {
    Net::CFastMap<uint16_t, uint64_t> map;
    map.Add(1, 10);
    map.Add(65535, UINT64_MAX);
    Net::CMessage message = EmptyMessage(simple);
    message << map;
    // Only the count depends on the mode: 8 raw bytes or 1 compact byte. Each entry is a 2-byte
    // key and an 8-byte value either way, so the totals are 28 and 21.
    EXPECT_EQ(message.GetLength(), (simple ? 8 : 1) + 2 * (2 + 8));
    Net::CFastMap<uint16_t, uint64_t> read;
    read.Add(3, 3);  // replaced
    message >> read;
    EXPECT_EQ(read, map);
  }
}

TEST(MessageMap, ValuesOfOtherWireTypesUseTheirOwnForms) {
  Net::CFastMap<uint16_t, std::string> map;
  map.Add(5, "AB");
  Net::CMessage message = EmptyMessage();
  message << map;
  // One entry: key 5 as 05 00, then the text as a byte count of 4 and two UTF-16 little-endian
  // characters.
  EXPECT_EQ(ContentOf(message), (Bytes{0x01, 0x05, 0x00, 0x04, 0x41, 0x00, 0x42, 0x00}));
  Net::CFastMap<uint16_t, std::string> read;
  message >> read;
  EXPECT_EQ(read, map);
}

TEST(MessageMap, FirstOccurrenceOfAKeyWins) {
  // Key 7 comes twice, first with value 1 and then with 2. The second entry is still read from the
  // wire but does not replace the first.
  Net::CMessage message =
      MessageOf({0x02, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x02, 0x00, 0x00, 0x00});
  Net::CFastMap<uint16_t, uint32_t> map;
  message >> map;
  ASSERT_EQ(map.GetCount(), 1);
  EXPECT_EQ(map.at(7), 1u);
}

// A map read again reuses its entries: each read gives exactly the wire's content, whether it is
// longer or shorter than the previous one, with repeated keys and texts of other lengths.
TEST(MessageMap, ReadingAgainReplacesTheContentExactly) {
  // uint16 key 5 -> "AB", key 9 -> "", key 5 -> "X" (ignored), as the encoder writes texts.
  const Bytes threeEntries = {0x03, 0x05, 0x00, 0x04, 0x41, 0x00, 0x42, 0x00, 0x09, 0x00,
                              0x00, 0x05, 0x00, 0x02, 0x58, 0x00};
  Net::CFastMap<uint16_t, std::string> expectedTwo;
  expectedTwo.Add(5, "AB");
  expectedTwo.Add(9, "");
  Net::CFastMap<uint16_t, std::string> many;
  // The texts run from 0 to 39 characters, so reused entries have to both grow and shrink.
  for (uint16_t key = 0; key < 40; ++key) many.Add(key, std::string(key, 'q'));
  Net::CMessage manyWire = EmptyMessage();
  manyWire << many;
  const Bytes manyBytes = ContentOf(manyWire);

  Net::CFastMap<uint16_t, std::string> map;
  // Each round goes from 40 entries to 2 and then to none, so later rounds start from a map that
  // was emptied after use.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Net::CMessage longer = MessageOf(manyBytes);
    longer >> map;
    EXPECT_EQ(map, many);
    Net::CMessage shorter = MessageOf(threeEntries);
    shorter >> map;
    EXPECT_EQ(map, expectedTwo);
    Net::CMessage empty = MessageOf({0x00});
    empty >> map;
    EXPECT_TRUE(map.empty());
  }
}

TEST(MessageMap, BadCountsThrowBeforeTheMapIsTouched) {
  struct Case {
    const char* name;
    Bytes wire;
    const char* text;
  };
  const Case cases[] = {
      {"count above the unread bytes", {0x03, 0x01, 0x02}, "Read array failed. tried length=3"},
      {"negative count", {0x40}, "Read array failed. tried length=-1"},
      {"count of 2^60",
       {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x10, 0x00},
       "Read array failed. tried length=1152921504606846976"},
      {"count unreadable", {0x80}, "Read array failed. tried length=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Net::CMessage message = MessageOf(c.wire);
    Net::CFastMap<uint16_t, uint32_t> map;
    // This entry has to survive, which shows that the count is checked before the map is cleared.
    // For the 2^60 case the low 32 bits are all zero, so a count cut to an int would pass for an
    // empty map.
    map.Add(9, 9);
    EXPECT_EQ(ThrownText([&] { message >> map; }), c.text);
    EXPECT_EQ(map.GetCount(), 1);
  }
}

TEST(MessageMap, EntryRunningPastTheEndInsertsNothingUndefined) {
  // Two entries announced, one and a half present: the count passes the byte check.
  Net::CMessage message = MessageOf({0x02, 0x01, 0x00, 0xAA, 0x00, 0x00, 0x00, 0x02, 0x00});
  Net::CFastMap<uint16_t, uint32_t> map;
  EXPECT_EQ(ThrownText([&] { message >> map; }), "Read array failed. tried length=2");
  // The 8 unread bytes were enough for a count of 2, so the error comes only at the second value.
  // The complete first entry stays in the map, and the caller must not take a throw to mean that
  // the map is unchanged.
  ASSERT_EQ(map.GetCount(), 1);
  EXPECT_EQ(map.at(1), 0xAAu);
}

}  // namespace
