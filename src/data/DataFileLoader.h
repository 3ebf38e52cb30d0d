/*
 * Declares the read side of the static game data: one object that owns the record tables and the
 * text tables and offers typed getters over both. A loader such as CDataFileMgr fills the tables
 * through the non-const deposit accessors, and game code then asks the const getters. Record
 * getters return pointers to const records, and text getters return C strings that the caller
 * doesn't own. Both kinds depend on the tables having been loaded first and not yet released.
 */
#pragma once

#include <cstdint>

#include "data/DataDeposit.h"
#include "data/StringDeposit.h"
#include "data/tables/BattleRecords.h"
#include "data/tables/BuildingRecords.h"
#include "data/tables/CampaignRecords.h"
#include "data/tables/ShopRecords.h"
#include "data/tables/UnitRecords.h"

// Answers the lookups of the static game data: records by table and key, texts by id. Text
// getters return the stored UTF-8 text, valid until the string tables are cleared: null when
// the table has no entry with the id, an empty text when the entry has no text in the slot.
class CDataFileLoader {
 public:
  CDataFileLoader();
  virtual ~CDataFileLoader();
  // Copying is ruled out, so the tables have one owner and the pointers handed out refer to one
  // set of data.
  CDataFileLoader(const CDataFileLoader&) = delete;
  CDataFileLoader& operator=(const CDataFileLoader&) = delete;

  // CDataFileMgr calls this from its constructor, before any file is read.
  void InitFileLoader();
  // Empties the record and the string tables.
  void ReleaseFileLoader();

  // The non-const overloads are the way in for loaded data; the const ones only allow lookups.
  CDataDeposit& GetDataDeposit() { return dataDeposit_; }
  const CDataDeposit& GetDataDeposit() const { return dataDeposit_; }
  CStringDeposit& GetStringDeposit() { return stringDeposit_; }
  const CStringDeposit& GetStringDeposit() const { return stringDeposit_; }

  // Callers have to test a record pointer before use, as GetMissionData does with the campaign
  // node.
  const _sUnit_Spec_Data* GetUnitSpecData(unsigned short id) const;
  const _sItemData* GetItemData(unsigned short id) const;
  const _sVIPBenefits* GetVIPBenefitData(unsigned char level) const;
  const _sCampaign_Node* GetCampaignData(unsigned short campaign) const;
  // The mission number is looked up inside the campaign's node, so it has a meaning only together
  // with the campaign.
  const _sMission_Data* GetMissionData(unsigned short campaign, unsigned short mission) const;
  // These four take no id because each building type has a table of its own, read at key 0.
  const _sResearchLabData* GetBuildingResearchLabData() const;
  const _sIntelligenceAgencyData* GetBuildingIntelligenceAgencyData() const;
  const _sTrainingCenterData* GetBuildingTrainingCenterData() const;
  const _sSupplyDepotData* GetBuildingSupplyDepotData() const;
  // Both numbers form the key, so every level of a buff kind is a separate record.
  const _sBattleBuffData* GetBattleBuffData(unsigned char kind, unsigned char level) const;
  // Takes the numbers in the same order as the battle command text getters below.
  const _sBattleCommandData* GetBattleCommandData(unsigned char command, unsigned char sub,
                                                  unsigned char level) const;

  // The text of any table, entry and slot (a slot beyond 255 has no text).
  const char* GetText(eXmlStringType table, uint32_t id, unsigned slot) const;

  const char* GetUpgradeName(unsigned short id) const;
  const char* GetUpgradeDescription(unsigned short id) const;
  const char* GetUnitName(unsigned short id) const;
  const char* GetUnitDescription(unsigned short id) const;
  const char* GetUnitSubName(unsigned short id) const;
  const char* GetBattleCommandName(unsigned char a, unsigned char b, unsigned char c) const;
  const char* GetBattleCommandDescription(unsigned char a, unsigned char b, unsigned char c) const;
  const char* GetBattleCommandEffectDescription(unsigned char a, unsigned char b,
                                                unsigned char c) const;
  // An entry stands for one level of one nation; swapping the two arguments asks for a different
  // entry.
  const char* GetNationalBonusLevelName(unsigned short nation, unsigned short level) const;
  const char* GetNationalBonusLevelDescription(unsigned short nation, unsigned short level) const;
  const char* GetItemPackageName(unsigned short id) const;
  const char* GetItemPackageDescription(unsigned short id) const;
  const char* GetCampaignName(unsigned short campaign) const;
  const char* GetMissionName(unsigned short campaign, unsigned short mission) const;
  const char* GetMissionDescription(unsigned short campaign, unsigned short mission) const;
  const char* GetMissionSubName(unsigned short campaign, unsigned short mission) const;
  const char* GetBuildingName(unsigned short id) const;
  const char* GetBuildingDescription(unsigned short id) const;
  // Level 1 is LEVEL_1.
  const char* GetBuildingLevelEffect(unsigned short id, unsigned short level) const;
  const char* GetBuildingSepcialEffect(unsigned short id) const;
  const char* GetSystemString(unsigned short id) const;
  const char* GetUIString(unsigned short id) const;
  // Useful values of n are 0 to 4 for names and descriptions alike; the getter adds the distance
  // between the two itself.
  const char* GetBuildingResourceName(unsigned char n) const;
  const char* GetBuildingResourceDescription(unsigned char n) const;
  // The kind counts from 0 and is meant to be 0 to 3; higher kinds run into the entries of the
  // veteran points and the items after them.
  const char* GetUnitResourceName(unsigned char kind, unsigned char n) const;
  const char* GetUnitResourceDescription(unsigned char kind, unsigned char n) const;
  const char* GetVeteranPointName() const;
  const char* GetVeteranPointDescription() const;
  const char* GetPromotionOrderName() const;
  const char* GetPromotionOrderDescription() const;
  const char* GetBluePrintName() const;
  const char* GetBluePrintDescription() const;
  const char* GetItemName(unsigned short id) const;
  const char* GetItemDescription(unsigned short id) const;
  const char* GetDailyQuestName(unsigned short id) const;
  const char* GetDailyQuestDescription(unsigned short id) const;
  // The step belongs to the key, so there is no text for an achievement as a whole, only for a
  // given step.
  const char* GetAchievementName(unsigned short id, unsigned short step) const;
  const char* GetAchievementDescription(unsigned short id, unsigned short step) const;
  const char* GetClanItemPackageName(unsigned short id) const;
  const char* GetClanItemPackageDescription(unsigned short id) const;
  const char* GetClanBuildingName(unsigned char id) const;
  // Level 0 is LEVEL_1.
  const char* GetClanBuildingDescription(unsigned char id, unsigned short level) const;
  // The packaged strings, present before any download.
  const char* GetLanguageString(unsigned short language, unsigned short id) const;
  const char* GetJointOperationName(unsigned short id) const;
  const char* GetJointOperationSubName(unsigned short id) const;
  const char* GetJointOperationDescription(unsigned short id) const;
  const char* GetJointOperationPrecautions(unsigned short id) const;
  const char* GetJointOperationTarget(unsigned short id) const;

 private:
  // Holds all record tables together, told apart by their eDataType number.
  CDataDeposit dataDeposit_;
  // Holds the texts apart from the records, so either can be loaded without the other.
  CStringDeposit stringDeposit_;
};
