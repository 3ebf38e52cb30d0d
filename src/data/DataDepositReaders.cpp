/*
 * Parses table files out of the caller's buffer into the deposit's own containers, copying what is
 * kept so that the buffer may go after the call. What a refused file leaves differs: the campaign
 * reader changes nothing, the farming reader keeps its old lists only when the header is refused,
 * and the other readers have emptied their table by then. Repeats differ too: keyed tables,
 * pick-up lists and campaigns keep the first entry, while the campaign list and the operation area
 * keep the last.
 */
#include <cstring>

#include "data/DataDeposit.h"
#include "data/TableFileFormat.h"
#include "data/TableLayout.h"
#include "data/tables/RecordField.h"

// Every reader checks each count against the buffer before it reads what the count covers, and
// builds a new table aside so that a refused file leaves no half-read table behind.
namespace {

std::unique_ptr<uint8_t[]> CopyBlock(const uint8_t* source, size_t size) {
  // The block is left unfilled because the copy below writes all of its bytes.
  auto block = std::make_unique_for_overwrite<uint8_t[]>(size);
  std::memcpy(block.get(), source, size);
  return block;
}

uint16_t ReadU16(const uint8_t* at) { return ReadRecordField<uint16_t>(at, 0); }

}  // namespace

int CDataDeposit::LoadKeyed(eDataType type, const uint8_t* buffer, unsigned length) {
  const TableLayout& layout = TableLayoutOf(type);
  // Emptied before any check, so a refused file leaves the type without records and ends the life
  // of pointers handed out earlier.
  keyed_[type] = {};
  // A nonzero result is a refusal and goes back to the caller as it is.
  if (const int header = CheckTableHeader(buffer, length)) return header;
  const unsigned count = TableRecordCount(buffer);
  if (!FitsInBuffer(length, kTableHeaderSize, count, layout.recordSize)) {
    return eDataLoad_LengthError;
  }
  KeyedTable table;
  for (unsigned n = 0; n < count; ++n) {
    const uint8_t* record = buffer + kTableHeaderSize + size_t{n} * layout.recordSize;
    const uint32_t key = ReadRecordKey(layout.key, record, n);
    // The first record of a key wins; later ones are skipped without being copied.
    if (table.records.count(key) == 0) {
      table.records.emplace(key, CopyBlock(record, layout.recordSize));
    }
  }
  table.inKeyOrder.reserve(table.records.size());
  // The map iterates in ascending key order, which gives GetDataByLoc its positions. The pointers
  // address heap blocks, which stay where they are when the table is moved into place below.
  for (const auto& [key, record] : table.records) table.inKeyOrder.push_back(record.get());
  keyed_[type] = std::move(table);
  return eDataLoad_OK;
}

int CDataDeposit::LoadSingle(eDataType type, const uint8_t* buffer, unsigned length) {
  const unsigned size = TableLayoutOf(type).recordSize;
  single_[type].reset();
  if (const int header = CheckTableHeader(buffer, length)) return header;
  if (!FitsInBuffer(length, kTableHeaderSize, 1, size)) return eDataLoad_LengthError;
  single_[type] = CopyBlock(buffer + kTableHeaderSize, size);
  return eDataLoad_OK;
}

