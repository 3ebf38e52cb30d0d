/*
 * Feeds arbitrary bytes to the table readers and aborts through FUZZ_CHECK when a rule breaks. The
 * entry points limit the input size and read options from the first byte, and the rest becomes the
 * file. Refused input must leave nothing behind, and accepted input must survive a second load or
 * being written out again. CRecordingSink does that writing from its own reading of the cache
 * format, so that an error in the reader is not mirrored in the check.
 */
#include "FuzzTargets.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "StringTreeOracle.h"
#include "data/DataDeposit.h"
#include "data/StringDeposit.h"
#include "data/StringTableCache.h"
#include "data/TableLayout.h"
#include "support/FuzzCheck.h"

namespace fuzz_targets {
namespace {

using TableSizes = std::array<unsigned short, eDataType_Count>;

TableSizes SizesOf(const CDataDeposit& deposit) {
  // The array starts uninitialised; the loop has to fill each element, because callers compare
  // whole arrays.
  TableSizes sizes;
  for (int type = 0; type < eDataType_Count; ++type) {
    sizes[type] = deposit.GetSize(static_cast<eDataType>(type));
  }
  return sizes;
}

// Nothing but the fixed answers of an empty deposit.
bool IsEmpty(const CDataDeposit& deposit) {
  // A fresh deposit is the yardstick, because operation areas have contents even when nothing is
  // loaded. They are therefore compared byte for byte instead of being tested for null.
  const CDataDeposit empty;
  if (SizesOf(deposit) != SizesOf(empty)) return false;
  for (int type = 0; type < eDataType_Count; ++type) {
    if (deposit.GetData(0, static_cast<eDataType>(type)) != nullptr) return false;
  }
  for (unsigned row = 0; row < CDataDeposit::kOperationAreaRows; ++row) {
    for (unsigned column = 0; column < CDataDeposit::kOperationAreaColumns; ++column) {
      if (std::memcmp(deposit.GetOperationAreaData(row, column),
                      empty.GetOperationAreaData(row, column), sizeof(_sOperationAreaData)) != 0) {
        return false;
      }
    }
  }
  for (unsigned char kind = 0; kind < 4; ++kind) {
    for (unsigned char index = 0; index < 5; ++index) {
      if (!deposit.GetUnitResourceFarmingData(kind, index)->empty()) return false;
    }
  }
  return deposit.GetBuildingResourceFarmingData()->empty() &&
         deposit.GetSeasonNormalUnitData().empty() && deposit.GetSeasonBonusUnitData().empty();
}

// Takes the file by value so that the header can be patched without touching the fuzzer's input.
void FuzzRecordTables(std::vector<uint8_t> file, bool fixLength) {
  // The length goes into bytes 8 to 11, so a file shorter than the header is left as it is and
  // still goes to the loader.
  if (fixLength && file.size() >= kTableHeaderSize) {
    const uint32_t length = static_cast<uint32_t>(file.size());
    std::memcpy(file.data() + 8, &length, sizeof length);
  }
  const unsigned length = static_cast<unsigned>(file.size());
  CDataDeposit deposit;
  const int result = deposit.DataLoadFromBuffer(file.data(), length);
  FUZZ_CHECK(result >= eDataLoad_OK && result <= eDataLoad_TypeError);
  if (result != eDataLoad_OK) {
    // A refused file leaves no half-read table behind.
    FUZZ_CHECK(IsEmpty(deposit));
    return;
  }
  // Byte 0 may be read only after a successful load; an empty file has none and has to be refused
  // above.
  const eDataType type = static_cast<eDataType>(file[0]);
  // Positions run from 1 to GetSize() inclusive. Just the keyed layouts promise a record at each
  // of them.
  for (unsigned short position = 1; position <= deposit.GetSize(type); ++position) {
    if (TableLayoutOf(type).layout == eTableLayout::Keyed) {
      FUZZ_CHECK(deposit.GetDataByLoc(position, type) != nullptr);
    }
  }
  // Loading the same file again changes nothing.
  const TableSizes before = SizesOf(deposit);
  FUZZ_CHECK(deposit.DataLoadFromBuffer(file.data(), length) == eDataLoad_OK);
  FUZZ_CHECK(SizesOf(deposit) == before);
}

using StringSizes = std::array<unsigned, eXmlString_Count>;

StringSizes SizesOf(const CStringDeposit& deposit) {
  StringSizes sizes;
  for (int type = 0; type < eXmlString_Count; ++type) {
    sizes[type] = deposit.GetSize(static_cast<eXmlStringType>(type));
  }
  return sizes;
}

void FuzzStringTables(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const unsigned length = static_cast<unsigned>(size);
  CStringDeposit deposit;
  const int result = deposit.LoadFromBuffer(text, length);
  FUZZ_CHECK(result == 0 || result == 1);
  const StringSizes after = SizesOf(deposit);
  // StringSizes{} is all zeros, so a load that returns 0 must not have kept entries read before
  // the error.
  if (result == 0) FUZZ_CHECK(after == StringSizes{});
  // The first entry of an id wins, so a second load adds nothing.
  FUZZ_CHECK(deposit.LoadFromBuffer(text, length) == result);
  FUZZ_CHECK(SizesOf(deposit) == after);
}

// Writes each entry it receives in the cache's entry form, from its own reading of the format.
class CRecordingSink final : public IStringTableSink {
 public:
  // Adds up the announced entries, to be compared with the End() calls later. The parameter hides
  // the member vector of the same name here.
  void Expect(eXmlStringType type, uint32_t entries) override {
    FUZZ_CHECK(type >= 0 && type < eXmlString_Count && entries > 0);
    expected += entries;
  }
  // Starts an entry with the type in one byte, the id in four and a text count of two bytes, still
  // zero. The count's place has to be worked out before anything is appended: for the first entry
  // it is byte 5, after the type at 0 and the id at 1 to 4.
  bool Begin(eXmlStringType type, uint32_t id) override {
    FUZZ_CHECK(type >= 0 && type < eXmlString_Count);
    countAt_ = entries.size() + 5;
    entries.push_back(static_cast<uint8_t>(type));
    Append(id, 4);
    Append(0, 2);
    return true;
  }
  // Appends the slot, a four-byte length and the text without a terminator, then raises the
  // entry's count. Begin() must have run first, as it sets countAt_.
  void AddText(uint8_t slot, std::string_view text) override {
    FUZZ_CHECK(text.find('\0') == std::string_view::npos);
    entries.push_back(slot);
    Append(static_cast<uint32_t>(text.size()), 4);
    entries.insert(entries.end(), text.begin(), text.end());
    ++entries[countAt_];
    // Carries into the high byte: after 255 texts the count is FF 00, and the next makes it 00 01,
    // which is 256.
    if (entries[countAt_] == 0) ++entries[countAt_ + 1];
  }
  void End() override { ++ended; }

