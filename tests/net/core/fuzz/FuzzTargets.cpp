/*
 * Turns arbitrary bytes into calls on the TCP frame extractor and the message readers, and checks
 * what must hold for any input. The extractor's output is tested against its own return values and
 * then against a second run that receives the same stream in small pieces. Texts and one kind of
 * map are written back to a fresh message and read again, which must give the same value. Refusing
 * bad input is a normal outcome; only a broken check or a crash counts as a failure. No state is
 * kept between calls, so an input always replays the same way.
 */
#include "FuzzTargets.h"

#include <string>
#include <vector>

#include "net/FastMap.h"
#include "net/Message.h"
#include "net/core/MessageAddress.h"
#include "net/core/MessageByteArray.h"
#include "net/core/MessageGuid.h"
#include "net/core/MessageMap.h"
#include "net/core/StreamQueue.h"
#include "net/core/TcpLayer.h"
#include "net/runtime/Exception.h"
#include "support/FuzzCheck.h"

namespace fuzz_targets {
namespace {

// Indexed by three bits, so all eight entries are reachable: a first byte of 0x09 gives index 4, a
// limit of 300. The entry 0 lets only empty messages through.
constexpr int kMaxLengths[8] = {0, 1, 4, 16, 300, 1000, 65536, 1 << 20};

// Also used with null and size 0 to get an empty message to write into. The read offset is left at
// the start, so a reader begins with the first byte given.
Net::CMessage MessageOver(const uint8_t* data, size_t size, bool simplePacketMode) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message.Write_NoTestSplitter(data, static_cast<int>(size));
  message.SetSimplePacketMode(simplePacketMode);
  return message;
}

// Holds copies of the payloads, so two runs can be compared after their lists and queue are gone.
struct Extraction {
  int returned = 0;
  Net::ErrorType error = Net::ErrorType::Ok;
  std::vector<std::vector<uint8_t>> payloads;
};

std::vector<std::vector<uint8_t>> Payloads(const Net::CReceivedMessageList& list) {
  std::vector<std::vector<uint8_t>> out;
  for (const Net::CReceivedMessage& m : list) {
    const uint8_t* p = m.message.GetData();
    out.emplace_back(p, p + m.message.GetLength());
  }
  return out;
}

Extraction ExtractWhole(const uint8_t* data, int size, bool simple, int maxLength) {
  Net::CReceivedMessageList list;
  Net::CTcpLayerMessageExtractor extractor;
  extractor.receivedData = data;
  extractor.receivedLength = size;
  extractor.outputMessages = &list;
  extractor.messageMaxLength = maxLength;
  Extraction result;
  result.returned = extractor.Extract(result.error, simple);
  const int consumed = extractor.consumedLength;
  if (result.returned < 0) {
    // A failure must name an error and consume the whole input, so that no bytes remain to be
    // parsed again.
    FUZZ_CHECK(result.error != Net::ErrorType::Ok);
    FUZZ_CHECK(consumed == size);
  } else {
    FUZZ_CHECK(result.error == Net::ErrorType::Ok);
    // Holds because the list started empty; in the chunked run it gathers messages over many
    // calls, while `returned` covers only the last.
    FUZZ_CHECK(result.returned == static_cast<int>(list.size()));
    FUZZ_CHECK(consumed >= 0 && consumed <= size);
    // What is left over can be at most one unfinished frame. A longer rest would mean a complete
    // or oversized frame was left lying.
    FUZZ_CHECK(size - consumed <= maxLength + Net::kTcpFrameHeaderMaxLength);
  }
  for (const Net::CReceivedMessage& m : list) {
    FUZZ_CHECK(m.message.GetLength() <= maxLength);
    FUZZ_CHECK(m.message.GetReadOffset() == 0);
  }
  result.payloads = Payloads(list);
  return result;
}

// Feeds the stream through a stream queue in chunks whose sizes come from the stream itself.
Extraction ExtractInChunks(const uint8_t* data, int size, bool simple, int maxLength) {
  Net::CStreamQueue queue(1024);
  Net::CReceivedMessageList list;
  Extraction result;
  for (int at = 0; at < size;) {
    // Takes 1 to 7 bytes, fewer at the end: a byte of 10 gives 1 + 10 % 7 = 4. The 1 guarantees
    // progress.
    const int chunk = std::min(size - at, 1 + data[at] % 7);
    queue.PushBack_Copy(data + at, chunk);
    at += chunk;
    Net::CTcpLayerMessageExtractor extractor;
    extractor.receivedData = queue.GetData();
    extractor.receivedLength = queue.GetLength();
    extractor.outputMessages = &list;
    extractor.messageMaxLength = maxLength;
    result.returned = extractor.Extract(result.error, simple);
    // Unconsumed bytes stay queued and are offered again with the next chunk. The extracted
    // messages are read only after these pops, so they must not point into the queue.
    FUZZ_CHECK(queue.PopFront(extractor.consumedLength) == extractor.consumedLength);
    if (result.returned < 0) break;
  }
  result.payloads = Payloads(list);
  return result;
}

// Matches the byte pair anywhere, even inside a payload, so some streams that could be compared
// are skipped too. Sizes 0 and 1 give false.
bool HasRestOfPacketSplitter(const uint8_t* data, int size) {
  for (int i = 0; i + 1 < size; ++i) {
    if (data[i] == 0x13 && data[i + 1] == 0x58) return true;
  }
  return false;
}

}  // namespace

