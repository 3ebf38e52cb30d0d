/*
 * Pins how Net::CMessage stores text: a byte count, then UTF-16 little-endian units, whatever form
 * the caller holds. The write and read directions are checked against literal bytes in separate
 * tables, because a round trip alone would pass if writer and reader shared a mistake. Further
 * tests cover length limits, malformed input and conversion on several threads. Failures differ by
 * direction: a bad write throws Net::Exception, while a bad read returns false and leaves the
 * target as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "MessageTestUtil.h"
#include "net/Message.h"

namespace {

using namespace message_test;

// Each case gets a fresh message, so wire is the whole content, count included.
struct WriteCase {
  const char* name;
  std::string utf8;
  Bytes wire;
};

// The count is in bytes, not characters: "AB" gives 4. U+1F600 lies above 0xFFFF, so 0xF600
// remains after subtracting 0x10000 and splits into 0xD83D and 0xDE00, stored low byte first. The
// literal "A\xFF" is kept apart from "B" because a hex escape would swallow the B as another
// digit.
const WriteCase kWriteCases[] = {
    {"ascii", "AB", {0x04, 0x41, 0x00, 0x42, 0x00}},
    {"latin", "\xC3\xA9", {0x02, 0xE9, 0x00}},
    {"empty", "", {0x00}},
    {"outside the basic plane", "\xF0\x9F\x98\x80", {0x04, 0x3D, 0xD8, 0x00, 0xDE}},
    {"invalid bytes are dropped",
     "A\xFF"
     "B",
     {0x04, 0x41, 0x00, 0x42, 0x00}},
    {"encoded surrogate is dropped", "\xED\xA0\x80x", {0x02, 0x78, 0x00}},
    {"nothing valid", "\xFF", {0x00}},
};

TEST(MessageText, WritesUtf16LittleEndianAfterTheByteCount) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    Net::CMessage message = EmptyMessage();
    message.WriteStringA(c.utf8);
    EXPECT_EQ(ContentOf(message), c.wire);
  }
  // In simple packet mode the count has a fixed width of eight bytes, so even an empty text takes
  // eight zeros. The parentheses matter: braces would make a vector of the two bytes 8 and 0.
  Net::CMessage simple = EmptyMessage(true);
  simple.WriteString(std::string());
  EXPECT_EQ(ContentOf(simple), Bytes(8, 0x00));
}

// All texts share one message, so a read that consumes too much or too little also spoils the
// texts after it. The text with an embedded nul passes its length of 10, since construction from a
// plain literal would stop at the nul.
TEST(MessageText, ValidTextsSurviveARoundTrip) {
  const std::string texts[] = {"",
                               "AB",
                               "\xC3\xA9t\xC3\xA9",
                               "\xF0\x9F\x98\x80 \xE4\xB8\xAD",
                               std::string("nul\0inside", 10),
                               std::string(5000, 'x')};
  for (bool simple : {false, true}) {
    Net::CMessage message = EmptyMessage(simple);
    for (const std::string& text : texts) message.WriteString(text);
    for (const std::string& text : texts) {
      // The preset value shows that reading an empty text really clears the target.
      std::string read = "unchanged";
      ASSERT_TRUE(message.ReadString(read));
      EXPECT_EQ(read, text);
    }
    EXPECT_EQ(message.GetRemainingLength(), 0);
  }
}

// offsetAfter records that a failed read is not rewound: it stays at 0 if the count cannot be
// read, after the count if that is refused or bytes are missing, and after the text bytes if their
// conversion fails.
struct ReadCase {
  const char* name;
  Bytes wire;
  bool ok;
  std::string text;  // when ok
  int offsetAfter;
};

// A lone surrogate is dropped when another unit follows or when it is a low one, but a high one at
// the very end counts as a cut-off pair and fails. The last count holds seven bits per byte,
// lowest first: 1 + (0x40 << 14) = 1048577, one above the limit.
const ReadCase kReadCases[] = {
    {"ascii", {0x04, 0x41, 0x00, 0x42, 0x00}, true, "AB", 5},
    {"surrogate pair", {0x04, 0x3D, 0xD8, 0x00, 0xDE}, true, "\xF0\x9F\x98\x80", 5},
    {"empty", {0x00}, true, "", 1},
    {"lone surrogate inside is dropped", {0x06, 0x41, 0x00, 0x00, 0xD8, 0x42, 0x00}, true, "AB", 7},
    {"count unreadable", {0x80}, false, "", 0},
    {"bytes missing", {0x06, 0x41, 0x00, 0x42, 0x00}, false, "", 1},
    {"odd byte count", {0x03, 0x41, 0x00, 0x42}, false, "", 4},
    {"ends inside a surrogate pair", {0x04, 0x41, 0x00, 0x3D, 0xD8}, false, "", 5},
    {"only a lone surrogate", {0x02, 0x00, 0xDC}, true, "", 3},
    {"negative count", {0x40, 0x41, 0x00}, false, "", 1},
    {"count above the limit", {0x81, 0x80, 0xC0, 0x00}, false, "", 4},
};

TEST(MessageText, ReadFailuresAreFalseAndNeverThrow) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    Net::CMessage message = MessageOf(c.wire);
    std::string read = "unchanged";
    bool ok = false;
    // A Net::Exception turns into its text here, so a throwing read fails the comparison but the
    // remaining cases still run.
    EXPECT_EQ(ThrownText([&] { ok = message.ReadStringA(read); }), "(no exception)");
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(read, c.ok ? c.text : "unchanged");
    EXPECT_EQ(message.GetReadOffset(), c.offsetAfter);
  }
}

TEST(MessageText, WideTextTravelsAsUtf16) {
  Net::CMessage message = EmptyMessage();
  // Where wchar_t has 32 bits the second character is a single unit and must be split on writing:
  // 2 + 4 bytes give the count 6.
  message.WriteStringW(L"A\U0001F600");
  EXPECT_EQ(ContentOf(message), (Bytes{0x06, 0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}));
  std::wstring wide = L"unchanged";
  ASSERT_TRUE(message.ReadStringW(wide));
  EXPECT_EQ(wide, L"A\U0001F600");

  // One byte cannot form a UTF-16 unit, so the read fails and wide keeps the text read before.
  Net::CMessage odd = MessageOf({0x01, 0x41});
  EXPECT_FALSE(odd.ReadStringW(wide));
  EXPECT_EQ(wide, L"A\U0001F600");
}

TEST(MessageText, OverlongSourceThrowsAndAppendsNothing) {
  Net::CMessage message = EmptyMessage();
  const std::string longest(Net::kMessageMaxStringLength, 'a');
  message.WriteStringA(longest);
  const int length = message.GetLength();
  EXPECT_EQ(length, 4 + 2 * Net::kMessageMaxStringLength);  // 2097152 takes 4 scalar bytes
  EXPECT_EQ(ThrownText([&] { message.WriteStringA(longest + "a"); }),
            "Message.WriteString failed! length=1048577,max=1048576");
  // The limit is checked before the count is written, so a caller that catches the exception still
  // has an intact message.
  EXPECT_EQ(message.GetLength(), length);

  // The reader's limit counts UTF-16 bytes, so it takes half as many of these characters.
  std::string read;
  EXPECT_FALSE(message.ReadString(read));
  Net::CMessage half = EmptyMessage();
  // 524288 characters make exactly 1048576 bytes, which shows that the limit itself is still
  // accepted.
  half.WriteStringA(longest.substr(0, Net::kMessageMaxStringLength / 2));
  ASSERT_TRUE(half.ReadString(read));
  EXPECT_EQ(read.size(), static_cast<size_t>(Net::kMessageMaxStringLength / 2));
}

// 0xC3 opens a two-byte sequence that never ends. Unlike invalid bytes in the middle, which are
// dropped, this throws, and not even a count is left behind.
TEST(MessageText, SourceEndingInsideACharacterIsAWriteError) {
  Net::CMessage message = EmptyMessage();
  EXPECT_EQ(ThrownText([&] { message.WriteStringA("A\xC3"); }), "iconv convert error");
  EXPECT_EQ(message.GetLength(), 0);
}

TEST(MessageText, ConvertsConcurrentlyOnManyThreads) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it. Each thread touches only its own element
    // of failures, and the vector is never resized meanwhile, so no lock is needed.
    threads.emplace_back([t, &failures] {
      const std::string text = "thread " + std::to_string(t) + " \xE4\xB8\xAD";
      for (int i = 0; i < 200; ++i) {
        Net::CMessage message = EmptyMessage();
        message.WriteString(text);
        std::string read;
        if (!message.ReadString(read) || read != text) ++failures[t];
      }
    });
  }
  // The joins must come before failures is read.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
