/*
 * Keeps the player's unit cards in cards_, keyed by database id, in step with the change marks in
 * statusSets_, the profile, the decks and the training slots. Unit records enter through the list,
 * add, update and delete methods, and the lookups by id or position serve the rest, giving null
 * when no card is found. Upgrade checks join a card's record with the spec tables and the
 * resources held. Where one of these methods changes state that concerns a card, it calls the
 * card's Update last.
 */
#include <algorithm>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "state/Saturate.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"

namespace {

const CDataFileLoader& Loader() {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
}

// The tag eDataType_Upgrade has to match the type cast to, since static_cast checks nothing at run
// time. slot is used unchecked, so callers keep it within 0 to kUpgradeSlots - 1.
const _sUpgrade_Spec_Data* UpgradeRecord(const _sUnit_Spec_Data& spec, int slot) {
  return static_cast<const _sUpgrade_Spec_Data*>(
      Loader().GetDataDeposit().GetData(spec.upgradeIds[slot], eDataType_Upgrade));
}

// Upgrade steps a record can describe: its count, bounded by the steps it holds.
unsigned StepCount(const _sUpgrade_Spec_Data& upgrade) {
  // A count of 7 with room for 5 steps gives 5, so an index below the result stays inside levels.
  return std::min<unsigned>(upgrade.levelCount, std::size(upgrade.levels));
}

// Every slot of every deck of both deck kinds, in one run.
constexpr size_t kDeckSlots = sizeof(_sUserOOBInfo::UnitDBIDs) / sizeof(uint64_t);

}  // namespace

// Replaces all cards, so a card pointer from an earlier lookup must not be used afterwards. Change
// marks and the profile's unit count are left as they are.
void CUserInfoMgr::SetUnitList(const std::map<unsigned long long, _sDBUnitInfo*>& units) {
  cards_.clear();
  for (const auto& [dbId, unit] : units) {
    if (unit == nullptr) continue;
    cards_.emplace(dbId, CUnitCard::create(*unit));
  }
  needsLoad_[eNeedsLoad_UnitList] = 0;
}

void CUserInfoMgr::AddUnitCard(const _sDBUnitInfo* unit) {
  // A repeated id is dropped before anything changes, or one card would be counted twice.
  if (unit == nullptr || cards_.count(unit->UnitDBID) != 0) return;
  statusSets_[eChangeUnitStatus_New].insert(unit->UnitDBID);
  CUnitCard& added = *cards_.emplace(unit->UnitDBID, CUnitCard::create(*unit)).first->second;
  SaturatingAdd(basic.Profile.UnitCount, 1);
  added.Update();
}

void CUserInfoMgr::DeleteUnitCard(unsigned long long dbId) {
  if (cards_.erase(dbId) != 0) {
    for (auto& set : statusSets_) set.erase(dbId);
    if (basic.Profile.UnitCount > 0) --basic.Profile.UnitCount;
  }
  // Runs even when no card was found, so that no deck goes on naming the id.
  RemoveOOBUnitSlot(dbId);
}

void CUserInfoMgr::UpdateUnitCard(const _sDBUnitInfo* unit) {
  if (unit == nullptr) return;
  CUnitCard* card = GetUnitCardByDBID(unit->UnitDBID);
  if (card == nullptr) return;
  // Compared before SetDBInfo replaces the stored record and its old level. Going from 10 to 11
  // marks the unit, and so does a drop.
  if (unit->Level != card->GetDBInfo().Level) {
    statusSets_[eChangeUnitStatus_Level].insert(unit->UnitDBID);
  }
  card->SetDBInfo(*unit);
  // Has to follow SetDBInfo, since the check reads the record stored in the card.
  FileUpgradable(unit->UnitDBID, *card);
  card->Update();
}

CUnitCard* CUserInfoMgr::GetUnitCardByDBID(unsigned long long dbId) const {
  const auto found = cards_.find(dbId);
  return found == cards_.end() ? nullptr : found->second.get();
}

