/*
 * Keeps a unit's server record, the battle revision worked out from it and the flags for the
 * lists. SetDBInfo stores the record, rebuilds the revision and ends in Update, which reads the
 * player state for the flags and then tells the watches. The smaller changes, a reserved slot or
 * gained experience, edit the record and go through Update without rebuilding the revision.
 */
#include "state/UnitCard.h"

#include <algorithm>
#include <utility>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/records/BaseCampRecords.h"
#include "state/Saturate.h"
#include "state/UnitCardWatch.h"
#include "state/UnitExpTable.h"
#include "state/UserInfoMgr.h"

namespace {

CUserInfoMgr& Player() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

std::unique_ptr<CUnitCard> CUnitCard::create(const _sDBUnitInfo& unit) {
  // The constructor is protected, so std::make_unique could not call it.
  std::unique_ptr<CUnitCard> card(new CUnitCard());
  card->SetDBInfo(unit);
  return card;
}

CUnitCard::~CUnitCard() {
  // Each watch is told once; one that a told watch drops meanwhile unlists itself (Forget).
  while (!watches_.empty()) {
    CUnitCardWatch* watch = watches_.back();
    watches_.pop_back();
    // Cleared before the call, so a watch dropped from inside it does not reach back into this
    // card. The function is moved to a local for the same case: it must outlive a watch deleted
    // while it runs.
    watch->card_ = nullptr;
    const CUnitCardWatch::Heard heard = std::move(watch->heard_);
    watch->heard_ = nullptr;
    if (heard) heard(nullptr);
  }
}

void CUnitCard::Forget(const CUnitCardWatch* watch) {
  watches_.erase(std::remove(watches_.begin(), watches_.end(), watch), watches_.end());
}

void CUnitCard::SetDBInfo(const _sDBUnitInfo& unit) {
  dbInfo_ = unit;
  const CDataFileLoader& loader = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  revision_.InitUnit(&loader, dbInfo_, Player().gsSetting.UnitLevelCap, _sCombatSupportInfo{});
  Update();
}

const _sUnit_Spec_Data* CUnitCard::LookUpSpec() const {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(
      dbInfo_.SpecID);
}

void CUnitCard::Update() {
  CUserInfoMgr& player = Player();
  const uint64_t dbId = dbInfo_.UnitDBID;
  isMainUnit_ = revision_.UnitDBID() == player.basic.Profile.MainUnitDBID;
  if (const _sUnit_Spec_Data* spec = LookUpSpec()) {
    isMaxLimitRaise_ = spec->maxLimitRaise == dbInfo_.LimitRaise;
  }
  // The first match wins: a unit that is both in training and in the OOB shows as training.
  if (player.IsTrainingUnit(dbId)) {
    usage_ = eUsage_Training;
  } else if (player.IsSupportUnit(dbId)) {
    usage_ = eUsage_Support;
  } else if (player.IsOOBUnit(dbId)) {
    usage_ = eUsage_OOB;
  } else {
    usage_ = eUsage_Free;
  }
  isUpgradable_ = player.IsUpgradableUnit(this);
  isNew_ = player.IsStatusChangeUnit(eChangeUnitStatus_New, dbId);
  // A told watch may drop itself or another one: only those still listed are told.
  const std::vector<CUnitCardWatch*> watches = watches_;
  for (CUnitCardWatch* watch : watches) {
    if (std::find(watches_.begin(), watches_.end(), watch) == watches_.end()) continue;
    // A copy, as the told watch may drop its own function.
    if (const CUnitCardWatch::Heard heard = watch->heard_) heard(this);
  }
}

void CUnitCard::SetReservedUpgradeSlot(uint8_t slot) {
  dbInfo_.ReservedUpgradeSlot = slot;
  Update();
}

// These getters read the spec held by the revision, so SetRevision can change their answers;
// GetMaxLimitRaise looks the spec up by the record's id instead.
uint8_t CUnitCard::GetGrade() const { return revision_.Spec() ? revision_.Spec()->grade : 0; }
uint8_t CUnitCard::GetType() const { return revision_.Spec() ? revision_.Spec()->unitType : 0; }
uint16_t CUnitCard::GetSpecID() const { return revision_.Spec() ? revision_.Spec()->id : 0; }
uint8_t CUnitCard::GetSupplyPoint() const {
  return revision_.Spec() ? revision_.Spec()->supplyCost : 0;
}

uint8_t CUnitCard::GetMaxLimitRaise() const {
  const _sUnit_Spec_Data* spec = LookUpSpec();
  return spec ? spec->maxLimitRaise : 0;
}

uint8_t CUnitCard::GetMaxLevel() const { return Player().GetUnitMaxLevel(&dbInfo_); }

uint8_t CUnitCard::GetGainLevelInfoByExp(uint32_t extraExp) const {
  uint32_t total = dbInfo_.Experience;
  SaturatingAdd(total, extraExp);
  // Cut to 200 before the cast to 8 bits, where a level of 300 would turn into 44.
  const uint16_t level = std::min<uint16_t>(revision_.Level(), kUnitLevelMax);
  return UnitLevelForExp(static_cast<uint8_t>(level), total);
}

uint8_t CUnitCard::GainExp(uint32_t extraExp) {
  // Worked out before the experience is added to the record below; afterwards extraExp would count
  // twice.
  const uint8_t newLevel = std::min(GetGainLevelInfoByExp(extraExp), GetMaxLevel());
  if (revision_.Level() < newLevel) {
    Player().SetStatusChangeUnit(eChangeUnitStatus_Level, revision_.UnitDBID(), true);
  }
  dbInfo_.Level = newLevel;
  SaturatingAdd(dbInfo_.Experience, extraExp);
  Update();
  return newLevel;
}
