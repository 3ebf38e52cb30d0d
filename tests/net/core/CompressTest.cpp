/*
 * Checks compression at three levels against zlib called directly: the one-shot wrappers and the
 * reusable CZlibStreams, then CompressMessage and UncompressMessage with their type-47 form, and
 * last the layer inside a core. Compressed output is mostly compared with ZlibReference byte for
 * byte, so it has to equal zlib's default-level stream and not merely inflate to the right
 * content. Test data is built from runs of one byte and seeded noise, which makes the saving
 * adjustable and the results repeatable.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "MessageTestUtil.h"
#include "net/core/CompressedMessage.h"
#include "net/core/Zlib.h"
#include "support/FakeCoreOwner.h"

namespace {

using namespace message_test;

// zlib's own one-shot compress at the default level: the reference form of every type-47 body.
Bytes ZlibReference(const Bytes& plain) {
  // compressBound is zlib's worst case, so the call cannot run out of room. The length goes in as
  // the capacity and comes back as the bytes written, hence the resize.
  uLongf length = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(length);
  EXPECT_EQ(compress2(out.data(), &length, plain.data(), static_cast<uLong>(plain.size()),
                      Z_DEFAULT_COMPRESSION),
            Z_OK);
  out.resize(length);
  return out;
}

// The buffer holds exactly plainLength bytes, so a stream with more content fails the check. One
// with less gives a shorter result, which the caller's comparison catches.
Bytes ZlibInflate(const Bytes& compressed, size_t plainLength) {
  uLongf length = static_cast<uLongf>(plainLength);
  Bytes out(plainLength);
  EXPECT_EQ(
      uncompress(out.data(), &length, compressed.data(), static_cast<uLong>(compressed.size())),
      Z_OK);
  out.resize(length);
  return out;
}

// The standard fixes the output of mt19937 for a given seed, so the same count and seed give the
// same bytes on every platform.
Bytes RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(count);
  for (uint8_t& byte : out) byte = static_cast<uint8_t>(random());
  return out;
}

// repeated copies of one byte, then random bytes: zlib saves roughly one byte per repeated one.
Bytes RunThenNoise(size_t run, size_t noise) {
  Bytes out(run, 0x41);
  // The seed is fixed, so for one noise count only the length of the run changes between calls.
  // MessageSavingExactly relies on this to step the saving.
  Bytes tail = RandomBytes(noise, 7);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// A message of at least 51 bytes that zlib shrinks by exactly saving bytes.
Bytes MessageSavingExactly(int saving) {
  // Searches for the run length instead of fixing one, since the exact saving depends on zlib's
  // output. The 120 noise bytes alone put every candidate above the 51-byte minimum. For a saving
  // of 10, a run of r bytes fits when its r + 120 bytes compress to r + 110. Noise alone grows
  // under zlib, so the difference can be negative and is taken in signed numbers.
  for (size_t run = 0; run < 400; ++run) {
    Bytes plain = RunThenNoise(run, 120);
    if (static_cast<int>(plain.size()) - static_cast<int>(ZlibReference(plain).size()) == saving) {
      return plain;
    }
  }
  ADD_FAILURE() << "no message saves exactly " << saving << " bytes";
  return {};
}

// The type-47 body after the type byte: both compact lengths, then the zlib bytes.
Net::CMessage Type47Body(int64_t zlibLength, int64_t plainLength, const Bytes& zlibBytes) {
  // The lengths are taken as given and not checked against zlibBytes, so a test can claim false
  // ones. There is no type byte, so the read position starts at the first length.
  Net::CMessage message = EmptyMessage();
  message.WriteScalar(zlibLength);
  message.WriteScalar(plainLength);
  message.Write_NoTestSplitter(zlibBytes.data(), static_cast<int>(zlibBytes.size()));
  return message;
}

// The type byte and both lengths at the front of a type-47 message; the read position ends
// after them.
struct Type47Header {
  // These starting values match no valid header, so a failed read cannot pass for a good one in
  // later comparisons.
  uint8_t type = 0;
  int64_t zlibLength = -1;
  int64_t plainLength = -1;
};
Type47Header ReadType47Header(Net::CMessage& message) {
  Type47Header header;
  EXPECT_TRUE(message.Read(header.type));
  EXPECT_TRUE(message.ReadScalar(header.zlibLength));
  EXPECT_TRUE(message.ReadScalar(header.plainLength));
  return header;
}

TEST(CompressZlib, WrappersMatchZlibsOwnOneShotForms) {
  const Bytes plain = RunThenNoise(300, 200);
  const Bytes reference = ZlibReference(plain);
  Bytes out(compressBound(static_cast<uLong>(plain.size())));
  // On entry the length is the capacity of the output, on return the bytes written, so it has to
  // be set again before each call.
  unsigned long length = out.size();
  ASSERT_EQ(Net::ZlibCompress(out.data(), &length, plain.data(), plain.size()), Z_OK);
  out.resize(length);
  EXPECT_EQ(out, reference);

  Bytes inflated(plain.size());
  length = inflated.size();
  ASSERT_EQ(Net::ZlibUncompress(inflated.data(), &length, reference.data(), reference.size()),
            Z_OK);
  EXPECT_EQ(length, plain.size());
  EXPECT_EQ(inflated, plain);
}

TEST(CompressZlib, FailureCodesFollowZlibsOwnOneShotForms) {
  const Bytes plain = RunThenNoise(300, 200);
  const Bytes reference = ZlibReference(plain);

  // The 200 noise bytes in the input cannot shrink to anything near 10 bytes, so the output buffer
  // must run out.
  Bytes small(10);
  unsigned long length = small.size();
  EXPECT_EQ(Net::ZlibCompress(small.data(), &length, plain.data(), plain.size()), Z_BUF_ERROR);

  // A stream that asks for a preset dictionary.
  z_stream stream{};
  ASSERT_EQ(deflateInit(&stream, Z_DEFAULT_COMPRESSION), Z_OK);
  const Bytef dictionary[] = "AAAA";
  // The dictionary has to be set after deflateInit and before the first deflate. The stream header
  // then asks for it, inflate stops with Z_NEED_DICT, and zlib's uncompress reports that as
  // Z_DATA_ERROR.
  ASSERT_EQ(deflateSetDictionary(&stream, dictionary, 4), Z_OK);
  Bytes withDictionary(compressBound(static_cast<uLong>(plain.size())));
  stream.next_in = const_cast<Bytef*>(plain.data());
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = withDictionary.data();
  stream.avail_out = static_cast<uInt>(withDictionary.size());
  ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  withDictionary.resize(stream.total_out);
  deflateEnd(&stream);

  // Running out of input and running out of output both stop inflate early. zlib's uncompress
  // tells them apart by the output space left: with room to spare the input was at fault
  // (Z_DATA_ERROR), otherwise the buffer was too small (Z_BUF_ERROR).
  const Bytes truncated(reference.begin(), reference.begin() + reference.size() / 2);
  Bytes corrupt = reference;
  corrupt.back() ^= 0x01;  // the Adler-32 trailer

  struct Case {
    const char* name;
    const Bytes& input;
    size_t capacity;
    int code;
  } cases[] = {
      {"input ends early", truncated, plain.size(), Z_DATA_ERROR},
      {"output too small", reference, plain.size() - 1, Z_BUF_ERROR},
      {"preset dictionary", withDictionary, plain.size(), Z_DATA_ERROR},
      {"bad checksum", corrupt, plain.size(), Z_DATA_ERROR},
  };
  // The kept stream fails alike, and a failure leaves it fit for the next message.
  Net::CZlibStreams kept;
  // Each bad input goes through the one-shot form and the kept stream, which must agree on the
  // code. The good reference then goes through the same kept stream, so state left over from the
  // failure would show up at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.capacity);
    length = out.size();
    EXPECT_EQ(Net::ZlibUncompress(out.data(), &length, c.input.data(), c.input.size()), c.code);
    length = out.size();
    EXPECT_EQ(kept.Uncompress(out.data(), &length, c.input.data(), c.input.size()), c.code);
    Bytes inflated(plain.size());
    length = inflated.size();
    ASSERT_EQ(kept.Uncompress(inflated.data(), &length, reference.data(), reference.size()), Z_OK);
    EXPECT_EQ(inflated, plain);
  }
  length = small.size();
  EXPECT_EQ(kept.Compress(small.data(), &length, plain.data(), plain.size()), Z_BUF_ERROR);
}

// deflateReset and inflateReset give what fresh streams give: every size and kind of content,
// in an order where each message follows a different one, with one pair of kept streams.
TEST(CompressZlib, KeptStreamsGiveTheOneShotBytes) {
  Bytes text;
  // Appends whole rounds of 31 bytes until the size reaches 70000: 2258 rounds give 69998, so one
  // more makes 70029. That is over twice zlib's 32 KiB window, so the window has to slide.
  while (text.size() < 70000) {
    for (const char* word : {"attack ", "castle ", "gold ", "archer ", "wall "}) {
      text.insert(text.end(), word, word + std::char_traits<char>::length(word));
    }
  }
  struct Case {
    const char* name;
    Bytes plain;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x7f}},
      {"64 bytes of a call", RunThenNoise(40, 24)},
      {"run then noise", RunThenNoise(300, 200)},
      {"4 KiB random", RandomBytes(4096, 11)},
      {"70 KB text, past the window", text},
      {"1 MiB random", RandomBytes(1 << 20, 12)},
  };
  Net::CZlibStreams kept;
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      // Round 0 goes forwards and round 1 backwards, so "one byte" follows "empty" first and "64
      // bytes of a call" later. The 1 MiB message ends round 0 and opens round 1, so it also
      // follows itself.
      const Case& c = cases[round == 0 ? i : std::size(cases) - 1 - i];
      SCOPED_TRACE(c.name);
      Bytes out(compressBound(static_cast<uLong>(c.plain.size())));
      unsigned long length = out.size();
      ASSERT_EQ(kept.Compress(out.data(), &length, c.plain.data(), c.plain.size()), Z_OK);
      out.resize(length);
      EXPECT_EQ(out, ZlibReference(c.plain));
      Bytes inflated(c.plain.size() + 1);  // zlib refuses a null output buffer
      length = inflated.size();
      ASSERT_EQ(kept.Uncompress(inflated.data(), &length, out.data(), out.size()), Z_OK);
      inflated.resize(length);
      EXPECT_EQ(inflated, c.plain);
    }
  }
}

// One pair of kept streams serves every layer test, as one core's does.
Net::CZlibStreams& Streams() {
  // Created on first use and kept until the program ends, so whatever state one test leaves in the
  // streams is carried into the next one.
  static Net::CZlibStreams streams;
  return streams;
}

// Two limits must both be met: at least 51 bytes of input and at least 10 bytes saved. The cases
// sit on either side of each limit. A skipped message is not an error, so the code, which starts
// at -1, must come back as Z_OK there too.
TEST(CompressLayer, ThresholdsOfLengthAndSaving) {
  struct Case {
    const char* name;
    Bytes plain;
    Net::CompressOutcome outcome;
  } cases[] = {
      {"50 bytes", Bytes(50, 0x41), Net::CompressOutcome::Skipped},
      {"51 bytes", Bytes(51, 0x41), Net::CompressOutcome::Compressed},
      {"saves 9 bytes", MessageSavingExactly(9), Net::CompressOutcome::Skipped},
      {"saves 10 bytes", MessageSavingExactly(10), Net::CompressOutcome::Compressed},
      {"incompressible", RandomBytes(500, 3), Net::CompressOutcome::Skipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Net::CMessage message = MessageOf(c.plain);
    Net::CMessage header, body;
    int code = -1;
    EXPECT_EQ(Net::CompressMessage(Net::CSendFragRefs(message), header, body, code, Streams()), c.outcome);
    EXPECT_EQ(code, Z_OK);
  }
}

TEST(CompressLayer, Type47FormIsZlibsOwnStreamOfTheWholeMessage) {
  // Two fragments: a type byte and a body, compressed as one message.
  const Net::CMessage typeByte = MessageOf({1});
  const Net::CMessage payload = MessageOf(RunThenNoise(200, 40));
  Net::CSendFragRefs fragments(typeByte);
  fragments.Add(payload);
  // Joins the fragments by hand to get the expected plain content: fragment borders must leave no
  // trace in the compressed stream.
  Bytes plain = ContentOf(typeByte);
  const Bytes payloadBytes = ContentOf(payload);
  plain.insert(plain.end(), payloadBytes.begin(), payloadBytes.end());

  Net::CMessage header, body;
  int code = -1;
  ASSERT_EQ(Net::CompressMessage(fragments, header, body, code, Streams()), Net::CompressOutcome::Compressed);
  const Bytes zlibBytes = ContentOf(body);
  EXPECT_EQ(zlibBytes, ZlibReference(plain));
  EXPECT_EQ(ZlibInflate(zlibBytes, plain.size()), plain);

  const Type47Header fields = ReadType47Header(header);
  EXPECT_EQ(fields.type, 47);
  EXPECT_EQ(fields.zlibLength, static_cast<int64_t>(zlibBytes.size()));
  EXPECT_EQ(fields.plainLength, static_cast<int64_t>(plain.size()));
  // The header message holds the type byte and both lengths and nothing else; the zlib bytes are
  // in body alone.
  EXPECT_EQ(header.GetRemainingLength(), 0);
}

// The outer message starts at the lengths, as it would after the caller has read the type byte. On
// success the inner message is positioned at its start, ready to be read.
TEST(CompressLayer, UnwrapsZlibsOwnStream) {
  const Bytes plain = RunThenNoise(1000, 100);
  const Bytes zlibBytes = ZlibReference(plain);
  Net::CMessage outer = Type47Body(zlibBytes.size(), plain.size(), zlibBytes);
  Net::CMessage inner;
  Net::ErrorInfoPtr error;
  ASSERT_TRUE(Net::UncompressMessage(outer, inner, 65536, 5, error, Streams()));
  EXPECT_EQ(ContentOf(inner), plain);
  EXPECT_EQ(inner.GetReadOffset(), 0);
  EXPECT_EQ(error, nullptr);
}

// A bad header makes UncompressMessage return false without an error object, unlike bad zlib data.
// Most cases spoil one length and leave the other right, so a single check has to catch each. With
// a limit of 1000, a plain length of 1001 is just too long. 0xFFFFFFFF is positive as 64 bits but
// -1 once cut to 32, so the range check must not let it through.
TEST(CompressLayer, HeadersOutOfRangeAreRefusedSilently) {
  const Bytes plain = Bytes(300, 0x41);
  const Bytes zlibBytes = ZlibReference(plain);
  const int64_t n = static_cast<int64_t>(zlibBytes.size());
  struct Case {
    const char* name;
    Net::CMessage outer;
  } cases[] = {
      {"plain length above the limit", Type47Body(n, 1001, zlibBytes)},
      {"plain length negative", Type47Body(n, -1, zlibBytes)},
      {"plain length negative in its low 32 bits", Type47Body(n, 0xFFFFFFFFLL, zlibBytes)},
      {"zlib length beyond the bytes left", Type47Body(n + 1, 300, zlibBytes)},
      {"zlib length negative", Type47Body(-1, 300, zlibBytes)},
      {"no lengths", EmptyMessage()},
      {"one length", MessageOf({0x05})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The read position stands after a type byte the caller already read.
    Net::CMessage outer = MessageOf({47});
    const Bytes rest = ContentOf(c.outer);
    outer.Write_NoTestSplitter(rest.data(), static_cast<int>(rest.size()));
    outer.SetReadOffset(1);
    Net::CMessage inner;
    Net::ErrorInfoPtr error;
    EXPECT_FALSE(Net::UncompressMessage(outer, inner, 1000, 5, error, Streams()));
    // A refusal leaves the read position where the caller had it, even when lengths were read
    // before the fault was found.
    EXPECT_EQ(outer.GetReadOffset(), 1);
    EXPECT_EQ(error, nullptr);
  }
}

// The lengths pass the range checks here and the fault shows only while inflating, so the failure
// is reported as an error that names the sender, host 7. The content is 330 bytes long: a header
// that claims 331 or 329 must fail just like a damaged stream.
TEST(CompressLayer, BadZlibDataIsError40ForTheSender) {
  const Bytes plain = RunThenNoise(300, 30);
  const Bytes zlibBytes = ZlibReference(plain);
  Bytes corrupt = zlibBytes;
  corrupt[corrupt.size() / 2] ^= 0xFF;
  const int64_t n = static_cast<int64_t>(zlibBytes.size());
  const int64_t plainLength = static_cast<int64_t>(plain.size());
  struct Case {
    const char* name;
    Net::CMessage outer;
  } cases[] = {
      {"corrupted stream", Type47Body(n, plainLength, corrupt)},
      {"inflates to fewer bytes", Type47Body(n, plainLength + 1, zlibBytes)},
      {"inflates to more bytes", Type47Body(n, plainLength - 1, zlibBytes)},
      {"stream cut short", Type47Body(n - 4, plainLength, zlibBytes)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Net::CMessage inner;
    Net::ErrorInfoPtr error;
    EXPECT_FALSE(Net::UncompressMessage(c.outer, inner, 65536, 7, error, Streams()));
    EXPECT_EQ(c.outer.GetReadOffset(), 0);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->errorType, Net::ErrorType::UncompressFail);
    EXPECT_EQ(error->remote, 7u);
  }
}

// The layer in the core, between the client's send and its broadcast layer.
class CompressCore : public testing::Test {
 protected:
  // Sends one message; returns the compressed length the layer reported.
  int Send(const Bytes& content, Net::CompressMode mode) {
    const Net::CMessage message = MessageOf(content);
    Net::SendOpt options;
    options.compressMode = mode;
    const Net::HostID to[] = {7};
    Net::FavoriteLV lv;
    // Starts at -1 so that a 0 can only come from the layer, reporting that it did not compress.
    int compressedLength = -1;
    EXPECT_TRUE(core.Send(Net::CSendFragRefs(message), options, to, 1, compressedLength, lv));
    return compressedLength;
  }

  test_support::FakeCoreOwner core;
};

// The broadcast layer gets the plain message along with the wrapped one. The length reported to
// the sender counts the zlib bytes alone, without the type byte and the two lengths.
TEST_F(CompressCore, ACompressedSendCarriesBothForms) {
  const Bytes plain = RunThenNoise(400, 50);
  const int compressedLength = Send(plain, Net::CompressMode::Compress);
  const auto calls = core.TakeBroadcasts();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].message, plain);
  ASSERT_TRUE(calls[0].hasWrapped);

  Net::CMessage wrapped = MessageOf(calls[0].wrapped);
  const Type47Header fields = ReadType47Header(wrapped);
  EXPECT_EQ(fields.type, 47);
  EXPECT_EQ(fields.zlibLength, compressedLength);
  EXPECT_EQ(fields.plainLength, static_cast<int64_t>(plain.size()));
  const Bytes zlibBytes(calls[0].wrapped.begin() + wrapped.GetReadOffset(), calls[0].wrapped.end());
  EXPECT_EQ(static_cast<int64_t>(zlibBytes.size()), fields.zlibLength);
  EXPECT_EQ(ZlibInflate(zlibBytes, plain.size()), plain);
}

TEST_F(CompressCore, MessagesPassUncompressedWhenCompressionDoesNotApply) {
  struct Case {
    const char* name;
    Bytes plain;
    Net::CompressMode mode;
    bool simplePacket;
  } cases[] = {
      {"not asked", Bytes(300, 0x41), Net::CompressMode::None, false},
      {"simple packets", Bytes(300, 0x41), Net::CompressMode::Compress, true},
      {"50 bytes", Bytes(50, 0x41), Net::CompressMode::Compress, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case because all of them share the fixture's core, and the mode would
    // otherwise carry over from the case before.
    core.SetSimplePacketMode(c.simplePacket);
    EXPECT_EQ(Send(c.plain, c.mode), 0);
    const auto calls = core.TakeBroadcasts();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].hasWrapped);
    EXPECT_EQ(calls[0].message, c.plain);
  }
}

// The receiving side of the layer: the failure does not reach the caller as an error object but
// lands in the core's error queue, with the message's remoteHostId, 9, as the culprit.
TEST_F(CompressCore, AReceivedBadStreamIsQueuedAsError40) {
  const Bytes plain = RunThenNoise(300, 30);
  Bytes zlibBytes = ZlibReference(plain);
  zlibBytes[zlibBytes.size() / 2] ^= 0xFF;
  Net::CReceivedMessage received;
  received.message = Type47Body(zlibBytes.size(), plain.size(), zlibBytes);
  received.remoteHostId = 9;
  Net::CMessage inner;
  EXPECT_FALSE(core.ProcessMessage_Compressed(received, inner));
  const auto errors = core.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->errorType, Net::ErrorType::UncompressFail);
  EXPECT_EQ(errors[0]->remote, 9u);
  EXPECT_EQ(received.compressMode, 0);
}

}  // namespace