const _sDBUnitInfo* CUserInfoMgr::GetUnitDBInfoByID(unsigned long long dbId) const {
  const CUnitCard* card = GetUnitCardByDBID(dbId);
  return card ? &card->GetDBInfo() : nullptr;
}

// n counts from 1 in the iteration order of cards_: with three cards, 1 is the first, 3 the last,
// and 0 or 4 gives null. Adding or removing cards can shift positions.
CUnitCard* CUserInfoMgr::GetUnitCardByIndex(unsigned short n) const {
  if (n == 0 || n > cards_.size()) return nullptr;
  return std::next(cards_.begin(), n - 1)->second.get();
}

const _sDBUnitInfo* CUserInfoMgr::GetUnitDBInfoByIndex(unsigned short n) const {
  const CUnitCard* card = GetUnitCardByIndex(n);
  return card ? &card->GetDBInfo() : nullptr;
}

void CUserInfoMgr::RefreshUnitCards() {
  for (auto& entry : cards_) entry.second->Update();
}

void CUserInfoMgr::SetMainUnitID(unsigned long long dbId) {
  // The old id is kept so that both cards are refreshed, the one losing the role and the one
  // gaining it, after the profile names the new id.
  const unsigned long long previous = basic.Profile.MainUnitDBID;
  basic.Profile.MainUnitDBID = dbId;
  if (CUnitCard* card = GetUnitCardByDBID(previous)) card->Update();
  if (CUnitCard* card = GetUnitCardByDBID(dbId)) card->Update();
}

unsigned short CUserInfoMgr::GetNumOfUnitFromNation(unsigned char nation) const {
  return static_cast<unsigned short>(std::count_if(cards_.begin(), cards_.end(), [&](auto& e) {
    const _sUnit_Spec_Data* spec = e.second->GetRevision().Spec();
    return spec != nullptr && spec->nation == nation;
  }));
}

unsigned char CUserInfoMgr::GetUnitLevelWithGainExp(unsigned long long dbId,
                                                     unsigned int exp) const {
  const CUnitCard* card = GetUnitCardByDBID(dbId);
  if (card == nullptr) return 0;
  return std::min(card->GetGainLevelInfoByExp(exp), card->GetMaxLevel());
}

void CUserInfoMgr::SetUnitGainExp(unsigned long long dbId, unsigned int exp) {
  if (CUnitCard* card = GetUnitCardByDBID(dbId)) card->GainExp(exp);
}

unsigned char CUserInfoMgr::GetUnitMaxLevel(const _sDBUnitInfo* unit) const {
  if (unit == nullptr) return 0;
  const _sUnit_Spec_Data* spec = Loader().GetUnitSpecData(unit->SpecID);
  if (spec == nullptr) return 0;
  // LimitRaise picks the column and is held to the last one: with four columns, a raise of 6 reads
  // column 3. The global level cap applies on top.
  const uint8_t column = std::min<uint8_t>(unit->LimitRaise, std::size(spec->maxLevel) - 1);
  return std::min(spec->maxLevel[column], gsSetting.UnitLevelCap);
}

void CUserInfoMgr::ReserveUnitUpgrade(unsigned long long dbId, unsigned char slot) {
  CUnitCard* card = GetUnitCardByDBID(dbId);
  if (card == nullptr) return;
  card->SetReservedUpgradeSlot(slot);
  // The reserved slot can decide the result, so the mark is worked out again once it is stored.
  FileUpgradable(dbId, *card);
}

// Removes the mark as well as setting it, so a unit that no longer qualifies loses it. The mark
// reflects the resources held at the time of the call.
void CUserInfoMgr::FileUpgradable(unsigned long long dbId, const CUnitCard& card) {
  SetStatusChangeUnit(eChangeUnitStatus_Upgradable, dbId, IsUpgradableUnit(&card));
}

void CUserInfoMgr::SetStatusChangeUnit(eChangeUnitStatus status, unsigned long long dbId,
                                       bool in) {
  if (status < 0 || status >= eChangeUnitStatus_Count) return;
  if (in) {
    statusSets_[status].insert(dbId);
  } else {
    statusSets_[status].erase(dbId);
  }
}

