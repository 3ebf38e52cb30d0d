/*
 * Answers lookups of static game data from two stores, one of records and one of texts. A record
 * getter turns its arguments into a key, passes it with a table number to dataDeposit_ and casts
 * the untyped result to the record type of that table. The named text getters choose a table, an
 * entry id and a slot and pass them to GetText, which does the lookup in stringDeposit_. Nothing
 * here loads data, so a lookup finds only what was put into the two deposits beforehand, and
 * ReleaseFileLoader empties both.
 */
#include "data/DataFileLoader.h"

namespace {

// Entries of the resource text table; names in slots 0 to 4, descriptions 5 slots later.
constexpr uint32_t kBuildingResourceEntry = 0;
// Unit resource kinds are added to this entry, so kind 0 reads entry 1. Kinds 0 to 3 fit; kind 4
// would already read the veteran point entry.
constexpr uint32_t kFirstUnitResourceEntry = 1;
constexpr uint32_t kVeteranPointEntry = 5;
constexpr uint32_t kPromotionOrderEntry = 6;
constexpr uint32_t kBluePrintEntry = 7;
// Added to the slot of a name to reach its description: the name in slot 3 belongs to the
// description in slot 8. It also bounds the name slots, because slot 5 holds the first
// description.
constexpr unsigned kResourceDescriptionSlot = 5;

// Packs two 16-bit numbers into one entry id, so that equal low numbers under different high
// numbers stay apart: Pair(2, 3) is 2 * 65536 + 3 = 131075. The low value must stay below 65536 or
// it would spill into the high half; the getters ensure this by taking unsigned short.
constexpr uint32_t Pair(unsigned high, unsigned low) { return uint32_t(high) << 16 | low; }

// Packs three byte-sized numbers with the first one lowest, the reverse of the order in Pair:
// CommandKey(1, 2, 3) is 1 + 512 + 196608 = 197121. Each value must stay below 256 to keep out of
// its neighbour's byte, which the unsigned char parameters of the getters guarantee.
constexpr uint32_t CommandKey(unsigned a, unsigned b, unsigned c) { return a | b << 8 | c << 16; }

}  // namespace

CDataFileLoader::CDataFileLoader() = default;

// Empties both deposits while they are still alive; the members themselves are destroyed after
// this body.
CDataFileLoader::~CDataFileLoader() { ReleaseFileLoader(); }

// Has no work to do: the deposits are constructed as members and are filled later through the
// references that GetDataDeposit and GetStringDeposit return.
void CDataFileLoader::InitFileLoader() {}

void CDataFileLoader::ReleaseFileLoader() {
  dataDeposit_.ReleaseData();
  // Ends the life of the text pointers handed out by GetText and the getters built on it, so
  // callers must have dropped them by now.
  stringDeposit_.Clear();
}

// The cast is unchecked, here and in the other record getters: the table number and the record
// type must be changed together, or callers would read one layout as another.
const _sUnit_Spec_Data* CDataFileLoader::GetUnitSpecData(unsigned short id) const {
  return static_cast<const _sUnit_Spec_Data*>(dataDeposit_.GetData(id, eDataType_UnitSpec));
}

const _sItemData* CDataFileLoader::GetItemData(unsigned short id) const {
  return static_cast<const _sItemData*>(dataDeposit_.GetData(id, eDataType_Item));
}

const _sVIPBenefits* CDataFileLoader::GetVIPBenefitData(unsigned char level) const {
  return static_cast<const _sVIPBenefits*>(dataDeposit_.GetData(level, eDataType_VipBenefit));
}

// Returns the whole campaign node; GetMissionData searches it for a single mission.
const _sCampaign_Node* CDataFileLoader::GetCampaignData(unsigned short campaign) const {
  return static_cast<const _sCampaign_Node*>(dataDeposit_.GetData(campaign, eDataType_Campaign));
}

// Works in two steps: the campaign is found by its table key, then the node itself finds the
// mission. The result is null when the campaign has no record, so callers can't tell a missing
// campaign from a null mission.
const _sMission_Data* CDataFileLoader::GetMissionData(unsigned short campaign,
                                                      unsigned short mission) const {
  const _sCampaign_Node* node = GetCampaignData(campaign);
  return node ? node->GetMission(mission) : nullptr;
}