int CDataDeposit::LoadPickUpLists(const uint8_t* buffer, unsigned length) {
  pickUpLists_.clear();
  if (const int header = CheckTableHeader(buffer, length)) return header;
  if (!FitsInBuffer(length, kTableHeaderSize, 1, 2)) return eDataLoad_LengthError;
  // After the header come the list count, then all entry counts, then the entries back to back.
  // With two lists of 2 and 1 entries, the entries start 6 bytes past the header, and list 1
  // starts 8 bytes after that.
  const unsigned listCount = ReadU16(buffer + kTableHeaderSize);
  const size_t countsOffset = kTableHeaderSize + 2;
  if (!FitsInBuffer(length, countsOffset, listCount, 2)) return eDataLoad_LengthError;
  size_t entryOffset = countsOffset + size_t{listCount} * 2;
  std::map<uint16_t, UnitPickUpList> lists;
  for (unsigned list = 0; list < listCount; ++list) {
    const unsigned entries = ReadU16(buffer + countsOffset + size_t{list} * 2);
    if (!FitsInBuffer(length, entryOffset, entries, 4)) return eDataLoad_LengthError;
    // Creates the list even when it has no entries, so GetData gives an empty map for it, not
    // null.
    UnitPickUpList& target = lists[static_cast<uint16_t>(list)];
    for (unsigned e = 0; e < entries; ++e, entryOffset += 4) {
      target.emplace(ReadU16(buffer + entryOffset), ReadU16(buffer + entryOffset + 2));
    }
  }
  pickUpLists_ = std::move(lists);
  return eDataLoad_OK;
}

int CDataDeposit::LoadCampaignList(const uint8_t* buffer, unsigned length) {
  for (Block& record : campaignList_) record.reset();
  if (const int header = CheckTableHeader(buffer, length)) return header;
  const unsigned count = TableRecordCount(buffer);
  const unsigned size = sizeof(_sCampaignListData);
  if (!FitsInBuffer(length, kTableHeaderSize, count, size)) return eDataLoad_LengthError;
  for (unsigned n = 0; n < count; ++n) {
    const uint8_t* record = buffer + kTableHeaderSize + size_t{n} * size;
    // Records outside the array are skipped and do not refuse the file. The limits must match
    // those of GetCampaignListData and the array's size.
    if (record[0] > 5 || record[1] > 1 || record[2] > 2 || record[3] > 2) continue;
    campaignList_[CampaignListIndex(record[0], record[1], record[2], record[3])] =
        CopyBlock(record, size);
  }
  return eDataLoad_OK;
}

int CDataDeposit::LoadCampaign(const uint8_t* buffer, unsigned length) {
  // Nothing is cleared here: a file holds one campaign, and each load adds to those already held.
  if (const int header = CheckTableHeader(buffer, length)) return header;
  if (TableRecordCount(buffer) != 1) return eDataLoad_LengthError;
  if (!FitsInBuffer(length, kTableHeaderSize, 1, kCampaignHeadSize)) return eDataLoad_LengthError;
  auto node = std::make_unique<_sCampaign_Node>();
  // The head is copied first because its missionCount says how many missions must fit behind it.
  std::memcpy(&node->head, buffer + kTableHeaderSize, kCampaignHeadSize);
  const size_t missionsOffset = kTableHeaderSize + kCampaignHeadSize;
  const unsigned missionCount = node->head.missionCount;
  if (!FitsInBuffer(length, missionsOffset, missionCount, kMissionSize)) {
    return eDataLoad_LengthError;
  }
  for (unsigned m = 0; m < missionCount; ++m) {
    const uint8_t* mission = buffer + missionsOffset + size_t{m} * kMissionSize;
    const uint16_t index = ReadU16(mission);
    if (node->missions.count(index) == 0)
      node->missions.emplace(index, CopyBlock(mission, kMissionSize));
  }
  // An id already held keeps its earlier node and the new one is dropped, so pointers to the old
  // node stay valid. Taking in changed data for that id needs a ReleaseData first.
  campaigns_.try_emplace(node->head.id, std::move(node));
  return eDataLoad_OK;
}