bool CUserInfoMgr::IsStatusChangeUnit(eChangeUnitStatus status, unsigned long long dbId) const {
  return status >= 0 && status < eChangeUnitStatus_Count && statusSets_[status].count(dbId) != 0;
}

bool CUserInfoMgr::HasStatusChangeUnit(eChangeUnitStatus status) const {
  return status >= 0 && status < eChangeUnitStatus_Count && !statusSets_[status].empty();
}

const std::set<unsigned long long>& CUserInfoMgr::GetStatusChangeUnits(
    eChangeUnitStatus status) const {
  // A reference must be returned, so an out-of-range status is moved to the nearest set: -1 gives
  // the first. The caller sees later changes to that set, so it must not mark or clear units of
  // this status while looping over it.
  return statusSets_[std::clamp<int>(status, 0, eChangeUnitStatus_Count - 1)];
}

void CUserInfoMgr::ClearStatusChangeUnit(eChangeUnitStatus status) {
  if (status >= 0 && status < eChangeUnitStatus_Count) statusSets_[status].clear();
}

void CUserInfoMgr::ClearAllStatusChangeUnit() {
  for (auto& set : statusSets_) set.clear();
}

void CUserInfoMgr::CalcUpgradableStatusUnit() {
  statusSets_[eChangeUnitStatus_Upgradable].clear();
  for (const auto& [dbId, card] : cards_) {
    if (IsUpgradableUnit(card.get())) statusSets_[eChangeUnitStatus_Upgradable].insert(dbId);
  }
}

// Judges the cards afresh and stops at the first match, without reading or changing the filed
// marks.
bool CUserInfoMgr::CalcUpgradableStatusAllUnit() const {
  return std::any_of(cards_.begin(), cards_.end(),
                     [&](const auto& entry) { return IsUpgradableUnit(entry.second.get()); });
}

bool CUserInfoMgr::SlotPasses(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec,
                              int slot) const {
  const _sUpgrade_Spec_Data* upgrade = UpgradeRecord(spec, slot);
  if (upgrade == nullptr) return false;
  const uint8_t level = unit.UpgradeLevels[slot];
  if (level >= StepCount(*upgrade)) return false;
  // The level already reached is the index of the next step: at level 2, levels[2] holds what the
  // third step demands. The StepCount test above keeps the index in range.
  const _sUpgradeLevelData& step = upgrade->levels[level];
  if (unit.Level < step.requiredUnitLevel) return false;
  if (resource.Amounts[_sUserResourceInfo::kCredit] < step.creditCost) return false;
  // A unit type without a row of upgrade resources holds none of them.
  const auto& rows = unitUpgradeResource.Counts;
  for (size_t i = 0; i < std::size(step.resourceCost); ++i) {
    const uint16_t held = spec.unitType < std::size(rows) ? rows[spec.unitType][i] : 0;
    if (held < step.resourceCost[i]) return false;
  }
  for (uint8_t prerequisite : spec.upgradePrerequisites[slot]) {
    // 0 stands for no prerequisite, so slot 0 cannot be named as one. A single level in the named
    // slot is enough.
    if (prerequisite != 0 && prerequisite < kUpgradeSlots &&
        unit.UpgradeLevels[prerequisite] == 0) {
      return false;
    }
  }
  return true;
}

bool CUserInfoMgr::IsUpgradableUnit(const _sDBUnitInfo* unit, const _sUnit_Spec_Data* spec) const {
  if (unit == nullptr || spec == nullptr) return false;
  // With this setting on, one passing slot is enough. With it off only the reserved slot counts,
  // and a reserved value of kUpgradeSlots or more gives false.
  if (singleton<CSettingInfoMgr>::InstancePtr()->settings.unitUpgradeNotify) {
    for (int slot = 0; slot < kUpgradeSlots; ++slot) {
      if (SlotPasses(*unit, *spec, slot)) return true;
    }
    return false;
  }
  return unit->ReservedUpgradeSlot < kUpgradeSlots &&
         SlotPasses(*unit, *spec, unit->ReservedUpgradeSlot);
}

