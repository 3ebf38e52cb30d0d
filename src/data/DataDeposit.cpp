/*
 * Decides how each table is parsed, looked up, counted and emptied by switching on the layout that
 * TableLayoutOf gives for its type. A load enters through DataLoadFromBuffer, which takes the type
 * from the file, or through a named reader with a fixed type; both end in LoadTable, which picks
 * the parser. Lookups return pointers into the storage that parser filled, so load, lookup and
 * release must agree on the member used for a layout.
 */
#include "data/DataDeposit.h"

#include <algorithm>

#include "data/TableFileFormat.h"
#include "data/TableLayout.h"

CDataDeposit::CDataDeposit() = default;

CDataDeposit::~CDataDeposit() = default;

int CDataDeposit::DataLoadFromBuffer(const unsigned char* buffer, unsigned int length) {
  // Tested here because the type byte is read before a parser has checked the header.
  if (buffer == nullptr || length == 0) return eDataLoad_LengthError;
  const unsigned type = buffer[kTableTypeOffset];
  if (!TableLayoutOf(type).hasReader) return eDataLoad_TypeError;
  return LoadTable(static_cast<eDataType>(type), buffer, length);
}

int CDataDeposit::LoadTable(eDataType type, const unsigned char* buffer, unsigned int length) {
  switch (TableLayoutOf(type).layout) {
    case eTableLayout::Keyed:
      return LoadKeyed(type, buffer, length);
    case eTableLayout::Single:
      return LoadSingle(type, buffer, length);
    case eTableLayout::PickUpLists:
      return LoadPickUpLists(buffer, length);
    case eTableLayout::CampaignList:
      return LoadCampaignList(buffer, length);
    case eTableLayout::Campaign:
      return LoadCampaign(buffer, length);
    case eTableLayout::ResourceFarming:
      return LoadResourceFarming(buffer, length);
    case eTableLayout::OperationArea:
      return LoadOperationArea(buffer, length);
    case eTableLayout::ClanBuildings:
      return LoadClanBuildings(buffer, length);
    case eTableLayout::SeasonUnits:
      return LoadSeasonUnits(buffer, length);
    // A layout without a parser leaves the switch and is reported as a type error.
    case eTableLayout::None:
      break;
  }
  return eDataLoad_TypeError;
}

// Each generated reader parses with its fixed type and does not compare it with the file's type
// byte, so the caller must pair reader and file correctly.
#define DATA_DEPOSIT_READER(name, type)                                      \
  int CDataDeposit::name(const unsigned char* buffer, unsigned int length) { \
    return LoadTable(type, buffer, length);                                  \
  }

DATA_DEPOSIT_READER(LoadUpgradeData, eDataType_Upgrade)
DATA_DEPOSIT_READER(LoadUnitData, eDataType_UnitSpec)
DATA_DEPOSIT_READER(LoadBattleCommandData, eDataType_BattleCommand)
DATA_DEPOSIT_READER(LoadNationalBonusData, eDataType_NationalBonus)
DATA_DEPOSIT_READER(LoadItemPackageData, eDataType_ItemPackage)
DATA_DEPOSIT_READER(LoadUnitPickUpListData, eDataType_UnitPickUpList)
DATA_DEPOSIT_READER(LoadCampaignListData, eDataType_CampaignList)
DATA_DEPOSIT_READER(LoadCampaignData, eDataType_Campaign)
DATA_DEPOSIT_READER(LoadHeadquartersData, eDataType_Headquarters)
DATA_DEPOSIT_READER(LoadBarracksData, eDataType_Barracks)
DATA_DEPOSIT_READER(LoadArmoryData, eDataType_Armory)
DATA_DEPOSIT_READER(LoadCombatSupportData, eDataType_CombatSupport)
DATA_DEPOSIT_READER(LoadSignalCorpsData, eDataType_SignalCorps)
DATA_DEPOSIT_READER(LoadResearchLabData, eDataType_ResearchLab)
DATA_DEPOSIT_READER(LoadTrainingCenterData, eDataType_TrainingCenter)
DATA_DEPOSIT_READER(LoadIntelligenceAgencyData, eDataType_IntelligenceAgency)
DATA_DEPOSIT_READER(LoadSupplyDepotData, eDataType_SupplyDepot)
DATA_DEPOSIT_READER(LoadResourceFarmingData, eDataType_ResourceFarming)
DATA_DEPOSIT_READER(LoadBuffData, eDataType_Buff)
DATA_DEPOSIT_READER(LoadOperationAreaData, eDataType_OperationArea)
DATA_DEPOSIT_READER(LoadVipBenefitData, eDataType_VipBenefit)
DATA_DEPOSIT_READER(LoadItemData, eDataType_Item)
DATA_DEPOSIT_READER(LoadDailyQuestData, eDataType_DailyQuest)
DATA_DEPOSIT_READER(LoadDailyQuestListData, eDataType_DailyQuestList)
DATA_DEPOSIT_READER(LoadAchievementData, eDataType_Achievement)
DATA_DEPOSIT_READER(LoadClanItemData, eDataType_ClanShopItem)
DATA_DEPOSIT_READER(LoadClanPackageItemData, eDataType_ClanShopPackage)
DATA_DEPOSIT_READER(LoadClanBuildingData, eDataType_ClanBuilding)
DATA_DEPOSIT_READER(LoadSeasonUnitData, eDataType_SeasonUnitList)
DATA_DEPOSIT_READER(LoadJointOperationData, eDataType_JointOperation)

