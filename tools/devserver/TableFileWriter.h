#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Builds binary game-data table files byte by byte, independently of the game's own record
// structs: a 12-byte header (type, version, record count, total length, little-endian) and a
// body of records or lists at their file layouts.
namespace test_support {

// Zero-filled bytes written field by field at little-endian offsets; a write past the end
// grows the bytes.
class RecordBytes {
 public:
  explicit RecordBytes(std::size_t size = 0) : bytes_(size, '\0') {}

  RecordBytes& u8(std::size_t offset, uint8_t value);
  RecordBytes& u16(std::size_t offset, uint16_t value);
  RecordBytes& u32(std::size_t offset, uint32_t value);
  RecordBytes& i16(std::size_t offset, int16_t value) { return u16(offset, uint16_t(value)); }
  // Appends at the end.
  RecordBytes& append(const RecordBytes& more);
  RecordBytes& appendU16(uint16_t value) { return u16(size(), value); }

  std::size_t size() const { return bytes_.size(); }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

// The record size of a table type with fixed-size records (keyed and single-record tables,
// the campaign list, operation-area cells, clan buildings 28 to 33); 0 for other types.
std::size_t tableRecordSize(uint8_t type);

// A zero record of a table type's size.
RecordBytes tableRecord(uint8_t type);

// A whole table file. Version, count and total length may be set to wrong values to make
// malformed files; the total length defaults to the file's real length.
struct TableFile {
  TableFile(uint8_t fileType, uint16_t recordCount, std::string fileBody)
      : type(fileType), count(recordCount), body(std::move(fileBody)) {}

  uint8_t type;
  uint16_t count;
  std::string body;
  uint16_t version = 1;
  std::optional<uint32_t> totalLength;

  std::string bytes() const;
};

using U16Pairs = std::vector<std::pair<uint16_t, uint16_t>>;

// Fixed-size records back to back; count = the number of records.
TableFile recordTable(uint8_t type, const std::vector<RecordBytes>& records);
// A campaign file: the 10-byte head (id, required level, mission count = missions given)
// followed by the missions.
TableFile campaignTable(uint16_t campaignId, uint8_t requiredLevel,
                        const std::vector<RecordBytes>& missions);
// A mission record of a campaign file.
RecordBytes missionRecord(uint16_t missionIndex);
// Type 5: list count, the entry counts, then each list's (key, value) entries.
TableFile pickUpListTable(const std::vector<U16Pairs>& lists);
// Type 17: count = number of lists; each list is its entry count and (campaign, mission) pairs.
TableFile resourceFarmingTable(const std::vector<U16Pairs>& lists);
// Type 34: normal count, bonus count, then the normal and the bonus unit ids.
TableFile seasonUnitTable(const std::vector<uint16_t>& normal, const std::vector<uint16_t>& bonus);
// Type 27: the six clan building records (sizes of types 28 to 33) back to back.
TableFile clanBuildingTable(const std::array<RecordBytes, 6>& records);

}  // namespace test_support
