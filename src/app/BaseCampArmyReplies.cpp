// The army family of the base camp's replies: the player and the units, research and the
// intelligence agency, training, the buildings, the supply depot and the museum.
#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "app/BaseCampClanPanels.h"
#include "app/BaseCampLoadChain.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampReplies.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/BuildingRecords.h"
#include "data/tables/ShopRecords.h"
#include "data/tables/UnitRecords.h"
#include "platform/ChatHelper.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "state/TutorialHook.h"
#include "session/PanelContracts.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/UnitExpTable.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/PanelBase.h"

using namespace base_camp_replies;

namespace {

// The same value is written for a rewarded position and counted afterwards in RS_MuseumReward.
constexpr uint8_t kMuseumRewarded = 3;
constexpr unsigned kMuseumAchievementLimit = 10;  // rewards that still count for achievement 15
// VP conversion kinds that are not unit upgrade resources.
constexpr uint8_t kVpToResource = 4, kVpToCredit = 5, kVpToUnits = 6;

// Asked from the singleton at each use instead of being cached, because a restart makes the
// managers anew.
const CDataFileLoader& Loader() {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
}

// Progress within the unit's level in percent, plus 100 per level above `fromLevel`.
unsigned LevelProgress(const _sDBUnitInfo& unit, uint8_t fromLevel) {
  // Keeps the table index within 1 to the maximum; the entry at level + 1 is read only below the
  // maximum, where it exists.
  const int level = std::clamp<int>(unit.Level, 1, kUnitLevelMax);
  unsigned percent = 0;
  if (level < kUnitLevelMax) {
    const uint32_t base = UNIT_EXP_TABLE[level];
    const uint32_t span = UNIT_EXP_TABLE[level + 1] - base;
    // Experience below the level's start counts as 0 and experience past its end as the full span,
    // so the percentage stays within 0 to 100.
    const uint32_t into = unit.Experience > base ? std::min(unit.Experience - base, span) : 0;
    // If a level ran from 1000 to 1500, 1200 experience would give 200 * 100 / 500 = 40. The
    // product is taken in 64 bits because it would pass 32 bits once into exceeds 42,949,672. The
    // table must rise from each level to the next, or span would be 0.
    percent = static_cast<unsigned>(uint64_t{into} * 100 / span);
  }
  // A unit now at level 5 and 40 percent, measured from level 3, gives 240. A level below
  // fromLevel adds nothing, and at the maximum level only the hundreds remain.
  return percent + 100u * static_cast<unsigned>(std::max(0, unit.Level - fromLevel));
}

// Handles the server's answers for the running base camp scene. A handler usually stores what the
// reply tells in the player's state, then informs the panel concerned if it is open, and ends with
// Then for the common follow-up. Credit, gold and the other amounts arrive as new totals, so they
// are assigned and not added. Storing comes before the panel call so that a panel reading the
// state while it redraws finds the new values.
class CBaseCampArmyReplies final : public IBaseCampArmyReplies, private CBaseCampReplyFamily {
 public:
  using CBaseCampReplyFamily::CBaseCampReplyFamily;