#undef DATA_DEPOSIT_READER

const void* CDataDeposit::GetData(unsigned int key, eDataType type) const {
  // Narrowing drops the upper bits: key 65537 finds record 1, while a battle command is searched
  // with the full 65537.
  const uint16_t shortKey = static_cast<uint16_t>(key);
  switch (TableLayoutOf(type).layout) {
    case eTableLayout::Keyed: {
      const auto& records = keyed_[type].records;
      const auto found = records.find(type == eDataType_BattleCommand ? key : shortKey);
      return found == records.end() ? nullptr : found->second.get();
    }
    case eTableLayout::Single:
      return single_[type].get();
    case eTableLayout::PickUpLists: {
      const auto found = pickUpLists_.find(shortKey);
      // The list lives inside the map node, so its address holds until the table is released or
      // reloaded.
      return found == pickUpLists_.end() ? nullptr : &found->second;
    }
    case eTableLayout::Campaign: {
      const auto found = campaigns_.find(shortKey);
      return found == campaigns_.end() ? nullptr : found->second.get();
    }
    // Campaign list, farming, operation area and season tables are reached through their own typed
    // getters.
    default:
      return nullptr;
  }
}

unsigned short CDataDeposit::GetSize(eDataType type) const {
  switch (TableLayoutOf(type).layout) {
    case eTableLayout::Keyed:
      return static_cast<unsigned short>(keyed_[type].records.size());
    case eTableLayout::PickUpLists:
      return static_cast<unsigned short>(pickUpLists_.size());
    case eTableLayout::Campaign:
      return static_cast<unsigned short>(campaigns_.size());
    // Given whether or not anything is loaded, so a caller must still check the lookup for null.
    case eTableLayout::Single:
    case eTableLayout::CampaignList:
      return 1;
    case eTableLayout::ClanBuildings:
      return eDataType_ClanBuilding5 - eDataType_ClanBuilding0 + 1;
    default:
      return 0;
  }
}

const void* CDataDeposit::GetDataByLoc(unsigned short position, eDataType type) const {
  switch (TableLayoutOf(type).layout) {
    case eTableLayout::Keyed: {
      const auto& ordered = keyed_[type].inKeyOrder;
      // Positions start at 1, which leaves 0 free as GetLoc's "not found". With 3 records,
      // position 3 reads ordered[2] and position 4 gives null.
      if (position == 0 || position > ordered.size()) return nullptr;
      return ordered[position - 1];
    }
    case eTableLayout::Single:
      return single_[type].get();
    default:
      return nullptr;
  }
}

