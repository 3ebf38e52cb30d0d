/*
 * Writes the string tables into one compact byte sequence and reads it back when it still matches
 * the XML. StringTableCacheOf writes a header with the checksum and count left at zero, appends
 * the entries, then fills those two fields in. ReadStringTableCache compares the header with the
 * bytes at hand, then runs WalkEntries twice: first without a sink to check and count, then to
 * deliver. Between the two walks the sink is told how many entries each table will get.
 */
#include "data/StringTableCache.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "data/StringDeposit.h"

namespace {

constexpr char kMagic[4] = {'S', 'T', 'B', 'L'};
constexpr size_t kEntryHeaderSize = 7;  // type, id, text count
constexpr size_t kTextHeaderSize = 5;   // slot, length
// Ties the sizes to the field widths, since the offsets further down are written as plain numbers
// and must change along with them.
static_assert(kStringTableCacheHeaderSize == sizeof kMagic + 4 + 8 + 4 + 4 + 4);
static_assert(kEntryHeaderSize == 1 + sizeof(uint32_t) + sizeof(uint16_t));
static_assert(kTextHeaderSize == 1 + sizeof(uint32_t));

// The running value is passed back into each call, so the parts of 1 GiB give the same result as a
// single pass. An empty range gives 0.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB a call.
  for (size_t done = 0; done < bytes.size();) {
    const size_t part = std::min<size_t>(bytes.size() - done, 1u << 30);
    crc = crc32(crc, bytes.data() + done, static_cast<uInt>(part));
    done += part;
  }
  return static_cast<uint32_t>(crc);
}

// Puts the value together lowest byte first, so neither the machine's byte order nor the alignment
// of the address matters: bytes 2C 01 read as uint16_t give 44 + 256 = 300. Append writes the same
// order.
template <class T>
T ReadAt(const uint8_t* at) {
  T value = 0;
  for (size_t n = 0; n < sizeof(T); ++n) value |= static_cast<T>(at[n]) << (8 * n);
  return value;
}

template <class T>
void Append(std::vector<uint8_t>& out, T value) {
  for (size_t n = 0; n < sizeof(T); ++n) out.push_back(static_cast<uint8_t>(value >> (8 * n)));
}

using EntryCounts = std::array<uint32_t, eXmlString_Count>;

// Walks the entries after the header, counting them by table; false at the first byte out of
// place. Entries go to sink when there is one.
bool WalkEntries(std::span<const uint8_t> cache, EntryCounts& counts, IStringTableSink* sink) {
  // The caller must have made sure that the cache holds at least a whole header.
  const uint8_t* p = cache.data() + kStringTableCacheHeaderSize;
  const uint8_t* const end = cache.data() + cache.size();
  const uint32_t count = ReadAt<uint32_t>(cache.data() + 24);
  for (uint32_t entry = 0; entry < count; ++entry) {
    if (size_t(end - p) < kEntryHeaderSize) return false;
    const uint8_t type = p[0];
    const uint32_t id = ReadAt<uint32_t>(p + 1);
    const uint16_t texts = ReadAt<uint16_t>(p + 5);
    p += kEntryHeaderSize;
    // Must precede the count, because type is the index into counts.
    if (type >= eXmlString_Count) return false;
    ++counts[type];
    // When the sink refuses an entry, its texts are still stepped over below, as that is the only
    // way to reach the next entry.
    const bool taken = sink && sink->Begin(static_cast<eXmlStringType>(type), id);
    for (uint16_t text = 0; text < texts; ++text) {
      if (size_t(end - p) < kTextHeaderSize) return false;
      const uint8_t slot = p[0];
      const uint32_t length = ReadAt<uint32_t>(p + 1);
      p += kTextHeaderSize;
      // The length is compared with the bytes left before p moves, so even a length near 4 GiB
      // cannot carry p past the end, and memchr stays inside the buffer. A zero byte is refused
      // because GetText hands out zero-terminated text, which would end early.
      if (size_t(end - p) < length || std::memchr(p, 0, length) != nullptr) return false;
      if (taken) sink->AddText(slot, std::string_view(reinterpret_cast<const char*>(p), length));
      p += length;
    }
    if (taken) sink->End();
  }
  // Bytes left over after the last entry also refuse the cache.
  return p == end;
}

}  // namespace

std::string StringTableCachePath(const std::string& path) { return path + ".tables"; }

bool ReadStringTableCache(std::span<const uint8_t> cache, std::span<const uint8_t> xml,
                          IStringTableSink& sink) {
  // The size test comes first because the others read the header at fixed offsets. The checksums,
  // which run over all the bytes, come after the cheap comparisons.
  if (cache.size() < kStringTableCacheHeaderSize ||
      std::memcmp(cache.data(), kMagic, sizeof kMagic) != 0 ||
      ReadAt<uint32_t>(cache.data() + 4) != kStringTableCacheVersion ||
      ReadAt<uint64_t>(cache.data() + 8) != xml.size() ||
      ReadAt<uint32_t>(cache.data() + 20) != Crc32(cache.subspan(kStringTableCacheHeaderSize)) ||
      ReadAt<uint32_t>(cache.data() + 16) != Crc32(xml)) {
    return false;
  }
  // Checked whole first: a cache refused halfway must leave nothing behind.
  EntryCounts counts{};
  if (!WalkEntries(cache, counts, nullptr)) return false;
  for (int type = 0; type < eXmlString_Count; ++type) {
    // Sent before the first Begin, so that a sink can make room for the entries in advance.
    if (counts[type] > 0) sink.Expect(static_cast<eXmlStringType>(type), counts[type]);
  }
  // This walk adds to counts a second time, so the numbers are of use only before it. Over the
  // same bytes it passes the same checks as the first.
  return WalkEntries(cache, counts, &sink);
}

std::vector<uint8_t> StringTableCacheOf(const CStringDeposit& tables,
                                        std::span<const uint8_t> xml) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Append<uint32_t>(out, kStringTableCacheVersion);
  Append<uint64_t>(out, xml.size());
  Append<uint32_t>(out, Crc32(xml));
  Append<uint32_t>(out, 0);  // the CRC-32 of the entries, below
  Append<uint32_t>(out, 0);  // the entry count, below
  uint32_t count = 0;
  for (int type = 0; type < eXmlString_Count; ++type) {
    for (uint32_t id : tables.Ids(static_cast<eXmlStringType>(type))) {
      const auto texts = tables.getElement(static_cast<eXmlStringType>(type), id)->Texts();
      out.push_back(static_cast<uint8_t>(type));
      Append<uint32_t>(out, id);
      // A table keeps one text per 8-bit slot, so an entry has at most 256 texts and the count
      // fits 16 bits.
      Append<uint16_t>(out, static_cast<uint16_t>(texts.size()));
      for (const auto& [slot, text] : texts) {
        out.push_back(slot);
        Append<uint32_t>(out, static_cast<uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
      }
      ++count;
    }
  }
  // The checksum covers only what follows the header, so filling in the header afterwards does not
  // alter it. Both fields go in lowest byte first: a count of 300 becomes 2C 01 00 00 at offset
  // 24.
  const uint32_t crc = Crc32(std::span<const uint8_t>(out).subspan(kStringTableCacheHeaderSize));
  for (size_t n = 0; n < 4; ++n) {
    out[20 + n] = static_cast<uint8_t>(crc >> (8 * n));
    out[24 + n] = static_cast<uint8_t>(count >> (8 * n));
  }
  return out;
}