  void RS_ChangeMainUnit() override;
  void RS_ChangeNickName(const std::string& nickname, unsigned int gold) override;
  void RS_ChangeNickNameError(int code) override;
  void RS_BattleCommandActive(unsigned short points) override;
  void RS_BattleCommandTreeReset(unsigned int items, unsigned int points) override;
  void RS_IntelligenceAgencyOpenBluePrint(unsigned short unit, unsigned int blueprints) override;
  void RS_IntelligenceAgencyAnalyzeBluePrint(unsigned int credit, unsigned int gold,
                                             unsigned char attemptsLeft,
                                             long long endTime) override;
  void RS_IntelligenceAgencyAnalyzeComplete(unsigned char result, const _sDBUnitInfo& unit,
                                            const _sUpgradeResourceInfo& resource) override;
  void RS_IntelligenceAgencyDeleteBluePrint() override;
  void RS_SellUnit(unsigned int credit) override;
  void RS_EnhanceUnit(unsigned int credit, unsigned char grade, const _sDBUnitInfo& unit) override;
  void RS_LimitRaiseUnit(unsigned int credit, const _sDBUnitInfo& unit) override;
  void RS_UpgradeUnit(bool success, unsigned int credit,
                      const _sUserUnitUpgradeResourceInfo& resources,
                      const _sDBUnitInfo& unit) override;
  void RS_ReserveUpgradeUnit(unsigned long long unit, unsigned char slot) override;
  void RS_CombatSupportUnitSet(unsigned char slot, unsigned long long unit) override;
  void RS_BuildingLevelUp(unsigned short building, const _sBuildingBasicInfo& info) override;
  void RS_BuildingDevelopment(unsigned short building, unsigned short kind, unsigned short material,
                              unsigned short engineers, unsigned int credit,
                              unsigned int endTime) override;
  void RS_BuildingDevelopmentComplete(unsigned short building, unsigned short experience) override;
  void RS_BuildingDevelopmentImmediatelyComplete(unsigned short building, unsigned int gold,
                                                 unsigned int experience) override;
  void RS_BuildingSpecialEffectsRecovery(unsigned short building, unsigned short material,
                                         unsigned short engineers, unsigned int credit,
                                         unsigned int time) override;
  void RS_SupplyDepotUpgradeResource(unsigned int credit, const _sUpgradeResourceInfo& source,
                                     const _sUpgradeResourceInfo& target) override;
  void RS_SupplyDepotGetSupplies(
      unsigned int credit,
      const protocol::OrderedMap<unsigned short, _sUpgradeResourceInfo>& supplies,
      long long nextCollectionTime) override;
  void RS_SupplyDepotUseVP(unsigned char kind, unsigned char index, unsigned int vp,
                           unsigned int gold, unsigned int total, unsigned int gained) override;
  void RS_MuseumReward(unsigned short unitSpec, unsigned int gold) override;
  void RS_ResearchUnit(unsigned int researchMaterial, unsigned int credit,
                       const _sDBUnitInfo& unit) override;
  void RS_ResearchReTry(unsigned int gold, unsigned char retriesLeft,
                        const _sDBUnitInfo& unit) override;
  void RS_ResearchConfirm() override;
  void RS_TrainingStart(long long endTime) override;
  void RS_TrainingCancel() override;
  void RS_TrainingComplete(unsigned char grade, unsigned int credit,
                           const std::vector<const _sDBUnitInfo*>& units) override;

 private:
  // Shared by the timed and the immediate completion; reply is only the name written to the log.
  void CompleteDevelopment(const char* reply, unsigned short building, unsigned int experience);
  // The agency slot its last request named; null (logged) when out of range.
  _sUserBaseCampInfo::AnalysisSlot* AgencySlot(const char* reply);
  CUserInfoMgr::Research& KeptResearch();
  void RefreshTrainingMissions();
  void ClearSelectedTraining(const char* reply);
};

}  // namespace

void CBaseCampArmyReplies::RS_ChangeMainUnit() {
  if (auto* panel = PanelAs<IPanelMainUnitChange>(IPanelMainUnitChange::kTag)) {
    panel->MainUnitChangeComplete();
  }
}

void CBaseCampArmyReplies::RS_ChangeNickName(const std::string& nickname, unsigned int gold) {
  CUserInfoMgr& user = User();
  // A reference to the array, not a pointer, so that sizeof below gives the size of the whole
  // field.
  char(&name)[sizeof user.basic.Profile.Name] = user.basic.Profile.Name;
  // One byte is reserved for the terminator: a field of 20 bytes would take at most 19 of the
  // name.
  const size_t length = std::min(nickname.size(), sizeof name - 1);
  // Zeroing the whole field first ends the string and also removes the tail of a longer old name.
  std::fill(std::begin(name), std::end(name), '\0');
  std::copy_n(nickname.begin(), length, name);
  Amount(user, _sUserResourceInfo::kGold) = gold;
  user.loadTimes.myClan = 0;
  if (auto* panel = PanelAs<IPanelNickNameChange>(IPanelNickNameChange::kTag)) {
    panel->NickNameChangeComplete();
  }
  Then(kRefresh | kNotify);
  // The chat is given the full nickname from the reply, not the copy cut to the profile's field.
  singleton<CChatHelper>::InstancePtr()->UpdateNickName(nickname);
}

void CBaseCampArmyReplies::RS_ChangeNickNameError(int code) {
  // 0 means that the code has no state of its own, and the panel is then left alone. Code 8 gives
  // 2, codes 9 to 12 give 3 and 13 gives 4, so a reply with code 10 sets state 3.
  uint8_t state = 0;
  if (code == 8) state = 2;
  if (code >= 9 && code <= 12) state = 3;
  if (code == 13) state = 4;
  if (state == 0) return;
  if (auto* panel = PanelAs<IPanelNickNameChange>(IPanelNickNameChange::kTag)) {
    panel->SetChangeState(state);
  }
}

void CBaseCampArmyReplies::RS_BattleCommandActive(unsigned short freePoints) {
  if (auto* panel = PanelAs<IPanelBCSetting>(IPanelBCSetting::kTag)) panel->BCActiveComplete(freePoints);
  Then(0, 0, {IPanelBCSetting::kPopupTag});
}