void FuzzExtract(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return;
  const bool simple = data[0] & 1;
  const int maxLength = kMaxLengths[(data[0] >> 1) & 7];
  const uint8_t* stream = data + 1;
  const int length = static_cast<int>(size - 1);

  const Extraction whole = ExtractWhole(stream, length, simple, maxLength);
  // A rest-of-packet frame takes what has arrived so far, so only without one does the way the
  // bytes arrive not matter.
  if (HasRestOfPacketSplitter(stream, length)) return;
  const Extraction chunked = ExtractInChunks(stream, length, simple, maxLength);
  // Compared only if both runs succeeded. An empty stream never enters the chunk loop and keeps
  // the initial 0, which counts as success.
  if (whole.returned >= 0 && chunked.returned >= 0) FUZZ_CHECK(whole.payloads == chunked.payloads);
}

void FuzzText(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const bool simple = data[0] & 1;
  Net::CMessage message = MessageOver(data + 1, size - 1, simple);
  std::string text;
  while (message.ReadStringA(text)) {
    // What a read produced is valid UTF-8 and travels back unchanged.
    Net::CMessage again = MessageOver(nullptr, 0, simple);
    again.WriteStringA(text);
    std::string back;
    FUZZ_CHECK(again.ReadStringA(back));
    FUZZ_CHECK(back == text);
  }
  // Reads the same bytes again as wide texts; the results are not compared, only the reading
  // itself is exercised.
  message.SetReadOffset(0);
  std::wstring wide;
  while (message.ReadStringW(wide)) {
  }
  // The raw bytes as a UTF-8 source: invalid sequences are dropped, or the write is refused.
  Net::CMessage written = MessageOver(nullptr, 0, simple);
  try {
    written.WriteStringA(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    // The text is not compared with the source, since dropped sequences may have made it shorter.
    FUZZ_CHECK(written.ReadStringA(text));
  } catch (const Net::Exception&) {
  }
}

void FuzzMap(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const bool simple = data[0] & 1;
  Net::CMessage message = MessageOver(data + 1, size - 1, simple);
  try {
    // Bits 1 and 2 pick the reader: a first byte of 5 gives 2, the byte array, in simple mode.
    switch ((data[0] >> 1) & 3) {
      case 0: {
        Net::CFastMap<uint16_t, uint64_t> map;
        while (message.GetRemainingLength() > 0) message >> map;
        break;
      }
      case 1: {
        Net::CFastMap<uint16_t, uint32_t> map;
        while (message.GetRemainingLength() > 0) {
          message >> map;
          Net::CMessage again = MessageOver(nullptr, 0, simple);
          again << map;
          Net::CFastMap<uint16_t, uint32_t> back;
          again >> back;
          FUZZ_CHECK(back == map);
        }
        break;
      }
      case 2: {
        Net::ByteArray bytes;
        while (Net::Read(message, bytes)) {
          // An array cannot hold more bytes than the message has given up so far, so a false
          // length must not yield a larger one.
          FUZZ_CHECK(bytes.GetCount() <= message.GetReadOffset());
        }
        break;
      }
      default: {
        Net::AddrPort address;
        Net::NamedAddrPort named;
        Net::Guid guid;
        while (message.GetRemainingLength() > 0) {
          const int before = message.GetReadOffset();
          Net::Read(message, address);
          message >> named;
          Net::Read(message, guid);
          // The results of the reads are ignored, so without this check a round that consumes
          // nothing would repeat forever.
          if (message.GetReadOffset() == before) break;
        }
        break;
      }
    }
  } catch (const Net::Exception&) {
    // Bad map counts and truncated entries are refused with the read-array exception.
  }
}

}  // namespace fuzz_targets
