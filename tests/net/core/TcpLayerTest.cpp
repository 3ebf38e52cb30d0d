/*
 * Cuts byte streams into messages with the TCP layer's extractor and checks the headers that its
 * framing side writes. A table covers single calls; the stream tests run a queue and the extractor
 * together, dropping after each call the bytes reported as consumed. An unfinished frame consumes
 * nothing and is read again from its start once more data has come. The framing tests compare
 * header bytes and make sure that payload pieces are referred to, not copied.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MessageTestUtil.h"
#include "net/core/StreamQueue.h"
#include "net/core/TcpLayer.h"

namespace {

using namespace message_test;
using Net::ErrorType;

// The defaults let table rows name only the payload when a message has no number. The defaulted
// comparison covers all three fields, so an unexpected number fails a test too.
struct Delivered {
  Bytes payload;
  bool hasMessageId = false;
  int32_t messageId = 0;
  bool operator==(const Delivered&) const = default;
};

struct ExtractResult {
  int returned;
  ErrorType error;
  int consumed;
  std::vector<Delivered> messages;
};

std::vector<Delivered> Deliveries(const Net::CReceivedMessageList& list) {
  std::vector<Delivered> out;
  for (const Net::CReceivedMessage& m : list) {
    out.push_back({ContentOf(m.message), m.hasMessageId, m.messageId});
  }
  return out;
}

// Makes a single call on a new extractor with an empty list, so the result depends on the
// arguments alone.
ExtractResult Extract(const Bytes& input, bool simple, int maxLength) {
  Net::CReceivedMessageList list;
  Net::CTcpLayerMessageExtractor extractor;
  extractor.receivedData = input.data();
  extractor.receivedLength = static_cast<int>(input.size());
  extractor.outputMessages = &list;
  extractor.messageMaxLength = maxLength;
  ErrorType error = ErrorType::Ok;
  const int returned = extractor.Extract(error, simple);
  return {returned, error, extractor.consumedLength, Deliveries(list)};
}

// The fields after maxLength are the outcome. returned is the number of messages or -1, and
// consumed is what a caller may drop from its stream, which on an error includes the header that
// caused it.
struct ExtractCase {
  const char* name;
  Bytes input;
  bool simple;
  int maxLength;
  int returned;
  ErrorType error;
  int consumed;
  std::vector<Delivered> messages;
};

// A numbered frame consumes 2 + 4 + 1 + 2 = 9 bytes: marker, number, length and payload. Garbage
// is skipped up to and including a zero byte, which is why the simple frame read in normal mode
// consumes 6: its last zero is the sixth byte, and AA BB stay behind. In a compact length the bit
// 0x40 of the last byte is the sign, so a lone 0x40 is negative. Too large a length fails on the
// header alone, without waiting for the payload.
const ExtractCase kExtractCases[] = {
    {"incomplete payload", {0x13, 0x57, 0x03, 0x01, 0x02}, false, 1000, 0, ErrorType::Ok, 0, {}},
    {"whole frame",
     {0x13, 0x57, 0x03, 0x01, 0x02, 0x03},
     false,
     1000,
     1,
     ErrorType::Ok,
     6,
     {{{0x01, 0x02, 0x03}}}},
    {"empty frame then one byte",
     {0x13, 0x57, 0x00, 0x13, 0x57, 0x01, 0xAA},
     false,
     1000,
     2,
     ErrorType::Ok,
     7,
     {{{}}, {{0xAA}}}},
    {"message number",
     {0x14, 0x57, 0x07, 0x00, 0x00, 0x00, 0x02, 0xBB, 0xCC},
     false,
     1000,
     1,
     ErrorType::Ok,
     9,
     {{{0xBB, 0xCC}, true, 7}}},
    {"message number incomplete", {0x14, 0x57, 0x07, 0x00}, false, 1000, 0, ErrorType::Ok, 0, {}},
    {"rest of packet",
     {0x13, 0x58, 0xDD, 0xEE},
     false,
     1000,
     1,
     ErrorType::Ok,
     4,
     {{{0xDD, 0xEE}}}},
    {"rest of packet after a frame",
     {0x13, 0x57, 0x01, 0xAA, 0x13, 0x58, 0xDD},
     false,
     1000,
     2,
     ErrorType::Ok,
     7,
     {{{0xAA}}, {{0xDD}}}},
    {"rest of packet not accepted in simple mode",
     {0x13, 0x58, 0xDD, 0xEE},
     true,
     1000,
     0,
     ErrorType::Ok,
     0,
     {}},
    {"garbage before a frame resynchronises at a zero",
     {0x41, 0x42, 0x00, 0x13, 0x57, 0x01, 0xAA},
     false,
     1000,
     1,
     ErrorType::Ok,
     7,
     {{{0xAA}}}},
    {"garbage without a zero waits", {0x41, 0x42, 0x43}, false, 1000, 0, ErrorType::Ok, 0, {}},
    {"simple frame in normal mode is skipped",
     {0x09, 0x09, 0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB},
     false,
     1000,
     0,
     ErrorType::Ok,
     6,
     {}},
    {"negative compact length",
     {0x13, 0x57, 0x40},
     false,
     1000,
     -1,
     ErrorType::InvalidPacketFormat,
     3,
     {}},
    {"compact length of 2^32 - 1 is -1 as int32",
     {0x13, 0x57, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
     false,
     1000,
     -1,
     ErrorType::InvalidPacketFormat,
     7,
     {}},
    {"compact length never completes",
     {0x13, 0x57, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
     false,
     1000,
     0,
     ErrorType::Ok,
     0,
     {}},
    {"maximum length",
     {0x13, 0x57, 0x04, 1, 2, 3, 4},
     false,
     4,
     1,
     ErrorType::Ok,
     7,
     {{{1, 2, 3, 4}}}},
    {"maximum + 1 fails before the payload",
     {0x13, 0x57, 0x05},
     false,
     4,
     -1,
     ErrorType::TooLargeMessage,
     3,
     {}},
    {"messages before an error stay",
     {0x13, 0x57, 0x01, 0xAA, 0x13, 0x57, 0x40},
     false,
     1000,
     -1,
     ErrorType::InvalidPacketFormat,
     7,
     {{{0xAA}}}},
    {"simple frame",
     {0x09, 0x09, 0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB},
     true,
     1000,
     1,
     ErrorType::Ok,
     8,
     {{{0xAA, 0xBB}}}},
    {"simple frame length incomplete",
     {0x09, 0x09, 0x02, 0x00, 0x00},
     true,
     1000,
     0,
     ErrorType::Ok,
     0,
     {}},
    {"normal frame in simple mode", {0x13, 0x57, 0x01, 0xAA}, true, 1000, 0, ErrorType::Ok, 0, {}},
    {"simple negative length",
     {0x09, 0x09, 0xFF, 0xFF, 0xFF, 0xFF},
     true,
     1000,
     -1,
     ErrorType::InvalidPacketFormat,
     6,
     {}},
    {"simple maximum + 1",
     {0x09, 0x09, 0x05, 0x00, 0x00, 0x00},
     true,
     4,
     -1,
     ErrorType::TooLargeMessage,
     6,
     {}},
};

TEST(TcpLayerExtract, FramesByTable) {
  for (const ExtractCase& c : kExtractCases) {
    SCOPED_TRACE(c.name);
    const ExtractResult r = Extract(c.input, c.simple, c.maxLength);
    EXPECT_EQ(r.returned, c.returned);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.consumed, c.consumed);
    // Compared after errors too: messages found before the bad header stay in the list although
    // the call returns -1.
    EXPECT_EQ(r.messages, c.messages);
  }
}

TEST(TcpLayerExtract, EmptyInputIsNothingToDo) {
  const ExtractResult r = Extract({}, false, 1000);
  EXPECT_EQ(r.returned, 0);
  EXPECT_EQ(r.error, ErrorType::Ok);
  EXPECT_EQ(r.consumed, 0);
}

TEST(TcpLayerExtract, StampsSenderAndDeliversFreshMessages) {
  const Bytes input = {0x13, 0x57, 0x01, 0xAA};
  Net::CReceivedMessageList list;
  Net::CTcpLayerMessageExtractor extractor;
  extractor.receivedData = input.data();
  extractor.receivedLength = static_cast<int>(input.size());
  extractor.outputMessages = &list;
  extractor.messageMaxLength = 100;
  extractor.remoteHostId = 1234;
  extractor.remoteAddr = Net::AddrPort::Unassigned;
  ErrorType error;
  // An ASSERT, since the next line reads the first element.
  ASSERT_EQ(extractor.Extract(error, false), 1);
  const Net::CReceivedMessage& m = list[0];
  EXPECT_EQ(m.remoteHostId, 1234u);
  EXPECT_EQ(m.remoteAddr, Net::AddrPort::Unassigned);
  EXPECT_TRUE(m.message.IsInternalBuffer());
  EXPECT_NE(m.message.GetData(), input.data() + 3);  // a copy, not a view of the input
  EXPECT_EQ(m.message.GetReadOffset(), 0);
  EXPECT_FALSE(m.message.IsSimplePacketMode());
  EXPECT_FALSE(m.relayed);
  EXPECT_EQ(m.encryptMode, 0);
  EXPECT_EQ(m.compressMode, 0);
}

// A stream queue fed in the given chunk sizes, extracted after every chunk as a socket does.
struct StreamRun {
  std::vector<Delivered> messages;
  ErrorType error = ErrorType::Ok;
};

// Imitates a socket that receives the stream in pieces. The chunk sizes must not add up to more
// than the stream holds; a chunk of 0 is allowed. The list lives across all chunks and collects
// the messages in order, and the returned error is that of the last call.
StreamRun FeedInChunks(const Bytes& stream, const std::vector<int>& chunks, int maxLength) {
  StreamRun run;
  Net::CStreamQueue queue(1024);
  Net::CReceivedMessageList list;
  size_t at = 0;
  for (int chunk : chunks) {
    queue.PushBack_Copy(stream.data() + at, chunk);
    at += static_cast<size_t>(chunk);
    Net::CTcpLayerMessageExtractor extractor;
    // Fetched again for each chunk, because an append can move the queue's bytes or replace its
    // buffer.
    extractor.receivedData = queue.GetData();
    extractor.receivedLength = queue.GetLength();
    extractor.outputMessages = &list;
    extractor.messageMaxLength = maxLength;
    const int returned = extractor.Extract(run.error, false);
    // Popped only after extraction; the messages hold copies, so they stay valid when the queue's
    // bytes move.
    queue.PopFront(extractor.consumedLength);
    // After a framing error the rest of the stream is not fed any more.
    if (returned < 0) break;
  }
  run.messages = Deliveries(list);
  return run;
}

// Frames a payload with the layer's own writer. framed only points into body and header, so both
// have to live until the pieces have been appended to wire.
Bytes Frame(const Bytes& payload) {
  Net::CMessage body = message_test::MessageOf(payload);
  Net::CSmallStackAllocMessage header;
  Net::CSendFragRefs framed;
  Net::CTcpLayer_Common::AddSplitterButShareBuffer(Net::CSendFragRefs(body), framed, header, false);
  Net::CMessage wire = EmptyMessage();
  Net::Message_AppendFragments(wire, framed);
  return ContentOf(wire);
}

TEST(TcpLayerExtract, FramesSplitAtEveryByteBoundaryComeOutWhole) {
  Bytes big(300);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  Bytes stream = Frame({0x01, 0x02});
  // Written out by hand because Frame makes only frames without a number; this one has number 9
  // and one payload byte.
  for (uint8_t b : Bytes{0x14, 0x57, 0x09, 0x00, 0x00, 0x00, 0x01, 0xEE}) stream.push_back(b);
  for (uint8_t b : Frame({})) stream.push_back(b);
  for (uint8_t b : Frame(big)) stream.push_back(b);
  const std::vector<Delivered> expected = {{{0x01, 0x02}}, {{0xEE}, true, 9}, {{}}, {big}};

  const int size = static_cast<int>(stream.size());
  // The four frames take 5 + 8 + 3 + 304 = 320 bytes, so 321 splits are tried, including the two
  // that leave one chunk empty. Each cut inside a marker, number, length or payload has to give
  // the same messages.
  for (int split = 0; split <= size; ++split) {
    SCOPED_TRACE(split);
    const StreamRun run = FeedInChunks(stream, {split, size - split}, 1000);
    EXPECT_EQ(run.error, ErrorType::Ok);
    EXPECT_EQ(run.messages, expected);
  }
  const StreamRun byteByByte = FeedInChunks(stream, std::vector<int>(stream.size(), 1), 1000);
  EXPECT_EQ(byteByByte.error, ErrorType::Ok);
  EXPECT_EQ(byteByByte.messages, expected);
}

TEST(TcpLayerExtract, StreamThatNeverResynchronisesIsBounded) {
  const int maxLength = 8;
  // The limit is the largest payload plus the largest header: up to this size the bytes could
  // still belong to one unfinished frame, so the extractor waits.
  const int bound = maxLength + Net::kTcpFrameHeaderMaxLength;
  const ExtractResult atBound = Extract(Bytes(bound, 0x41), false, maxLength);
  EXPECT_EQ(atBound.returned, 0);
  EXPECT_EQ(atBound.consumed, 0);

  // One byte more cannot be a single frame any longer. The call fails and consumes everything it
  // was given.
  const ExtractResult beyond = Extract(Bytes(bound + 1, 0x41), false, maxLength);
  EXPECT_EQ(beyond.returned, -1);
  EXPECT_EQ(beyond.error, ErrorType::InvalidPacketFormat);
  EXPECT_EQ(beyond.consumed, bound + 1);

  // Fed little by little, the stream fails once it holds more than a frame could.
  const StreamRun run = FeedInChunks(Bytes(200, 0x41), std::vector<int>(20, 10), maxLength);
  EXPECT_EQ(run.error, ErrorType::InvalidPacketFormat);

  // The longest legal frame, still incomplete, is never mistaken for garbage.
  Bytes longest = {0x14, 0x57, 1, 0, 0, 0, 0x08};
  // The header announces 8 payload bytes and 7 follow, so the frame is one byte short.
  longest.resize(longest.size() + maxLength - 1, 0x41);
  const ExtractResult waiting = Extract(longest, false, maxLength);
  EXPECT_EQ(waiting.error, ErrorType::Ok);
  EXPECT_EQ(waiting.consumed, 0);
}

// The payload stays in its two pieces and the header becomes a third in front of them. Equal data
// pointers show that nothing was copied.
TEST(TcpLayerFraming, HeaderGoesInFrontWithoutCopyingThePayload) {
  Bytes bytes(300, 0x5A);
  Net::CSendFragRefs payload;
  payload.Add(bytes.data(), 100);
  payload.Add(bytes.data() + 100, 200);

  Net::CSmallStackAllocMessage header;
  Net::CSendFragRefs output;
  output.Add(bytes.data(), 1);  // emptied first
  Net::CTcpLayer_Common::AddSplitterButShareBuffer(payload, output, header, false);
  ASSERT_EQ(output.GetFragmentCount(), 3);
  // 300 is 2 * 128 + 44; the low seven bits come first with the continuation bit set, giving AC,
  // and then 02. With the two marker bytes the header has 4 bytes, hence the total of 304.
  EXPECT_EQ(Bytes(output[0].data, output[0].data + output[0].length),
            (Bytes{0x13, 0x57, 0xAC, 0x02}));
  EXPECT_EQ(output[1].data, bytes.data());
  EXPECT_EQ(output[2].data, bytes.data() + 100);
  EXPECT_EQ(output.GetTotalLength(), 304);

  Net::CSmallStackAllocMessage simpleHeader;
  Net::CTcpLayer_Common::AddSplitterButShareBuffer(payload, output, simpleHeader, true);
  // Simple mode writes the length as four bytes, low byte first: 300 is 0x0000012C.
  EXPECT_EQ(ContentOf(simpleHeader), (Bytes{0x09, 0x09, 0x2C, 0x01, 0x00, 0x00}));
}

// Each form's header as the stream diagram draws it. The compact length's last byte holds six
// value bits, so 64 already takes two bytes.
TEST(TcpLayerFraming, HeaderWritersGiveTheDiagramsBytes) {
  // Picks the header form without a number, so a numbered header with the number 0 cannot be
  // listed in this table.
  constexpr int32_t kNotNumbered = 0;
  // 64 would be 0x40 in one byte, which reads as negative, so it becomes C0 00. 70000 is 4 * 16384
  // + 34 * 128 + 112, giving F0, A2 and 04, the first two with the continuation bit. The number -2
  // shows that a message number is written as its four raw bytes, low byte first.
  struct Case {
    int32_t messageId;
    int length;
    bool simplePacketMode;
    Bytes header;
  } cases[] = {
      {kNotNumbered, 5, false, {0x13, 0x57, 0x05}},
      {kNotNumbered, 64, false, {0x13, 0x57, 0xC0, 0x00}},
      {kNotNumbered, 300, false, {0x13, 0x57, 0xAC, 0x02}},
      {kNotNumbered, 70000, false, {0x13, 0x57, 0xF0, 0xA2, 0x04}},
      {kNotNumbered, 300, true, {0x09, 0x09, 0x2C, 0x01, 0x00, 0x00}},
      {0x01020304, 5, false, {0x14, 0x57, 0x04, 0x03, 0x02, 0x01, 0x05}},
      {-2, 128, false, {0x14, 0x57, 0xFE, 0xFF, 0xFF, 0xFF, 0x80, 0x01}},
  };
  for (const Case& c : cases) {
    uint8_t out[Net::kTcpFrameHeaderMaxLength];
    // Both writers return the number of bytes written, and only that part of out is compared; the
    // rest of the array is uninitialised.
    const int n = c.messageId == kNotNumbered
                      ? Net::CTcpLayer_Common::WriteFrameHeader(c.length, c.simplePacketMode, out)
                      : Net::CTcpLayer_Common::WriteNumberedFrameHeader(c.messageId, c.length, out);
    EXPECT_EQ(Bytes(out, out + n), c.header) << "id " << c.messageId << ", length " << c.length;
  }
}

}  // namespace