void CBaseCampArmyReplies::RS_BattleCommandTreeReset(unsigned int items, unsigned int points) {
  if (auto* panel = PanelAs<IPanelBCSetting>(IPanelBCSetting::kTag)) {
    panel->BCTreeResetComplete(items, points);
  }
  Then(kRefresh);
}

// The agency's replies keep what they tell in the player's state whether or not the agency is
// still open (a close-all may remove it meanwhile); the agency, when open, only redraws.
void CBaseCampArmyReplies::RS_IntelligenceAgencyOpenBluePrint(unsigned short unit,
                                                              unsigned int blueprints) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kBlueprints) = blueprints;
  // The blueprint fills the slot afresh: no failures, the attempts of a new one.
  if (auto* slot = AgencySlot("RS_IntelligenceAgencyOpenBluePrint")) {
    // Clearing must come before the new id is written, or it would wipe the id as well. The
    // pointer stays valid because it leads into the fixed array of slots.
    user.ClearAnalysisSlot(user.agencySlot);
    slot->BlueprintUnitID = unit;
  }
  if (auto* panel = PanelAs<IPanelIntelligenceAgency>(IPanelIntelligenceAgency::kTag)) {
    panel->OpenedBluePrint(unit, blueprints);
  }
}

void CBaseCampArmyReplies::RS_IntelligenceAgencyAnalyzeBluePrint(unsigned int credit,
                                                                 unsigned int gold,
                                                                 unsigned char attemptsLeft,
                                                                 long long endTime) {
  CUserInfoMgr& user = User();
  user.SetCredit(credit);
  Amount(user, _sUserResourceInfo::kGold) = gold;
  // Credit and gold are already stored at this point, so a slot number out of range costs only the
  // slot's update.
  if (auto* slot = AgencySlot("RS_IntelligenceAgencyAnalyzeBluePrint")) {
    slot->AttemptsLeft = attemptsLeft;
    slot->EndTime = endTime;
  }
  if (auto* panel = PanelAs<IPanelIntelligenceAgency>(IPanelIntelligenceAgency::kTag)) {
    panel->AnalyzeBluePrintStartComplete(attemptsLeft, endTime);
  }
  Then(kRefresh | kNotify, 25,
       {IPanelIntelligenceAgency::kStartPopupTag, IPanelIntelligenceAgency::kAnalysisPopupTag});
}

// Success adds the unit and empties the slot; a failure (1 to 3) counts and stops the analysis,
// and empties the slot when no attempt was left. Results past 3 change nothing.
void CBaseCampArmyReplies::RS_IntelligenceAgencyAnalyzeComplete(
    unsigned char result, const _sDBUnitInfo& unit, const _sUpgradeResourceInfo& resource) {
  constexpr unsigned char kLastFailure = 3, kFailureWithResource = 2;
  CUserInfoMgr& user = User();
  if (result > kLastFailure) {
    LogOutOfRange("RS_IntelligenceAgencyAnalyzeComplete", result);
    return;
  }
  auto* slot = AgencySlot("RS_IntelligenceAgencyAnalyzeComplete");
  if (result == 0) {
    user.AddUnitCard(&unit);
    user.ClearAnalysisSlot(user.agencySlot);
  } else if (slot) {
    // The count stops at 65535 instead of wrapping round to 0.
    if (slot->FailureCount < UINT16_MAX) ++slot->FailureCount;
    slot->EndTime = 0;
    // AttemptsLeft was set by the reply that started the analysis and is not lowered here. If that
    // reply said 0, this failure was the last attempt: the count rises, the time is cleared and
    // then the whole slot is emptied.
    if (slot->AttemptsLeft == 0) user.ClearAnalysisSlot(user.agencySlot);
  }
  if (auto* panel = PanelAs<IPanelIntelligenceAgency>(IPanelIntelligenceAgency::kTag)) {
    panel->AnalyzeComplete(result, unit, resource);
  }
  // After the agency: its failure popup shows the gain over the amount held before.
  if (result == kFailureWithResource) StoreResource("RS_IntelligenceAgencyAnalyzeComplete", resource);
  Then(kNotify, result != 0 ? 15 : GradeSound(unit));
}

void CBaseCampArmyReplies::RS_IntelligenceAgencyDeleteBluePrint() {
  // AgencySlot serves only as the range check here, since clearing works from the slot's number.
  if (AgencySlot("RS_IntelligenceAgencyDeleteBluePrint")) User().ClearAnalysisSlot(User().agencySlot);
  if (auto* panel = PanelAs<IPanelAnalysisPopup>(IPanelAnalysisPopup::kTag)) {
    panel->DiscardBluePrint();
  }
  Then(0, 11);
}