  std::vector<uint8_t> entries;
  uint64_t expected = 0;
  uint32_t ended = 0;

 private:
  // Low byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
  void Append(uint32_t value, int bytes) {
    for (int n = 0; n < bytes; ++n) entries.push_back(static_cast<uint8_t>(value >> (8 * n)));
  }
  size_t countAt_ = 0;
};

// Overwrites four existing bytes, low byte first; the vector does not grow, so at + 4 must not
// exceed its size.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (size_t n = 0; n < 4; ++n) bytes[at + n] = static_cast<uint8_t>(value >> (8 * n));
}

}  // namespace

void FuzzStringTableCache(const uint8_t* data, size_t size) {
  // An empty input has no option byte, and inputs above 1 MiB are skipped.
  if (size < 1 || size > (1u << 20)) return;
  static const std::string kXml = "<XML_ROOT><HEADER TYPE=\"9\"/><DATA/></XML_ROOT>";
  const std::span<const uint8_t> xml(reinterpret_cast<const uint8_t*>(kXml.data()), kXml.size());
  std::vector<uint8_t> cache(data + 1, data + size);
  // Without matching checksums nearly every mutated input would be refused at the header and the
  // entry parser hardly reached.
  if ((data[0] & 1) && cache.size() >= kStringTableCacheHeaderSize) {
    std::memcpy(cache.data(), "STBL", 4);
    Put32(cache, 4, kStringTableCacheVersion);
    Put32(cache, 8, static_cast<uint32_t>(xml.size()));
    Put32(cache, 12, 0);
    Put32(cache, 16, static_cast<uint32_t>(crc32(0, xml.data(), static_cast<uInt>(xml.size()))));
    const uint8_t* entries = cache.data() + kStringTableCacheHeaderSize;
    const auto rest = static_cast<uInt>(cache.size() - kStringTableCacheHeaderSize);
    // The checksum covers everything behind the header, so it has to be taken from the final entry
    // bytes.
    Put32(cache, 20, static_cast<uint32_t>(crc32(0, entries, rest)));
  }
  CRecordingSink sink;
  if (!ReadStringTableCache(cache, xml, sink)) {
    // Even Expect() must not have been called, so the reader has to check the whole cache before
    // it delivers anything.
    FUZZ_CHECK(sink.entries.empty() && sink.ended == 0 && sink.expected == 0);
    return;
  }
  FUZZ_CHECK(sink.expected == sink.ended);
  // Bytes 24 to 27 hold the header's entry count, low byte first; a wrong count has to lead to a
  // refusal above.
  FUZZ_CHECK(sink.ended == (uint32_t(cache[24]) | uint32_t(cache[25]) << 8 |
                            uint32_t(cache[26]) << 16 | uint32_t(cache[27]) << 24));
  // Equality over the full remainder also rules out trailing bytes that the reader accepted but
  // never delivered.
  FUZZ_CHECK(std::vector<uint8_t>(cache.begin() + kStringTableCacheHeaderSize, cache.end()) ==
             sink.entries);
}

void FuzzTables(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return;
  const uint8_t control = data[0];
  if (control & 1) {
    FuzzStringTables(data + 1, size - 1);
  } else {
    FuzzRecordTables(std::vector<uint8_t>(data + 1, data + size), (control & 2) != 0);
  }
}

void FuzzStringTrees(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return;
  const std::string difference =
      DifferenceFromTinyXml(reinterpret_cast<const char*>(data + 1), size - 1, (data[0] & 1) != 0);
  // Printed before the check, because a failing check aborts and the difference would be lost.
  if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
  FUZZ_CHECK(difference.empty());
}

}  // namespace fuzz_targets
