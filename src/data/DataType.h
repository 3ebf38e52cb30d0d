#pragma once

// Table numbers of the static data: the type byte of a table file's header and the table that
// every lookup names. The clan building file (27) is served as the six tables 28 to 33, which
// never stand in a file header.
enum eDataType : int {
  eDataType_Upgrade = 0,
  eDataType_UnitSpec = 1,
  eDataType_BattleCommand = 2,
  eDataType_NationalBonus = 3,
  eDataType_ItemPackage = 4,
  eDataType_UnitPickUpList = 5,
  eDataType_CampaignList = 6,
  eDataType_Campaign = 7,
  eDataType_Headquarters = 8,
  eDataType_Barracks = 9,
  eDataType_Armory = 10,
  eDataType_CombatSupport = 11,
  eDataType_SignalCorps = 12,
  eDataType_ResearchLab = 13,
  eDataType_TrainingCenter = 14,
  eDataType_IntelligenceAgency = 15,
  eDataType_SupplyDepot = 16,
  eDataType_ResourceFarming = 17,
  eDataType_Buff = 18,
  eDataType_OperationArea = 19,
  eDataType_VipBenefit = 20,
  eDataType_Item = 21,
  eDataType_DailyQuest = 22,
  eDataType_DailyQuestList = 23,
  eDataType_Achievement = 24,
  eDataType_ClanShopItem = 25,
  eDataType_ClanShopPackage = 26,
  eDataType_ClanBuilding = 27,
  eDataType_ClanBuilding0 = 28,
  eDataType_ClanBuilding1 = 29,
  eDataType_ClanBuilding2 = 30,
  eDataType_ClanBuilding3 = 31,
  eDataType_ClanBuilding4 = 32,
  eDataType_ClanBuilding5 = 33,
  eDataType_SeasonUnitList = 34,
  eDataType_JointOperation = 35,
  eDataType_Count = 36
};

// Result codes of the table readers.
enum eDataLoadResult {
  eDataLoad_OK = 0,
  eDataLoad_VersionError = 1,
  eDataLoad_LengthError = 2,
  eDataLoad_TypeError = 3
};