_sUserBaseCampInfo::AnalysisSlot* CBaseCampArmyReplies::AgencySlot(const char* reply) {
  CUserInfoMgr& user = User();
  // The bound comes from the array itself: with three slots, 0 to 2 would pass and 3 would be
  // logged. The result points into the player's state, so writing through it changes that state
  // directly.
  if (user.agencySlot < std::size(user.baseCamp.Analyses)) return &user.baseCamp.Analyses[user.agencySlot];
  LogOutOfRange(reply, user.agencySlot);
  return nullptr;
}

void CBaseCampArmyReplies::RS_SellUnit(unsigned int credit) {
  User().SetCredit(credit);
  if (auto* panel = PanelAs<IPanelUnitSell>(IPanelUnitSell::kTag)) panel->UnitSellComplete();
  Then(kRefresh | kNotify, 39);
}

void CBaseCampArmyReplies::RS_EnhanceUnit(unsigned int credit, unsigned char grade,
                                          const _sDBUnitInfo& unit) {
  // Stored before the panel shows the result, so that the credit it may read is the one left after
  // paying.
  User().SetCredit(credit);
  if (auto* panel = PanelAs<IPanelEnhance>(IPanelEnhance::kTag)) {
    panel->SetEnhanceResult(grade, unit);
  }
  Then(kRefresh | kNotify, 39);
}

void CBaseCampArmyReplies::RS_LimitRaiseUnit(unsigned int credit, const _sDBUnitInfo& unit) {
  User().SetCredit(credit);
  if (auto* panel = PanelAs<IPanelLimitRaise>(IPanelLimitRaise::kTag)) {
    panel->SetLimitRaiseResult(unit);
  }
  Then(kRefresh | kNotify, 39);
}

void CBaseCampArmyReplies::RS_UpgradeUnit(bool success, unsigned int credit,
                                          const _sUserUnitUpgradeResourceInfo& resources,
                                          const _sDBUnitInfo& unit) {
  CUserInfoMgr& user = User();
  // Credit, resources and the unit's record are stored for a failed upgrade too, since the reply
  // carries the state after the attempt. success only chooses the animation.
  user.SetCredit(credit);
  user.SetUnitUpgradeResourceInfo(resources);
  user.UpdateUnitCard(&unit);
  // Must follow the new resources and the new record: what can be upgraded next is worked out from
  // the player's state as it stands now.
  user.CalcUpgradableStatusUnit();
  if (auto* panel = PanelAs<IPanelUnitUpgrade>(IPanelUnitUpgrade::kTag)) {
    panel->StartAnimation(success);
  }
  Then(kRefresh | kNotify);
}

void CBaseCampArmyReplies::RS_ReserveUpgradeUnit(unsigned long long unit, unsigned char slot) {
  // The reservation is kept even with the panel closed. This reply ends without Then, so the
  // common follow-up of the others does not take place.
  User().ReserveUnitUpgrade(unit, slot);
  if (auto* panel = PanelAs<IPanelUnitUpgrade>(IPanelUnitUpgrade::kTag)) {
    panel->UpdateUpgradeInfomation();
  }
}

void CBaseCampArmyReplies::RS_CombatSupportUnitSet(unsigned char slot, unsigned long long unit) {
  CUserInfoMgr& user = User();
  // The unit leaves its place in the order of battle before it is posted as support, so that it
  // does not hold both at once.
  user.RemoveOOBUnitSlot(unit);
  // The slot's unit before leaves it: both cards show their new use.
  uint64_t before = 0;
  auto& posted = user.baseCamp.CombatSupport.SupportUnitDBIDs;
  if (slot < std::size(posted)) {
    before = std::exchange(posted[slot], unit);
  } else {
    LogOutOfRange("RS_CombatSupportUnitSet", slot);
  }
  // If the slot held unit 7 and now gets unit 9, both cards are updated from their own records. An
  // id without a record is passed over; before stays 0 when the slot was out of range.
  for (uint64_t id : {before, static_cast<uint64_t>(unit)}) {
    if (const _sDBUnitInfo* info = user.GetUnitDBInfoByID(id)) user.UpdateUnitCard(info);
  }
  if (auto* panel = PanelAs<IPanelSupportUnitDeploy>(IPanelSupportUnitDeploy::kTag)) {
    panel->SupportUnitDeployComplete(slot, unit);
  }
  // The number follows the slot: slot 0 gives 28 and slot 2 gives 30.
  Then(kNotify, slot + 28);
}