// This table is read with the fixed key 0, as are the other building tables below.
// CDataFileMgr::GetBuildingData reaches the same record as building 5, but typed as the basic part
// only.
const _sResearchLabData* CDataFileLoader::GetBuildingResearchLabData() const {
  return static_cast<const _sResearchLabData*>(dataDeposit_.GetData(0, eDataType_ResearchLab));
}

const _sIntelligenceAgencyData* CDataFileLoader::GetBuildingIntelligenceAgencyData() const {
  return static_cast<const _sIntelligenceAgencyData*>(
      dataDeposit_.GetData(0, eDataType_IntelligenceAgency));
}

const _sTrainingCenterData* CDataFileLoader::GetBuildingTrainingCenterData() const {
  return static_cast<const _sTrainingCenterData*>(dataDeposit_.GetData(0, eDataType_TrainingCenter));
}

const _sSupplyDepotData* CDataFileLoader::GetBuildingSupplyDepotData() const {
  return static_cast<const _sSupplyDepotData*>(dataDeposit_.GetData(0, eDataType_SupplyDepot));
}

const _sBattleBuffData* CDataFileLoader::GetBattleBuffData(unsigned char kind,
                                                           unsigned char level) const {
  // The kind fills the low byte and the level the next one: kind 2 at level 3 has the key 2 + 3 *
  // 256 = 770.
  return static_cast<const _sBattleBuffData*>(
      dataDeposit_.GetData(kind | level << 8, eDataType_Buff));
}

const _sBattleCommandData* CDataFileLoader::GetBattleCommandData(unsigned char command,
                                                                 unsigned char sub,
                                                                 unsigned char level) const {
  // The battle command texts use the same packing, so the same three numbers lead to both the
  // record and its texts.
  return static_cast<const _sBattleCommandData*>(
      dataDeposit_.GetData(CommandKey(command, sub, level), eDataType_BattleCommand));
}

// The common end of the named text getters. The entry is checked before its slot is read, because
// an unknown id gives no entry to ask; a slot without text is left to the entry to answer.
const char* CDataFileLoader::GetText(eXmlStringType table, uint32_t id, unsigned slot) const {
  const CStringElement* entry = stringDeposit_.getElement(table, id);
  return entry ? entry->GetText(slot) : nullptr;
}

