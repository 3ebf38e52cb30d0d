#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "data/DataType.h"
#include "data/tables/CampaignRecords.h"
#include "data/tables/OperationAreaRecords.h"

// A unit pick-up list (table 5): key → value.
using UnitPickUpList = std::map<unsigned short, unsigned short>;
// A resource farming list (table 17).
using BattleIdList = std::vector<_sBattleID>;
// A season list of unit specification ids (table 34), in file order.
using SeasonUnitList = std::vector<unsigned short>;

// The static record tables. Each table file is parsed from a buffer into raw copies of its
// records, which lookups hand out in place by table type and key; records are never changed
// after loading and stay valid until their table is released or reloaded.
class CDataDeposit {
 public:
  static constexpr unsigned kOperationAreaRows = 23;
  static constexpr unsigned kOperationAreaColumns = 20;
  static constexpr unsigned kResourceFarmingLists = 21;

  CDataDeposit();
  ~CDataDeposit();
  CDataDeposit(const CDataDeposit&) = delete;
  CDataDeposit& operator=(const CDataDeposit&) = delete;

  // Parses a whole table file with the reader that its header's type byte names; returns an
  // eDataLoadResult (eDataLoad_TypeError for a type without a reader). The buffer stays the
  // caller's.
  int DataLoadFromBuffer(const unsigned char* buffer, unsigned int length);

  // The reader of each file type; each returns an eDataLoadResult.
  int LoadUpgradeData(const unsigned char* buffer, unsigned int length);
  int LoadUnitData(const unsigned char* buffer, unsigned int length);
  int LoadBattleCommandData(const unsigned char* buffer, unsigned int length);
  int LoadNationalBonusData(const unsigned char* buffer, unsigned int length);
  int LoadItemPackageData(const unsigned char* buffer, unsigned int length);
  int LoadUnitPickUpListData(const unsigned char* buffer, unsigned int length);
  int LoadCampaignListData(const unsigned char* buffer, unsigned int length);
  int LoadCampaignData(const unsigned char* buffer, unsigned int length);
  int LoadHeadquartersData(const unsigned char* buffer, unsigned int length);
  int LoadBarracksData(const unsigned char* buffer, unsigned int length);
  int LoadArmoryData(const unsigned char* buffer, unsigned int length);
  int LoadCombatSupportData(const unsigned char* buffer, unsigned int length);
  int LoadSignalCorpsData(const unsigned char* buffer, unsigned int length);
  int LoadResearchLabData(const unsigned char* buffer, unsigned int length);
  int LoadTrainingCenterData(const unsigned char* buffer, unsigned int length);
  int LoadIntelligenceAgencyData(const unsigned char* buffer, unsigned int length);
  int LoadSupplyDepotData(const unsigned char* buffer, unsigned int length);
  int LoadResourceFarmingData(const unsigned char* buffer, unsigned int length);
  int LoadBuffData(const unsigned char* buffer, unsigned int length);
  int LoadOperationAreaData(const unsigned char* buffer, unsigned int length);
  int LoadVipBenefitData(const unsigned char* buffer, unsigned int length);
  int LoadItemData(const unsigned char* buffer, unsigned int length);
  int LoadDailyQuestData(const unsigned char* buffer, unsigned int length);
  int LoadDailyQuestListData(const unsigned char* buffer, unsigned int length);
  int LoadAchievementData(const unsigned char* buffer, unsigned int length);
  int LoadClanItemData(const unsigned char* buffer, unsigned int length);
  int LoadClanPackageItemData(const unsigned char* buffer, unsigned int length);
  int LoadClanBuildingData(const unsigned char* buffer, unsigned int length);
  int LoadSeasonUnitData(const unsigned char* buffer, unsigned int length);
  int LoadJointOperationData(const unsigned char* buffer, unsigned int length);

  // The record of a key, or null. Only the low 16 bits of the key count, except for battle
  // commands (type 2). Type 5 gives a UnitPickUpList, type 7 a _sCampaign_Node, single-record
  // tables their record whatever the key.
  const void* GetData(unsigned int key, eDataType type) const;

  // Record count of a keyed table, list count (5), campaign count (7), 1 for single records
  // and the campaign list, 6 for the clan building file (27), else 0.
  unsigned short GetSize(eDataType type) const;

  // The record at a 1-based position in ascending key order, or null when the position is 0
  // or beyond the count; single-record tables give their record whatever the position.
  const void* GetDataByLoc(unsigned short position, eDataType type) const;

  // The 1-based position of the first record (in key order) whose key field equals key, or 0.
  unsigned short GetLoc(eDataType type, unsigned int key) const;

  // Null when a coordinate is out of range or the list gave no record there.
  const _sCampaignListData* GetCampaignListData(unsigned char first, unsigned char camp,
                                                unsigned char third, unsigned char step) const;

  // The grid cell (all zero where the file gave none), or null outside 23 rows × 20 columns.
  const _sOperationAreaData* GetOperationAreaData(unsigned char row, unsigned char column) const;

  const BattleIdList* GetBuildingResourceFarmingData() const;
  // Unit resource kind 0 to 3, index 0 to 4; null outside.
  const BattleIdList* GetUnitResourceFarmingData(unsigned char kind, unsigned char index) const;

  const SeasonUnitList& GetSeasonNormalUnitData() const { return seasonNormal_; }
  const SeasonUnitList& GetSeasonBonusUnitData() const { return seasonBonus_; }

  // Empties one table (the operation-area grid is zeroed), or every table.
  void ReleaseData(eDataType type);
  void ReleaseData();

 private:
  using Block = std::unique_ptr<uint8_t[]>;
  struct KeyedTable {
    std::map<uint32_t, Block> records;
    std::vector<const uint8_t*> inKeyOrder;  // position lookups without walking the map
  };

  int LoadTable(eDataType type, const unsigned char* buffer, unsigned int length);
  int LoadKeyed(eDataType type, const uint8_t* buffer, unsigned length);
  int LoadSingle(eDataType type, const uint8_t* buffer, unsigned length);
  int LoadPickUpLists(const uint8_t* buffer, unsigned length);
  int LoadCampaignList(const uint8_t* buffer, unsigned length);
  int LoadCampaign(const uint8_t* buffer, unsigned length);
  int LoadResourceFarming(const uint8_t* buffer, unsigned length);
  int LoadOperationArea(const uint8_t* buffer, unsigned length);
  int LoadClanBuildings(const uint8_t* buffer, unsigned length);
  int LoadSeasonUnits(const uint8_t* buffer, unsigned length);

  static unsigned CampaignListIndex(unsigned first, unsigned camp, unsigned third, unsigned step);

  std::array<KeyedTable, eDataType_Count> keyed_;
  std::array<Block, eDataType_Count> single_;  // types 8 to 16, 23 and 28 to 33
  std::array<Block, 6 * 2 * 3 * 3> campaignList_;
  std::map<uint16_t, std::unique_ptr<_sCampaign_Node>> campaigns_;
  std::array<_sOperationAreaData, kOperationAreaRows * kOperationAreaColumns> operationArea_{};
  std::map<uint16_t, UnitPickUpList> pickUpLists_;
  std::array<BattleIdList, kResourceFarmingLists> resourceFarming_;
  SeasonUnitList seasonNormal_;
  SeasonUnitList seasonBonus_;
};