void CBaseCampArmyReplies::RS_BuildingLevelUp(unsigned short building,
                                              const _sBuildingBasicInfo& info) {
  // The range is checked on the full 16-bit number before the cast to 8 bits, which would turn
  // building 258 into building 2 and overwrite the wrong entry.
  if (building >= CUserInfoMgr::kBuildings) {
    LogOutOfRange("RS_BuildingLevelUp", building);
  } else {
    User().SetBuildingInfo(static_cast<unsigned char>(building), info);
  }
  if (auto* panel = PanelAs<IPanelBuildingUpdates>(IPanelBuildingUpdates::kTag)) {
    panel->SetBilding(info);
    panel->RunBuildingLevelUpEffect();
    panel->ResetExpGauge();
    panel->UpdateExp(1);
    // The tutorial moves on only when the panel was open to show the level-up, and after the panel
    // has been brought up to date.
    TutorialHook::NextStepIfRunning(1);
  }
  Then(kRefresh | kNotify, 17);
}

void CBaseCampArmyReplies::RS_BuildingDevelopment(unsigned short building, unsigned short kind,
                                                  unsigned short material, unsigned short engineers,
                                                  unsigned int credit, unsigned int endTime) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kConstructionMaterial) = material;
  Amount(user, _sUserResourceInfo::kEngineers) = engineers;
  user.SetCredit(credit);
  if (building >= CUserInfoMgr::kBuildings) {
    LogOutOfRange("RS_BuildingDevelopment", building);
  } else {
    // Development uses slot 0 alone, here and in CompleteDevelopment, so a new one replaces
    // whatever the slot held.
    _sUserBaseCampInfo::DevelopmentSlot& slot = user.baseCamp.Developments[0];
    slot.BuildingIndex = static_cast<uint8_t>(building);
    slot.Development = static_cast<uint8_t>(kind);
    slot.CompletionTime = endTime;
  }
  // The popup hangs on the scene and not on the panel, so it is removed whether or not the panel
  // is still open.
  Scene().removeChildByTag(IPanelBuildingUpdates::kDevelopmentPopupTag);
  if (auto* panel = PanelAs<IPanelBuildingUpdates>(IPanelBuildingUpdates::kTag)) {
    panel->UpdateBuildingInfo();
  }
  Then(kRefresh, 16);
}

void CBaseCampArmyReplies::CompleteDevelopment(const char* reply, unsigned short building,
                                               unsigned int experience) {
  CUserInfoMgr& user = User();
  if (building >= CUserInfoMgr::kBuildings) {
    LogOutOfRange(reply, building);
  } else {
    // The reply gives the building's new total experience, not a gain. It is written and the
    // development slot emptied before the panel redraws from both.
    user.baseCamp.Buildings[building].Experience = experience;
    user.baseCamp.Developments[0] = {};
  }
  if (auto* panel = PanelAs<IPanelBuildingUpdates>(IPanelBuildingUpdates::kTag)) {
    panel->UpdateBuildingInfo();
    panel->UpdateExp(1);
  }
}

void CBaseCampArmyReplies::RS_BuildingDevelopmentComplete(unsigned short building,
                                                          unsigned short experience) {
  CompleteDevelopment("RS_BuildingDevelopmentComplete", building, experience);
  Then(kRefresh | kNotify);
}

void CBaseCampArmyReplies::RS_BuildingDevelopmentImmediatelyComplete(unsigned short building,
                                                                     unsigned int gold,
                                                                     unsigned int experience) {
  // Stored ahead of the shared completion, whose panel update may already show the gold.
  Amount(User(), _sUserResourceInfo::kGold) = gold;
  CompleteDevelopment("RS_BuildingDevelopmentImmediatelyComplete", building, experience);
  // Only the immediate completion moves the tutorial on; the timed one does not. The panel's
  // presence is what matters here, so a look-up by tag is enough.
  if (Scene().getChildByTag(IPanelBuildingUpdates::kTag)) TutorialHook::NextStepIfRunning(1);
  Then(kRefresh | kNotify);
}

void CBaseCampArmyReplies::RS_BuildingSpecialEffectsRecovery(unsigned short building,
                                                             unsigned short material,
                                                             unsigned short engineers,
                                                             unsigned int credit,
                                                             unsigned int time) {
  CUserInfoMgr& user = User();
  user.SetCredit(credit);
  Amount(user, _sUserResourceInfo::kConstructionMaterial) = material;
  Amount(user, _sUserResourceInfo::kEngineers) = engineers;
  // The remaining amounts were stored above in either case; a building out of range loses only its
  // own end time.
  if (building >= CUserInfoMgr::kBuildings) {
    LogOutOfRange("RS_BuildingSpecialEffectsRecovery", building);
  } else {
    user.baseCamp.Buildings[building].SpecialEffectEndTime = time;
  }
  if (auto* panel = PanelAs<IPanelBuildingUpdates>(IPanelBuildingUpdates::kTag)) {
    panel->UpdateBuildingInfo();
  }
  Then(kRefresh);
}