const char* CDataFileLoader::GetUpgradeName(unsigned short id) const {
  return GetText(eXmlString_Upgrade, id, eStringElement_Name);
}
const char* CDataFileLoader::GetUpgradeDescription(unsigned short id) const {
  return GetText(eXmlString_Upgrade, id, eStringElement_Description);
}
const char* CDataFileLoader::GetUnitName(unsigned short id) const {
  return GetText(eXmlString_UnitSpec, id, eStringElement_Name);
}
const char* CDataFileLoader::GetUnitDescription(unsigned short id) const {
  return GetText(eXmlString_UnitSpec, id, eStringElement_Description);
}
// Units keep a third text beside name and description, under the same id.
const char* CDataFileLoader::GetUnitSubName(unsigned short id) const {
  return GetText(eXmlString_UnitSpec, id, eStringElement_SubName);
}
const char* CDataFileLoader::GetBattleCommandName(unsigned char a, unsigned char b,
                                                  unsigned char c) const {
  return GetText(eXmlString_BattleCommand, CommandKey(a, b, c), eStringElement_Name);
}
const char* CDataFileLoader::GetBattleCommandDescription(unsigned char a, unsigned char b,
                                                         unsigned char c) const {
  return GetText(eXmlString_BattleCommand, CommandKey(a, b, c), eStringElement_Description);
}
// The effect text is stored in the sub-name slot of the command's entry, so data for this getter
// has to be placed there.
const char* CDataFileLoader::GetBattleCommandEffectDescription(unsigned char a, unsigned char b,
                                                               unsigned char c) const {
  return GetText(eXmlString_BattleCommand, CommandKey(a, b, c), eStringElement_SubName);
}
// The nation is the high half of the id and the level the low half, so each level has an entry of
// its own with a name and a description.
const char* CDataFileLoader::GetNationalBonusLevelName(unsigned short nation,
                                                       unsigned short level) const {
  return GetText(eXmlString_NationalBonus, Pair(nation, level), eStringElement_Name);
}
const char* CDataFileLoader::GetNationalBonusLevelDescription(unsigned short nation,
                                                              unsigned short level) const {
  return GetText(eXmlString_NationalBonus, Pair(nation, level), eStringElement_Description);
}
const char* CDataFileLoader::GetItemPackageName(unsigned short id) const {
  return GetText(eXmlString_ItemPackage, id, eStringElement_Name);
}
const char* CDataFileLoader::GetItemPackageDescription(unsigned short id) const {
  return GetText(eXmlString_ItemPackage, id, eStringElement_Description);
}
const char* CDataFileLoader::GetCampaignName(unsigned short campaign) const {
  return GetText(eXmlString_Campaign, campaign, eStringElement_Name);
}
// Mission numbers are only distinguished together with their campaign: mission 3 of campaign 2 has
// the id 131075. This getter doesn't consult the mission records, so a text can be found without a
// record and the other way round.
const char* CDataFileLoader::GetMissionName(unsigned short campaign, unsigned short mission) const {
  return GetText(eXmlString_Mission, Pair(campaign, mission), eStringElement_Name);
}
const char* CDataFileLoader::GetMissionDescription(unsigned short campaign,
                                                   unsigned short mission) const {
  return GetText(eXmlString_Mission, Pair(campaign, mission), eStringElement_Description);
}
const char* CDataFileLoader::GetMissionSubName(unsigned short campaign,
                                               unsigned short mission) const {
  return GetText(eXmlString_Mission, Pair(campaign, mission), eStringElement_SubName);
}
const char* CDataFileLoader::GetBuildingName(unsigned short id) const {
  return GetText(eXmlString_Building, id, eStringElement_Name);
}
const char* CDataFileLoader::GetBuildingDescription(unsigned short id) const {
  return GetText(eXmlString_Building, id, eStringElement_Description);
}
// Levels count from 1 here: level 1 gives eStringElement_Level1 and level 3 the slot two further
// on. Level 0 would select the slot before the level texts, so callers must pass at least 1.
const char* CDataFileLoader::GetBuildingLevelEffect(unsigned short id, unsigned short level) const {
  return GetText(eXmlString_Building, id, eStringElement_Level1 - 1u + level);
}
const char* CDataFileLoader::GetBuildingSepcialEffect(unsigned short id) const {
  return GetText(eXmlString_Building, id, eStringElement_Special);
}
const char* CDataFileLoader::GetSystemString(unsigned short id) const {
  return GetText(eXmlString_System, id, eStringElement_Name);
}
const char* CDataFileLoader::GetUIString(unsigned short id) const {
  return GetText(eXmlString_UI, id, eStringElement_Name);
}
// The resource number is itself the slot, so n has to be 0 to 4; n = 5 would return the first
// description instead of a name.
const char* CDataFileLoader::GetBuildingResourceName(unsigned char n) const {
  return GetText(eXmlString_Resource, kBuildingResourceEntry, n);
}
// The sum is formed as unsigned, not as unsigned char, so a large n can't wrap round to a low
// slot: n = 255 asks for slot 260.
const char* CDataFileLoader::GetBuildingResourceDescription(unsigned char n) const {
  return GetText(eXmlString_Resource, kBuildingResourceEntry, n + kResourceDescriptionSlot);
}
// The kind selects the entry and n the slot inside it: kind 2 with n = 3 reads slot 3 of entry 3,
// and its description is in slot 8 of the same entry.
const char* CDataFileLoader::GetUnitResourceName(unsigned char kind, unsigned char n) const {
  return GetText(eXmlString_Resource, kFirstUnitResourceEntry + kind, n);
}
const char* CDataFileLoader::GetUnitResourceDescription(unsigned char kind, unsigned char n) const {
  return GetText(eXmlString_Resource, kFirstUnitResourceEntry + kind, n + kResourceDescriptionSlot);
}
// Veteran points, promotion orders and blueprints have a whole entry each, of which only the first
// name slot and the first description slot are read.
const char* CDataFileLoader::GetVeteranPointName() const {
  return GetText(eXmlString_Resource, kVeteranPointEntry, 0);
}
const char* CDataFileLoader::GetVeteranPointDescription() const {
  return GetText(eXmlString_Resource, kVeteranPointEntry, kResourceDescriptionSlot);
}
const char* CDataFileLoader::GetPromotionOrderName() const {
  return GetText(eXmlString_Resource, kPromotionOrderEntry, 0);
}
const char* CDataFileLoader::GetPromotionOrderDescription() const {
  return GetText(eXmlString_Resource, kPromotionOrderEntry, kResourceDescriptionSlot);
}
const char* CDataFileLoader::GetBluePrintName() const {
  return GetText(eXmlString_Resource, kBluePrintEntry, 0);
}
const char* CDataFileLoader::GetBluePrintDescription() const {
  return GetText(eXmlString_Resource, kBluePrintEntry, kResourceDescriptionSlot);
}
const char* CDataFileLoader::GetItemName(unsigned short id) const {
  return GetText(eXmlString_Item, id, eStringElement_Name);
}
const char* CDataFileLoader::GetItemDescription(unsigned short id) const {
  return GetText(eXmlString_Item, id, eStringElement_Description);
}
const char* CDataFileLoader::GetDailyQuestName(unsigned short id) const {
  return GetText(eXmlString_DailyQuest, id, eStringElement_Name);
}
const char* CDataFileLoader::GetDailyQuestDescription(unsigned short id) const {
  return GetText(eXmlString_DailyQuest, id, eStringElement_Description);
}
// Each step of an achievement is a separate entry, with the achievement number in the high half of
// the id.
const char* CDataFileLoader::GetAchievementName(unsigned short id, unsigned short step) const {
  return GetText(eXmlString_Achievement, Pair(id, step), eStringElement_Name);
}
const char* CDataFileLoader::GetAchievementDescription(unsigned short id,
                                                       unsigned short step) const {
  return GetText(eXmlString_Achievement, Pair(id, step), eStringElement_Description);
}
const char* CDataFileLoader::GetClanItemPackageName(unsigned short id) const {
  return GetText(eXmlString_ClanShopPackage, id, eStringElement_Name);
}
const char* CDataFileLoader::GetClanItemPackageDescription(unsigned short id) const {
  return GetText(eXmlString_ClanShopPackage, id, eStringElement_Description);
}
const char* CDataFileLoader::GetClanBuildingName(unsigned char id) const {
  return GetText(eXmlString_ClanBuilding, id, eStringElement_Name);
}
// Levels count from 0 here, unlike in GetBuildingLevelEffect: level 0 gives eStringElement_Level1
// and level 2 the slot two further on. Passing a one-based level would return the text of the next
// level.
const char* CDataFileLoader::GetClanBuildingDescription(unsigned char id,
                                                        unsigned short level) const {
  return GetText(eXmlString_ClanBuilding, id, eStringElement_Level1 + level);
}
// The language is part of the id, so the strings of several languages can be loaded side by side
// and the caller picks one with each call.
const char* CDataFileLoader::GetLanguageString(unsigned short language, unsigned short id) const {
  return GetText(eXmlString_Language, Pair(language, id), eStringElement_Name);
}
// Joint operations use plain slot numbers 0 to 4 for name, sub name, description, precautions and
// target, in that order; the text data must keep this order.
const char* CDataFileLoader::GetJointOperationName(unsigned short id) const {
  return GetText(eXmlString_JointOperation, id, 0);
}
const char* CDataFileLoader::GetJointOperationSubName(unsigned short id) const {
  return GetText(eXmlString_JointOperation, id, 1);
}
const char* CDataFileLoader::GetJointOperationDescription(unsigned short id) const {
  return GetText(eXmlString_JointOperation, id, 2);
}
const char* CDataFileLoader::GetJointOperationPrecautions(unsigned short id) const {
  return GetText(eXmlString_JointOperation, id, 3);
}
const char* CDataFileLoader::GetJointOperationTarget(unsigned short id) const {
  return GetText(eXmlString_JointOperation, id, 4);
}
