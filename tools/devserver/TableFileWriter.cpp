/*
 * Assembles game-data tables as raw bytes. The builders fill a RecordBytes or a body string field
 * by field and wrap it in a TableFile, which keeps type, count and body apart. The header is put
 * in front only when bytes() runs, so a caller can still change the version, count or total length
 * of a returned file. Multi-byte values are split down to u8, which makes the low-byte-first order
 * independent of the host.
 */
#include "devserver/TableFileWriter.h"

#include <stdexcept>

namespace test_support {
namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kCampaignHeadSize = 10;
constexpr std::size_t kMissionSize = 4924;

// Record sizes by table type, as the file formats fix them.
constexpr std::array<std::size_t, 36> kRecordSizes = {
    340, 136, 84,  180, 36, 0,  68,  0,  616, 632, 712, 680,  920,  764,  884,  1032, 1092, 0,
    22,  8,   180, 20,  6,  69, 124, 12, 12,  0,   292, 1468, 3088, 3088, 3088, 3088, 0,    20932};

}  // namespace

RecordBytes& RecordBytes::u8(std::size_t offset, uint8_t value) {
  // Growing here is what makes appending work: appendU16 on a 10-byte body writes at offset 10, so
  // the bytes grow to 11 and then 12.
  if (offset >= bytes_.size()) bytes_.resize(offset + 1, '\0');
  bytes_[offset] = static_cast<char>(value);
  return *this;
}

RecordBytes& RecordBytes::u16(std::size_t offset, uint16_t value) {
  // Low byte first: 4924 (0x133C) is stored as 0x3C, 0x13.
  u8(offset, uint8_t(value));
  return u8(offset + 1, uint8_t(value >> 8));
}

RecordBytes& RecordBytes::u32(std::size_t offset, uint32_t value) {
  u16(offset, uint16_t(value));
  return u16(offset + 2, uint16_t(value >> 16));
}

RecordBytes& RecordBytes::append(const RecordBytes& more) {
  bytes_ += more.bytes_;
  return *this;
}

std::size_t tableRecordSize(uint8_t type) {
  // Types past the end of the table and types listed with size 0 look the same to callers;
  // tableRecord rejects both.
  return type < kRecordSizes.size() ? kRecordSizes[type] : 0;
}

RecordBytes tableRecord(uint8_t type) {
  const std::size_t size = tableRecordSize(type);
  if (size == 0) throw std::invalid_argument("table type without fixed-size records");
  return RecordBytes(size);
}

std::string TableFile::bytes() const {
  RecordBytes header(kHeaderSize);
  header.u8(0, type).u16(2, version).u16(4, count);
  // The length is worked out here rather than at construction, so bytes added to body later are
  // counted: two 340-byte records give 12 + 680 = 692.
  header.u32(8, totalLength.value_or(static_cast<uint32_t>(kHeaderSize + body.size())));
  return header.str() + body;
}

TableFile recordTable(uint8_t type, const std::vector<RecordBytes>& records) {
  TableFile file(type, static_cast<uint16_t>(records.size()), {});
  for (const RecordBytes& record : records) file.body += record.str();
  return file;
}

RecordBytes missionRecord(uint16_t missionIndex) {
  return RecordBytes(kMissionSize).u16(0, missionIndex);
}

TableFile campaignTable(uint16_t campaignId, uint8_t requiredLevel,
                        const std::vector<RecordBytes>& missions) {
  RecordBytes body(kCampaignHeadSize);
  // The head is sized to 10 bytes beforehand, so byte 9 stays zero and the first mission starts at
  // offset 10. The mission count is a single byte, so it holds at most 255.
  body.u16(0, campaignId).u8(7, requiredLevel).u8(8, static_cast<uint8_t>(missions.size()));
  for (const RecordBytes& mission : missions) body.append(mission);
  return TableFile(7, 1, body.str());
}

TableFile pickUpListTable(const std::vector<U16Pairs>& lists) {
  RecordBytes body;
  body.appendU16(static_cast<uint16_t>(lists.size()));
  // The entry counts of all lists come before the first entry, hence two loops. Lists of 2 and 1
  // entries give the values 2, 2, 1 and then three pairs, 18 bytes in all.
  for (const U16Pairs& list : lists) body.appendU16(static_cast<uint16_t>(list.size()));
  for (const U16Pairs& list : lists) {
    for (const auto& [key, value] : list) body.appendU16(key).appendU16(value);
  }
  return TableFile(5, 0, body.str());
}

TableFile resourceFarmingTable(const std::vector<U16Pairs>& lists) {
  RecordBytes body;
  for (const U16Pairs& list : lists) {
    // Unlike the type 5 body, each count sits directly before its own pairs, and the number of
    // lists goes only into the header.
    body.appendU16(static_cast<uint16_t>(list.size()));
    for (const auto& [campaign, mission] : list) body.appendU16(campaign).appendU16(mission);
  }
  return TableFile(17, static_cast<uint16_t>(lists.size()), body.str());
}

TableFile seasonUnitTable(const std::vector<uint16_t>& normal, const std::vector<uint16_t>& bonus) {
  RecordBytes body;
  body.appendU16(static_cast<uint16_t>(normal.size())).appendU16(uint16_t(bonus.size()));
  for (uint16_t id : normal) body.appendU16(id);
  for (uint16_t id : bonus) body.appendU16(id);
  return TableFile(34, 0, body.str());
}

TableFile clanBuildingTable(const std::array<RecordBytes, 6>& records) {
  TableFile file(27, 6, {});
  for (std::size_t n = 0; n < records.size(); ++n) {
    // Record n must have the size of type 28 + n, since the body holds no separators. The last
    // four types share the size 3088, so the order among those is up to the caller.
    if (records[n].size() != tableRecordSize(static_cast<uint8_t>(28 + n))) {
      throw std::invalid_argument("clan building record of the wrong size");
    }
    file.body += records[n].str();
  }
  return file;
}

}  // namespace test_support