void CBaseCampArmyReplies::RS_SupplyDepotUpgradeResource(unsigned int credit,
                                                         const _sUpgradeResourceInfo& source,
                                                         const _sUpgradeResourceInfo& target) {
  User().SetCredit(credit);
  // Both new totals are kept whether or not the panel is still open to show them.
  StoreResource("RS_SupplyDepotUpgradeResource", source);
  StoreResource("RS_SupplyDepotUpgradeResource", target);
  if (auto* panel = PanelAs<IPanelSupplyDepotConvert>(IPanelSupplyDepotConvert::kTag)) {
    panel->ConvertComplete();
    TutorialHook::NextStepIfRunning(1);
  }
  Then(kRefresh | kNotify, 10, {IPanelSupplyDepotConvert::kPopupTag});
}

void CBaseCampArmyReplies::RS_SupplyDepotGetSupplies(
    unsigned int credit,
    const protocol::OrderedMap<unsigned short, _sUpgradeResourceInfo>& supplies,
    long long nextCollectionTime) {
  if (auto* panel = PanelAs<IPanelSupplyDepotReceive>(IPanelSupplyDepotReceive::kTag)) {
    panel->GetSupplies(credit, supplies, nextCollectionTime);
  } else {
    // The panel, which shows what came, stores it; closed meanwhile, the scene does.
    CUserInfoMgr& user = User();
    user.SetCredit(credit);
    // The map's key is not needed, because StoreResource works from the supply record alone.
    for (const auto& [kind, supply] : supplies) {
      StoreResource("RS_SupplyDepotGetSupplies", supply);
    }
    user.detail.Clocks[_sUserDetailInfo::kSupplyCollection] = nextCollectionTime;
  }
  // Runs after either branch, so the depot's picture is chosen once the supplies have been dealt
  // with.
  Scene().UpdateSupplyDepotImg();
  Then(kRefresh);
}

void CBaseCampArmyReplies::RS_SupplyDepotUseVP(unsigned char kind, unsigned char index,
                                               unsigned int vp, unsigned int gold,
                                               unsigned int total, unsigned int gained) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kVeteranPoints) = vp;
  Amount(user, _sUserResourceInfo::kGold) = gold;
  switch (kind) {
    case kVpToResource:
      // The index names a building resource: 0 construction material, 1 engineers.
      if (index <= 1) {
        // Relies on engineers directly following construction material in Amounts: index 0 lands
        // on the material and index 1 on the engineers. Reordering those constants would credit
        // the wrong resource.
        user.resource.Amounts[_sUserResourceInfo::kConstructionMaterial + index] = total;
      } else {
        LogOutOfRange("RS_SupplyDepotUseVP", index);
      }
      break;
    case kVpToCredit:
      user.SetCredit(total);
      break;
    case kVpToUnits:
      // UnitCount has 16 bits. A total of 70000 is held at 65535, where a bare cast would leave
      // 4464.
      user.basic.Profile.UnitCount = static_cast<uint16_t>(std::min(total, 0xFFFFu));
      break;
    default: {
      // Kinds 0 to 3 grant the unit upgrade resource of that kind whose grade the reward
      // slot of the depot's conversion names (reward kind + 1).
      const _sSupplyDepotData* depot = Loader().GetBuildingSupplyDepotData();
      // A missing table, a kind past 3 or an index past the outputs makes the reply unknown. Row 0
      // can stand for the length of the others because the rows of an array are equally long.
      const bool known = depot && kind < 4 && index < std::size(depot->vpConversions[0].outputs);
      // The rows are read only after the check above. 0 covers both an unknown slot and a slot
      // without such a reward, so one test below handles the two.
      const uint16_t grant = known ? depot->vpConversions[kind].outputs[index].grant : 0;
      if (grant == 0) {
        // Packs both numbers into one for the log: kind 2 with index 5 appears as 205.
        LogOutOfRange("RS_SupplyDepotUseVP", kind * 100u + index);
        break;
      }
      // The table counts grades from 1 and the player's state from 0, so a grant of 3 is stored
      // under grade 2.
      user.SetUnitUpgradeResource(kind, static_cast<unsigned char>(grant - 1), total);
      break;
    }
  }
  if (auto* panel = PanelAs<IPanelSupplyDepotConvert>(IPanelSupplyDepotConvert::kTag)) {
    panel->UsedVPComplete(kind, index, vp, gold, total, gained);
  }
  Then(kRefresh | kNotify);
}