bool CUserInfoMgr::IsUpgradableUnit(const CUnitCard* card) const {
  if (card == nullptr) return false;
  return IsUpgradableUnit(&card->GetDBInfo(), Loader().GetUnitSpecData(card->GetDBInfo().SpecID));
}

bool CUserInfoMgr::IsUpgradableUnit(unsigned long long dbId) const {
  return IsUpgradableUnit(GetUnitCardByDBID(dbId));
}

unsigned int CUserInfoMgr::GetUnitAbilUpgradeIncreaseRate(const CUnitCard* card,
                                                          unsigned char ability) const {
  if (card == nullptr) return 0;
  const _sDBUnitInfo& unit = card->GetDBInfo();
  const _sUnit_Spec_Data* spec = Loader().GetUnitSpecData(unit.SpecID);
  if (spec == nullptr) return 0;
  unsigned int sum = 0;
  for (int slot = 0; slot < kUpgradeSlots; ++slot) {
    const uint8_t level = unit.UpgradeLevels[slot];
    const _sUpgrade_Spec_Data* upgrade = UpgradeRecord(*spec, slot);
    if (level == 0 || upgrade == nullptr || upgrade->abilityIndex != ability) continue;
    // Unlike in SlotPasses, the step last taken is wanted: level 3 reads levels[2] alone and does
    // not add the steps before it. Slots that raise the same ability add up.
    if (level <= std::size(upgrade->levels)) sum += upgrade->levels[level - 1].abilityIncrease;
  }
  return sum;
}

unsigned int CUserInfoMgr::GetUnitAbilUpgradeIncreaseRate(unsigned long long dbId,
                                                          unsigned char ability) const {
  return GetUnitAbilUpgradeIncreaseRate(GetUnitCardByDBID(dbId), ability);
}

bool CUserInfoMgr::IsOOBUnit(unsigned long long dbId) const {
  if (dbId == 0) return false;
  // The nested deck array is searched as one flat run from its first element. An empty slot holds
  // 0, which is why that id is turned away first.
  const uint64_t* ids = &oob.UnitDBIDs[0][0][0];
  return std::find(ids, ids + kDeckSlots, dbId) != ids + kDeckSlots;
}

void CUserInfoMgr::RemoveOOBUnitSlot(unsigned long long dbId) {
  if (dbId == 0) return;
  uint64_t* ids = &oob.UnitDBIDs[0][0][0];
  std::replace(ids, ids + kDeckSlots, static_cast<uint64_t>(dbId), uint64_t{0});
}

bool CUserInfoMgr::IsSupportUnit(unsigned long long dbId) const {
  const auto& ids = baseCamp.CombatSupport.SupportUnitDBIDs;
  return dbId != 0 && std::find(std::begin(ids), std::end(ids), dbId) != std::end(ids);
}

bool CUserInfoMgr::IsTrainingUnit(unsigned long long dbId) const {
  if (dbId == 0) return false;
  for (const _sTrainingInfo& training : baseCamp.Trainings) {
    const auto& ids = training.TraineeUnitDBIDs;
    if (std::find(std::begin(ids), std::end(ids), dbId) != std::end(ids)) return true;
  }
  return false;
}

void CUserInfoMgr::SetTrainingMission(unsigned char slot, const _sTrainingInfo* info) {
  if (slot >= kTrainingSlots || info == nullptr) return;
  std::vector<CUnitCard*> touched;
  // The former trainees are gathered before the slot is overwritten, since their ids are lost with
  // it.
  for (uint64_t id : baseCamp.Trainings[slot].TraineeUnitDBIDs) {
    if (CUnitCard* card = GetUnitCardByDBID(id)) touched.push_back(card);
  }
  baseCamp.Trainings[slot] = *info;
  for (uint64_t id : info->TraineeUnitDBIDs) {
    if (CUnitCard* card = GetUnitCardByDBID(id)) touched.push_back(card);
    RemoveOOBUnitSlot(id);
  }
  // Refreshed last, when the training slot and decks are final. A unit that was a trainee before
  // and stays one is in the list twice and is refreshed twice.
  for (CUnitCard* card : touched) card->Update();
}