unsigned short CDataDeposit::GetLoc(eDataType type, unsigned int key) const {
  const TableLayout& layout = TableLayoutOf(type);
  if (layout.layout != eTableLayout::Keyed || layout.locField == eRecordField::None) return 0;
  const auto& ordered = keyed_[type].inKeyOrder;
  // A linear scan, since locField is set apart from the field the map is keyed by; among equal
  // values the lowest map key wins. The key is compared in full, not cut to 16 bits as in GetData.
  // A match at index 2 returns 3, which GetDataByLoc accepts unchanged.
  const auto found = std::find_if(ordered.begin(), ordered.end(), [&](const uint8_t* record) {
    return ReadRecordKey(layout.locField, record, 0) == key;
  });
  return found == ordered.end() ? 0 : static_cast<unsigned short>(found - ordered.begin() + 1);
}

unsigned CDataDeposit::CampaignListIndex(unsigned first, unsigned camp, unsigned third,
                                         unsigned step) {
  // Mixed-radix index with step running fastest: (1, 0, 2, 1) gives ((1*2+0)*3+2)*3+1 = 25, and
  // the largest input (5, 1, 2, 2) gives 107, the last of the 108 slots. LoadCampaignList stores
  // by the same formula.
  return ((first * 2 + camp) * 3 + third) * 3 + step;
}

const _sCampaignListData* CDataDeposit::GetCampaignListData(unsigned char first, unsigned char camp,
                                                            unsigned char third,
                                                            unsigned char step) const {
  // Without these limits coordinates would alias: (0, 0, 0, 3) and (0, 0, 1, 0) both come to index
  // 3.
  if (first > 5 || camp > 1 || third > 2 || step > 2) return nullptr;
  return reinterpret_cast<const _sCampaignListData*>(
      campaignList_[CampaignListIndex(first, camp, third, step)].get());
}

const _sOperationAreaData* CDataDeposit::GetOperationAreaData(unsigned char row,
                                                              unsigned char column) const {
  if (row >= kOperationAreaRows || column >= kOperationAreaColumns) return nullptr;
  // Row-major: row 22, column 19 is cell 459, the last of 460. A cell the file did not fill comes
  // back as a zeroed record, not as null.
  return &operationArea_[row * kOperationAreaColumns + column];
}

const BattleIdList* CDataDeposit::GetBuildingResourceFarmingData() const {
  // List 0 belongs to the buildings. The pointer is not null even before a load; the list is then
  // empty.
  return &resourceFarming_[0];
}

const BattleIdList* CDataDeposit::GetUnitResourceFarmingData(unsigned char kind,
                                                             unsigned char index) const {
  if (kind > 3 || index > 4) return nullptr;
  // The unit lists follow the building list, five per kind: kind 0, index 0 is list 1, and kind 3,
  // index 4 is list 20, the last.
  return &resourceFarming_[1 + kind * 5 + index];
}

void CDataDeposit::ReleaseData(eDataType type) {
  switch (TableLayoutOf(type).layout) {
    case eTableLayout::Keyed:
      // Map and position list go together, because the list points into the blocks the map owns.
      // Record pointers handed out earlier end here.
      keyed_[type] = {};
      break;
    case eTableLayout::Single:
      single_[type].reset();
      break;
    case eTableLayout::PickUpLists:
      pickUpLists_.clear();
      break;
    case eTableLayout::CampaignList:
      for (Block& record : campaignList_) record.reset();
      break;
    case eTableLayout::Campaign:
      campaigns_.clear();
      break;
    case eTableLayout::ResourceFarming:
      for (BattleIdList& list : resourceFarming_) list.clear();
      break;
    case eTableLayout::OperationArea:
      // The grid is zeroed in place, so cell pointers handed out earlier stay valid but now read
      // zeros.
      operationArea_ = {};
      break;
    case eTableLayout::ClanBuildings:
      // The file type owns no block itself; its six parts sit in single_ under their own type
      // numbers.
      for (int t = eDataType_ClanBuilding0; t <= eDataType_ClanBuilding5; ++t) single_[t].reset();
      break;
    case eTableLayout::SeasonUnits:
      seasonNormal_.clear();
      seasonBonus_.clear();
      break;
    case eTableLayout::None:
      break;
  }
}

void CDataDeposit::ReleaseData() {
  // Types without storage do nothing, and emptying a table that is already empty is harmless, so
  // neither order nor earlier releases matter.
  for (int type = 0; type < eDataType_Count; ++type) ReleaseData(static_cast<eDataType>(type));
}