void CBaseCampArmyReplies::RS_MuseumReward(unsigned short unitSpec, unsigned int gold) {
  CUserInfoMgr& user = User();
  if (unitSpec >= CUserInfoMgr::kMuseumPositions) LogOutOfRange("RS_MuseumReward", unitSpec);
  user.SetMuseumUnitState(unitSpec, kMuseumRewarded);
  uint32_t& held = Amount(user, _sUserResourceInfo::kGold);
  // Needs the gold held before, so it is taken before the assignment below. From 500 to 530 the
  // gain is 30; a total that is not higher gives 0 instead of wrapping round.
  const uint32_t gained = gold > held ? gold - held : 0;
  held = gold;
  // The follow-up is split: the refresh comes at once, the notification after the popup has been
  // opened.
  Then(kRefresh);
  // Counted after the state was set, so the reward just received is included: the tenth still
  // counts towards the achievement and the eleventh does not.
  const auto rewarded =
      std::count(std::begin(user.museum.States), std::end(user.museum.States), kMuseumRewarded);
  if (rewarded <= kMuseumAchievementLimit) {
    singleton<CRuntimeBridge>::InstancePtr()->GoogleAchievements(15, 1, true);
  }
  if (auto* panel = PanelAs<IPanelMuseum>(IPanelMuseum::kTag)) panel->OnRecievedReward();
  if (auto* popup = OpenAs<IPanelPopupUnitUpgrade>(IPanelPopupUnitUpgrade::kRegistryTag)) {
    popup->OpenPopup_MuseumReward(gained, 0, nullptr);
  }
  Then(kNotify);
}

// The research replies keep what they tell in the player's state whether or not the lab is still
// open (a close-all or the shop road may remove it meanwhile); the lab, when open, only redraws.
CUserInfoMgr::Research& CBaseCampArmyReplies::KeptResearch() {
  // The record is found by the user's guid and returned by reference, so the research handlers
  // change the kept state directly.
  return User().ResearchOf(singleton<CServerClock>::InstancePtr()->GetUserGuid());
}

void CBaseCampArmyReplies::RS_ResearchUnit(unsigned int researchMaterial, unsigned int credit,
                                           const _sDBUnitInfo& unit) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kResearchMaterial) = researchMaterial;
  user.SetCredit(credit);
  // The materials the request sent are used up; then the result joins the units.
  CUserInfoMgr::Research& kept = KeptResearch();
  // The main id is set to 0 as it is handed over, and the list of subs is cleared after its loop,
  // so a later reply cannot delete the same units again.
  user.DeleteUnitCard(std::exchange(kept.main, 0));
  for (uint64_t sub : kept.subs) user.DeleteUnitCard(sub);
  kept.subs.clear();
  // Remembered so that a retry knows which result to replace and the confirmation knows which one
  // was accepted.
  kept.unit = unit.UnitDBID;
  kept.retriesLeft = CUserInfoMgr::Research::kRetries;
  user.AddUnitCard(&unit);
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->UpdateInfo();
  if (auto* panel = PanelAs<IPanelResearchUnit>(IPanelResearchUnit::kTag)) {
    panel->OnResearchSuccess(unit);
  }
  Then(kRefresh, GradeSound(unit));
}

void CBaseCampArmyReplies::RS_ResearchReTry(unsigned int gold, unsigned char retriesLeft,
                                            const _sDBUnitInfo& unit) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kGold) = gold;
  // The re-rolled result leaves; one re-rolled under its own id takes the new record.
  CUserInfoMgr::Research& kept = KeptResearch();
  // Compares with the old id, so it must run before kept.unit is overwritten. If 40 was kept and
  // 41 arrives, card 40 is deleted; if 40 arrives again, or nothing was kept, no card is deleted.
  if (kept.unit != 0 && kept.unit != unit.UnitDBID) user.DeleteUnitCard(kept.unit);
  kept.unit = unit.UnitDBID;
  kept.retriesLeft = retriesLeft;
  // Asks whether the card exists instead of relying on the ids, so a unit already held is updated
  // and not added a second time.
  if (user.GetUnitCardByDBID(unit.UnitDBID)) {
    user.UpdateUnitCard(&unit);
  } else {
    user.AddUnitCard(&unit);
  }
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->UpdateInfo();
  if (auto* panel = PanelAs<IPanelResearchUnit>(IPanelResearchUnit::kTag)) {
    panel->OnReTrySuccess(unit, retriesLeft);
  }
  Then(kRefresh);
}

void CBaseCampArmyReplies::RS_ResearchConfirm() {
  // Takes the id and clears it in one step, so no result is left waiting for a retry. The panel
  // receives the id taken, or 0 if none was waiting.
  const uint64_t confirmed = std::exchange(KeptResearch().unit, 0);
  if (auto* panel = PanelAs<IPanelResearchUnit>(IPanelResearchUnit::kTag)) panel->OnConfirm(confirmed);
  Then(kNotify);
}

