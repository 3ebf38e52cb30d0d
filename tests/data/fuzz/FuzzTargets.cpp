#include "FuzzTargets.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "StringTreeOracle.h"
#include "data/DataDeposit.h"
#include "data/StringDeposit.h"
#include "data/TableLayout.h"
#include "support/FuzzCheck.h"

namespace fuzz_targets {
namespace {

using TableSizes = std::array<unsigned short, eDataType_Count>;

TableSizes SizesOf(const CDataDeposit& deposit) {
  TableSizes sizes;
  for (int type = 0; type < eDataType_Count; ++type) {
    sizes[type] = deposit.GetSize(static_cast<eDataType>(type));
  }
  return sizes;
}

// Nothing but the fixed answers of an empty deposit.
bool IsEmpty(const CDataDeposit& deposit) {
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

void FuzzRecordTables(std::vector<uint8_t> file, bool fixLength) {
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
  const eDataType type = static_cast<eDataType>(file[0]);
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
  if (result == 0) FUZZ_CHECK(after == StringSizes{});
  // The first entry of an id wins, so a second load adds nothing.
  FUZZ_CHECK(deposit.LoadFromBuffer(text, length) == result);
  FUZZ_CHECK(SizesOf(deposit) == after);
}

}  // namespace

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
  if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
  FUZZ_CHECK(difference.empty());
}

}  // namespace fuzz_targets
