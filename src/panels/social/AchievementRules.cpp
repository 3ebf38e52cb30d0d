/*
 * Works out how far the achievement gauge has come and writes a received reward into the player
 * state. GaugeOf splits the points into a taken and a reached mark, and StepStateOf compares a
 * step's threshold with the two. StoreAchievementReward is separate from the gauge and changes the
 * player state directly.
 */
#include "panels/social/AchievementRules.h"

#include <algorithm>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "panels/shop/ShopRules.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr unsigned kCycle = 100;

}  // namespace

AchievementGauge GaugeOf(uint16_t points, uint16_t pending) {
  AchievementGauge gauge;
  // With 250 points and 30 pending, taken is 20 and reached 50. With 120 pending, taken is 30 and
  // reached stops at 100, the end of the cycle.
  gauge.taken = points >= pending ? (points - pending) % kCycle : 0;
  gauge.reached = gauge.taken + std::min<unsigned>(pending, kCycle - gauge.taken);
  return gauge;
}

eStepState StepStateOf(const AchievementGauge& gauge, uint16_t threshold) {
  // Taken is tested first because reached is at least as high. For taken 20 and reached 50, step
  // 10 is taken, 30 and 40 are takeable, 60 is open.
  if (gauge.taken >= threshold) return eStepState::Taken;
  return gauge.reached >= threshold ? eStepState::Takeable : eStepState::Open;
}

// The amount replaces the stored value and is not added to it, so callers must pass the new total.
// For the time kinds it is the new time stamp.
void StoreAchievementReward(uint16_t itemId, uint32_t amount, CUserInfoMgr& user) {
  const _sItemData* item = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(itemId);
  if (item == nullptr) return;
  uint32_t* amounts = user.resource.Amounts;
  switch (item->kind) {
    case 1: amounts[_sUserResourceInfo::kGold] = amount; break;
    case 2: user.SetCredit(amount); break;
    case 3: user.SetTacticPoint(static_cast<uint16_t>(amount)); break;
    case 4: user.SetCommandPoint(static_cast<uint16_t>(amount)); break;
    case 5: amounts[_sUserResourceInfo::kRecruitPoints] = amount; break;
    case 6: amounts[_sUserResourceInfo::kVeteranPoints] = amount; break;
    case 7: amounts[_sUserResourceInfo::kResearchMaterial] = amount; break;
    case 8: user.inventory.TreeResetItems = amount; break;
    case 9: user.basic.Profile.RewardCounter = static_cast<uint8_t>(amount); break;
    case 10: user.inventory.BoosterEndTime = amount; break;
    // Uses the shop's index rule, so the purchase check reads the same stamp that is written here.
    case 12: user.detail.TimeStamps[PassStampIndex(itemId)] = amount; break;
    case 13: {
      // The item's first three reserved bytes choose the target. Class 0 takes index 0 as
      // construction material and 1 as engineers, and ignores higher ones; other classes go to the
      // unit upgrade resources.
      const uint8_t resourceClass = item->reserved5[0], kind = item->reserved5[1], index = item->reserved5[2];
      if (resourceClass != 0) {
        user.SetUnitUpgradeResource(kind, index, amount);
      } else if (index <= 1) {
        amounts[index == 0 ? _sUserResourceInfo::kConstructionMaterial : _sUserResourceInfo::kEngineers] = amount;
      }
      break;
    }
    case 14: user.vip.BonusGoldTime = amount; break;
    case 15: user.inventory.SpecialRecruitTickets = amount; break;
    default: break;  // 11 and above 15
  }
}