void CBaseCampArmyReplies::RefreshTrainingMissions() {
  // The test guarantees that the child exists before it is dereferenced. The node is then updated
  // with a time step of 0, which refreshes it without letting time pass.
  if (PanelAs<IPanelTrainingMission>(IPanelTrainingMission::kTag)) {
    Scene().getChildByTag(IPanelTrainingMission::kTag)->update(0);
  }
}

void CBaseCampArmyReplies::ClearSelectedTraining(const char* reply) {
  auto* list = PanelAs<IPanelTrainingMission>(IPanelTrainingMission::kTag);
  if (list == nullptr) return;
  // The reply does not name a slot, so the one selected in the mission list is used; the list must
  // still have that selection when this runs.
  const uint8_t slot = list->GetSelectedSlot();
  if (slot >= CUserInfoMgr::kTrainingSlots) {
    LogOutOfRange(reply, slot);
    return;
  }
  // A default-built record stands for a slot with no training in it.
  const _sTrainingInfo empty;
  User().SetTrainingMission(slot, &empty);
}

void CBaseCampArmyReplies::RS_TrainingStart(long long endTime) {
  if (auto* deploy = PanelAs<ITrainingUnitDeploy>(ITrainingUnitDeploy::kTag)) {
    // The reply brings only the end time. The rest of the training comes from the deployment
    // panel, which is why both the record and the slot are read before the panel is closed below.
    _sTrainingInfo training = deploy->GetTraining();
    training.EndTime = endTime;
    const uint8_t slot = deploy->GetSlot();
    if (slot < CUserInfoMgr::kTrainingSlots) {
      User().SetTrainingMission(slot, &training);
    } else {
      LogOutOfRange("RS_TrainingStart", slot);
    }
    // The deployment interface offers no way to close, so the same node is fetched as a layer and
    // closed as the back key would close it.
    if (auto* layer =
            dynamic_cast<CControlLayer*>(Scene().getChildByTag(ITrainingUnitDeploy::kTag))) {
      layer->keyBackClicked();
    }
  }
  RefreshTrainingMissions();
  Then(kNotify, 27);
}

void CBaseCampArmyReplies::RS_TrainingCancel() {
  // The slot is emptied before the list is refreshed, or the list would still draw the cancelled
  // training.
  ClearSelectedTraining("RS_TrainingCancel");
  RefreshTrainingMissions();
  Then(kRefresh, 0, {ITrainingUnitDeploy::kTag});
}

void CBaseCampArmyReplies::RS_TrainingComplete(unsigned char grade, unsigned int credit,
                                               const std::vector<const _sDBUnitInfo*>& units) {
  CUserInfoMgr& user = User();
  std::vector<uint64_t> ids;
  std::vector<unsigned> before, after;
  // Runs before any record is updated, because the old levels are needed for comparison. The three
  // lists stay parallel: entry n of each belongs to the same unit.
  for (const _sDBUnitInfo* unit : units) {
    const _sDBUnitInfo* old = user.GetUnitDBInfoByID(unit->UnitDBID);
    ids.push_back(unit->UnitDBID);
    before.push_back(old ? LevelProgress(*old, old->Level) : 0);
    // Measured from the old level, so that levels gained show as hundreds. A unit going from level
    // 3 at 80 percent to level 4 at 10 percent gives 80 before and 110 after. A unit the player
    // has no record of gives 0 for both.
    after.push_back(old ? LevelProgress(*unit, old->Level) : 0);
  }
  // Read before SetCredit replaces it, since the popup shows the gain: from 900 to 1000 it shows
  // 100, and a total that is not higher shows 0.
  const uint32_t oldCredit = Amount(user, _sUserResourceInfo::kCredit);
  user.SetCredit(credit);
  ClearSelectedTraining("RS_TrainingComplete");
  // The reward popup draws the units from the player's records: they are the trained ones first.
  for (const _sDBUnitInfo* unit : units) user.UpdateUnitCard(unit);
  RefreshTrainingMissions();
  if (auto* popup = OpenAs<IPanelPopupTrainingCenter>(IPanelPopupTrainingCenter::kTag)) {
    popup->OpenPopupReward(ids, before, after, credit > oldCredit ? credit - oldCredit : 0, grade);
  }
  // Grade 0 gives 14, grade 1 gives 13 and any higher grade 12.
  Then(kRefresh, grade == 0 ? 14 : grade == 1 ? 13 : 12);
}

// The class is local to this source, so others reach it through its interface. The scene passed in
// is the one whose panels the handlers look up, and it must outlive the returned object.
std::unique_ptr<IBaseCampArmyReplies> MakeBaseCampArmyReplies(CBaseCampScene& scene) {
  return std::make_unique<CBaseCampArmyReplies>(scene);
}