int CDataDeposit::LoadResourceFarming(const uint8_t* buffer, unsigned length) {
  if (const int header = CheckTableHeader(buffer, length)) return header;
  for (BattleIdList& list : resourceFarming_) list.clear();
  const unsigned listCount = TableRecordCount(buffer);
  std::array<BattleIdList, kResourceFarmingLists> lists;
  size_t offset = kTableHeaderSize;
  // Lists past the 21st are ignored; when the file has fewer, the remaining ones stay empty.
  for (unsigned list = 0; list < listCount && list < kResourceFarmingLists; ++list) {
    if (!FitsInBuffer(length, offset, 1, 2)) return eDataLoad_LengthError;
    const unsigned entries = ReadU16(buffer + offset);
    offset += 2;
    // Each list's count stands right before its entries, so the space can only be checked list by
    // list. A failure here drops the local lists, and the members stay empty.
    if (!FitsInBuffer(length, offset, entries, sizeof(_sBattleID))) return eDataLoad_LengthError;
    lists[list].resize(entries);
    // An empty list has no storage, and memcpy takes no null pointer even for 0 bytes.
    if (entries > 0) std::memcpy(lists[list].data(), buffer + offset, entries * sizeof(_sBattleID));
    offset += entries * sizeof(_sBattleID);
  }
  resourceFarming_ = std::move(lists);
  return eDataLoad_OK;
}

int CDataDeposit::LoadOperationArea(const uint8_t* buffer, unsigned length) {
  operationArea_ = {};
  if (const int header = CheckTableHeader(buffer, length)) return header;
  const unsigned count = TableRecordCount(buffer);
  const unsigned size = sizeof(_sOperationAreaData);
  if (!FitsInBuffer(length, kTableHeaderSize, count, size)) return eDataLoad_LengthError;
  for (unsigned n = 0; n < count; ++n) {
    const uint8_t* record = buffer + kTableHeaderSize + size_t{n} * size;
    const unsigned row = record[0];
    const unsigned column = record[1];
    // A cell outside the grid is skipped; without this test, column 20 would land in the next
    // row's column 0.
    if (row >= kOperationAreaRows || column >= kOperationAreaColumns) continue;
    std::memcpy(&operationArea_[row * kOperationAreaColumns + column], record, size);
  }
  return eDataLoad_OK;
}

int CDataDeposit::LoadClanBuildings(const uint8_t* buffer, unsigned length) {
  ReleaseData(eDataType_ClanBuilding);
  if (const int header = CheckTableHeader(buffer, length)) return header;
  // This one test covers all six copies, as the loop has none of its own. The constant must
  // therefore reach the header plus the sum of the parts' record sizes.
  if (length < kClanBuildingFileLength) return eDataLoad_LengthError;
  size_t offset = kTableHeaderSize;
  for (int type = eDataType_ClanBuilding0; type <= eDataType_ClanBuilding5; ++type) {
    const unsigned size = TableLayoutOf(type).recordSize;
    single_[type] = CopyBlock(buffer + offset, size);
    offset += size;
  }
  return eDataLoad_OK;
}

int CDataDeposit::LoadSeasonUnits(const uint8_t* buffer, unsigned length) {
  ReleaseData(eDataType_SeasonUnitList);
  if (const int header = CheckTableHeader(buffer, length)) return header;
  if (!FitsInBuffer(length, kTableHeaderSize, 2, 2)) return eDataLoad_LengthError;
  const unsigned normalCount = ReadU16(buffer + kTableHeaderSize);
  const unsigned bonusCount = ReadU16(buffer + kTableHeaderSize + 2);
  const size_t idsOffset = kTableHeaderSize + 4;
  // Two 16-bit counts add up to at most 131070, so the sum cannot wrap. Checking both lists at
  // once, before either is filled, means a short file leaves both empty.
  if (!FitsInBuffer(length, idsOffset, normalCount + bonusCount, 2)) return eDataLoad_LengthError;
  const uint8_t* ids = buffer + idsOffset;
  for (unsigned n = 0; n < normalCount; ++n) seasonNormal_.push_back(ReadU16(ids + 2 * n));
  // The bonus ids follow the normal ones directly: with 3 normal ids they start 6 bytes further
  // on.
  ids += 2 * size_t{normalCount};
  for (unsigned n = 0; n < bonusCount; ++n) seasonBonus_.push_back(ReadU16(ids + 2 * n));
  return eDataLoad_OK;
}
