/*
 * Applies replies to the running base camp scene. A typical handler copies the reply's values into
 * the shared user info, tells the matching panel if PanelAs finds it, and ends in Then, which
 * plays a sound, removes popups, refreshes the user info view and requests notify info. State is
 * stored before the panel is called, so a panel that reads the user info sees the new values.
 * Currency amounts in replies are new totals, so they are assigned, not added. ReceiveItem does
 * the same for a reward whose target depends on the item's kind, and may itself close panels and
 * open the VIP one.
 */
#include <algorithm>

#include "app/BaseCampClanPanels.h"
#include "app/BaseCampLoadChain.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "data/tables/UnitRecords.h"
#include "platform/ChatHelper.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "session/PanelContracts.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/PanelBase.h"

namespace base_camp_replies {

// Zero or a negative number plays nothing, so callers can pass 0 for a silent step. The cast keeps
// the low eight bits, so sound numbers have to stay within 1 to 255.
void Sound(int n) {
  if (n > 0) singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n));
}

// Picks the sound from the grade in the unit's spec: grades 0 to 2 give 14, 3 to 5 give 13, and 6
// or more give 12. A grade 4 unit therefore plays 13.
int GradeSound(const _sDBUnitInfo& unit) {
  const _sUnit_Spec_Data* spec =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(unit.SpecID);
  // A unit without a spec row counts as grade 0 and so gets sound 14.
  const uint8_t grade = spec ? spec->grade : 0;
  return grade <= 2 ? 14 : grade <= 5 ? 13 : 12;
}

// Only writes a warning. The caller takes this branch instead of indexing its array, so the bad
// value stores nothing there.
void LogOutOfRange(const char* reply, unsigned value) {
  engine::platformLog(engine::LogPriority::Warn, "CBaseCampScene",
                      std::string(reply) + ": value out of range " + std::to_string(value));
}

}  // namespace base_camp_replies

using namespace base_camp_replies;

namespace {

constexpr const char* kLogTag = "CBaseCampScene";

}  // namespace

// Common tail of the handlers. The flags in then are tested bit by bit, so kRefresh and kNotify
// can be combined or left out. Handlers call it after storing state and informing their panel,
// because the refresh should show the new values and the removals may take away popups.
void CBaseCampScene::Then(unsigned then, int sound, std::initializer_list<int> removals) {
  Sound(sound);
  for (int tag : removals) removeChildByTag(tag);
  if (then & kRefresh) RefreshUserInfoView();
  if (then & kNotify) RQ_NotifyInfo();
}

void CBaseCampScene::RS_ChangeMainUnit() {
  if (auto* panel = PanelAs<IPanelMainUnitChange>(IPanelMainUnitChange::kTag)) {
    panel->MainUnitChangeComplete();
  }
}

void CBaseCampScene::RS_ChangeNickName(const std::string& nickname, unsigned int gold) {
  CUserInfoMgr& user = User();
  // A reference to the array keeps its size, so sizeof below gives the capacity of the name buffer
  // and not the size of a pointer.
  char (&name)[sizeof user.basic.Profile.Name] = user.basic.Profile.Name;
  // One byte is kept for the terminator: a buffer of 32 bytes would take at most 31 bytes of the
  // nickname, and the rest is cut.
  const size_t length = std::min(nickname.size(), sizeof name - 1);
  // Clearing the whole buffer first supplies the terminator and leaves no tail of a longer earlier
  // name behind a shorter new one.
  std::fill(std::begin(name), std::end(name), '\0');
  std::copy_n(nickname.begin(), length, name);
  Amount(user, _sUserResourceInfo::kGold) = gold;
  user.loadTimes.myClan = 0;
  if (auto* panel = PanelAs<IPanelNickNameChange>(IPanelNickNameChange::kTag)) {
    panel->NickNameChangeComplete();
  }
  Then(kRefresh | kNotify);
  // Chat gets the full nickname from the reply, not the copy that may have been cut to fit the
  // profile.
  singleton<CChatHelper>::InstancePtr()->UpdateNickName(nickname);
}

// Translates the reply's error code into a panel state: 8 gives 2, 9 to 12 give 3, and 13 gives 4.
// For other codes state stays 0 and the panel is not told.
void CBaseCampScene::RS_ChangeNickNameError(int code) {
  uint8_t state = 0;
  if (code == 8) state = 2;
  if (code >= 9 && code <= 12) state = 3;
  if (code == 13) state = 4;
  if (state == 0) return;
  if (auto* panel = PanelAs<IPanelNickNameChange>(IPanelNickNameChange::kTag)) {
    panel->SetChangeState(state);
  }
}

void CBaseCampScene::RS_BattleCommandActive(unsigned short) {
  if (auto* panel = PanelAs<IPanelBCSetting>(IPanelBCSetting::kTag)) panel->BCActiveComplete();
  // Both flags and the sound are 0, so this call just removes the popup, after the panel has been
  // told.
  Then(0, 0, {IPanelBCSetting::kPopupTag});
}

// The remaining items and points go to the panel as they came; this handler stores neither in the
// user info.
void CBaseCampScene::RS_BattleCommandTreeReset(unsigned int items, unsigned int points) {
  if (auto* panel = PanelAs<IPanelBCSetting>(IPanelBCSetting::kTag)) {
    panel->BCTreeResetComplete(items, points);
  }
  Then(kRefresh);
}

void CBaseCampScene::RS_IntelligenceAgencyOpenBluePrint(unsigned short unit,
                                                        unsigned int blueprints) {
  if (auto* panel = PanelAs<IPanelIntelligenceAgency>(IPanelIntelligenceAgency::kTag)) {
    panel->OpenedBluePrint(unit, blueprints);
  }
}

void CBaseCampScene::RS_IntelligenceAgencyAnalyzeBluePrint(unsigned int credit, unsigned int gold,
                                                           unsigned char slot, long long endTime) {
  // Credit and gold are written before the panel call and whether or not the panel is open, so the
  // balances are right even if the player has left it.
  CUserInfoMgr& user = User();
  user.SetCredit(credit);
  Amount(user, _sUserResourceInfo::kGold) = gold;
  if (auto* panel = PanelAs<IPanelIntelligenceAgency>(IPanelIntelligenceAgency::kTag)) {
    panel->AnalyzeBluePrintStartComplete(slot, endTime);
  }
  // The start and analysis popups are removed only after the panel has taken the slot and end
  // time.
  Then(kRefresh | kNotify, 25,
       {IPanelIntelligenceAgency::kStartPopupTag, IPanelIntelligenceAgency::kAnalysisPopupTag});
}

void CBaseCampScene::RS_IntelligenceAgencyAnalyzeComplete(unsigned char result,
                                                          const _sDBUnitInfo& unit,
                                                          const _sUpgradeResourceInfo&) {
  if (auto* panel = PanelAs<IPanelIntelligenceAgency>(IPanelIntelligenceAgency::kTag)) {
    panel->AnalyzeComplete();
  }
  // A nonzero result plays the fixed sound 15. Zero lets the unit's grade choose between 12, 13
  // and 14.
  Then(kNotify, result != 0 ? 15 : GradeSound(unit));
}

void CBaseCampScene::RS_IntelligenceAgencyDeleteBluePrint() {
  // Addresses the analysis popup itself, unlike the other agency replies, which go to the agency
  // panel.
  if (auto* panel = PanelAs<IPanelAnalysisPopup>(IPanelAnalysisPopup::kTag)) {
    panel->DiscardBluePrint();
  }
  Then(0, 11);
}

void CBaseCampScene::RS_SellUnit(unsigned int credit) {
  // The value is the balance after the sale, so it replaces the old credit. Taking the sold units
  // out of view is left to the panel's UnitSellComplete.
  User().SetCredit(credit);
  if (auto* panel = PanelAs<IPanelUnitSell>(IPanelUnitSell::kTag)) panel->UnitSellComplete();
  Then(kRefresh | kNotify, 39);
}

void CBaseCampScene::RS_EnhanceUnit(unsigned int credit, unsigned char grade,
                                    const _sDBUnitInfo& unit) {
  User().SetCredit(credit);
  if (auto* panel = PanelAs<IPanelEnhance>(IPanelEnhance::kTag)) {
    // The unit goes to the panel as the result to show; this handler updates the credit but not
    // the unit's card.
    panel->SetEnhanceResult(grade, unit);
  }
  Then(kRefresh | kNotify, 39);
}

void CBaseCampScene::RS_LimitRaiseUnit(unsigned int credit, const _sDBUnitInfo& unit) {
  User().SetCredit(credit);
  if (auto* panel = PanelAs<IPanelLimitRaise>(IPanelLimitRaise::kTag)) {
    panel->SetLimitRaiseResult(unit);
  }
  Then(kRefresh | kNotify, 39);
}

// Credit, resources and the unit card are stored for a failed upgrade as well as a successful one;
// success only decides which animation the panel starts.
void CBaseCampScene::RS_UpgradeUnit(bool success, unsigned int credit,
                                    const _sUserUnitUpgradeResourceInfo& resources,
                                    const _sDBUnitInfo& unit) {
  CUserInfoMgr& user = User();
  user.SetCredit(credit);
  user.SetUnitUpgradeResourceInfo(resources);
  user.UpdateUnitCard(&unit);
  // Has to come after the resources and the card are stored, since the upgradable status is worked
  // out from the user's current state.
  user.CalcUpgradableStatusUnit();
  if (auto* panel = PanelAs<IPanelUnitUpgrade>(IPanelUnitUpgrade::kTag)) {
    panel->StartAnimation(success);
  }
  Then(kRefresh | kNotify);
}

// Stores the reservation first so that the panel's update can show it. No balance changes, so Then
// is not needed.
void CBaseCampScene::RS_ReserveUpgradeUnit(unsigned long long unit, unsigned char slot) {
  User().ReserveUnitUpgrade(unit, slot);
  if (auto* panel = PanelAs<IPanelUnitUpgrade>(IPanelUnitUpgrade::kTag)) {
    panel->UpdateUpgradeInfomation();
  }
}

void CBaseCampScene::RS_PurchaseTP(unsigned int gold, unsigned short points, long long clock,
                                   unsigned char count) {
  CUserInfoMgr& user = User();
  user.SetTacticPoint(points);
  // The purchase counter and the recovery clock are passed by reference, so the shared helper
  // writes straight into the tactic point fields of the user info.
  PointsPurchased(gold, user.vip.TacticPointPurchases, count,
                  user.detail.Clocks[_sUserDetailInfo::kTacticPointRecovery], clock);
}

void CBaseCampScene::RS_PurchaseCP(unsigned int gold, unsigned short points, long long clock,
                                   unsigned char count) {
  CUserInfoMgr& user = User();
  // The points are set here because the setter differs from the tactic point one; what both
  // purchases have in common is done in PointsPurchased.
  user.SetCommandPoint(points);
  PointsPurchased(gold, user.vip.CommandPointPurchases, count,
                  user.detail.Clocks[_sUserDetailInfo::kCommandPointRecovery], clock);
}

// Second half of both point purchases. purchases and recoveryClock refer to fields of the user
// info, so assigning them changes the stored state. The caller must set the points beforehand,
// because the refresh at the end shows them.
void CBaseCampScene::PointsPurchased(unsigned int gold, uint8_t& purchases, uint8_t count,
                                     int64_t& recoveryClock, int64_t clock) {
  Amount(User(), _sUserResourceInfo::kGold) = gold;
  purchases = count;
  recoveryClock = clock;
  Then(kRefresh);
}

void CBaseCampScene::RS_PurchaseUnitSlot(unsigned int gold, unsigned char slots) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kGold) = gold;
  // slots replaces the stored number of slot purchases; it is not added to it.
  user.vip.UnitSlotPurchases = slots;
  if (auto* panel = PanelAs<IPanelUnitList>(IPanelUnitList::kTag)) panel->RS_PurchaseUnitSlot();
  Then(kRefresh);
}

void CBaseCampScene::RS_GrowthFundPurchase(unsigned int gold) {
  Amount(User(), _sUserResourceInfo::kGold) = gold;
  if (auto* panel = PanelAs<IPanelGrowthFund>(IPanelGrowthFund::kTag)) panel->PurchaseComplete();
}

void CBaseCampScene::RS_GrowthFundRewardItem(unsigned char) {
  if (auto* panel = PanelAs<IPanelGrowthFund>(IPanelGrowthFund::kTag)) panel->RewardComplete();
  // The right menu is updated separately, since it can be present whether or not the growth fund
  // panel is open.
  if (auto* right = PanelAs<IPanelRightMenu>(IPanelRightMenu::kTag)) right->UpdateGrowthFund();
  Then(kNotify);
}

void CBaseCampScene::RS_CombatSupportUnitSet(unsigned char slot, unsigned long long unit) {
  CUserInfoMgr& user = User();
  // The unit leaves its order-of-battle slot before its card is updated, so the card is rebuilt
  // from the changed assignment.
  user.RemoveOOBUnitSlot(unit);
  // The lookup gives null for a unit the user info does not hold; the card update is then skipped
  // and the rest still runs.
  if (const _sDBUnitInfo* info = user.GetUnitDBInfoByID(unit)) user.UpdateUnitCard(info);
  if (auto* panel = PanelAs<IPanelSupportUnitDeploy>(IPanelSupportUnitDeploy::kTag)) {
    panel->SupportUnitDeployComplete();
  }
  // The slot chooses the sound: slot 0 plays 28 and slot 2 plays 30.
  Then(kNotify, slot + 28);
}

// An index at or past kBuildings is logged and not stored, but the panel still gets the info and
// the sound, refresh and notify still follow.
void CBaseCampScene::RS_BuildingLevelUp(unsigned short building,
                                        const _sBuildingBasicInfo& info) {
  if (building >= CUserInfoMgr::kBuildings) {
    LogOutOfRange("RS_BuildingLevelUp", building);
  } else {
    User().SetBuildingInfo(static_cast<unsigned char>(building), info);
  }
  if (auto* panel = PanelAs<IPanelBuildingUpdates>(IPanelBuildingUpdates::kTag)) {
    // The panel needs the new building info before it runs the effect, and the gauge is reset
    // before UpdateExp fills it again for the new level.
    panel->SetBilding(info);
    panel->RunBuildingLevelUpEffect();
    panel->ResetExpGauge();
    panel->UpdateExp(1);
    // The tutorial moves on only if the panel was there to show the level-up.
    TutorialHook::NextStepIfRunning(1);
  }
  Then(kRefresh | kNotify, 17);
}

void CBaseCampScene::RS_BuildingDevelopment(unsigned short building, unsigned short kind,
                                            unsigned short material, unsigned short engineers,
                                            unsigned int credit, unsigned int endTime) {
  CUserInfoMgr& user = User();
  // Balances are stored ahead of the range check, so they stay correct even when the building
  // index is refused.
  Amount(user, _sUserResourceInfo::kConstructionMaterial) = material;
  Amount(user, _sUserResourceInfo::kEngineers) = engineers;
  user.SetCredit(credit);
  if (building >= CUserInfoMgr::kBuildings) {
    LogOutOfRange("RS_BuildingDevelopment", building);
  } else {
    // Slot 0 is the one used for a running development; CompleteDevelopment clears the same slot,
    // so the two must agree.
    _sUserBaseCampInfo::DevelopmentSlot& slot = user.baseCamp.Developments[0];
    // The range check has already bounded building when it is narrowed here. kind has no such
    // check and keeps its low eight bits.
    slot.BuildingIndex = static_cast<uint8_t>(building);
    slot.Development = static_cast<uint8_t>(kind);
    slot.CompletionTime = endTime;
  }
  // Removed here and not through Then, so the popup is gone before the panel redraws the building.
  removeChildByTag(IPanelBuildingUpdates::kDevelopmentPopupTag);
  if (auto* panel = PanelAs<IPanelBuildingUpdates>(IPanelBuildingUpdates::kTag)) {
    panel->UpdateBuildingInfo();
  }
  Then(kRefresh, 16);
}

// Shared by the timed and the immediate completion. reply is the caller's name and serves just the
// log line. Callers store any gold beforehand and run Then afterwards.
void CBaseCampScene::CompleteDevelopment(const char* reply, unsigned short building,
                                         unsigned int experience) {
  CUserInfoMgr& user = User();
  if (building >= CUserInfoMgr::kBuildings) {
    LogOutOfRange(reply, building);
  } else {
    user.baseCamp.Buildings[building].Experience = experience;
    // Assigning an empty value frees the development slot. With a bad index neither the experience
    // nor the slot is touched.
    user.baseCamp.Developments[0] = {};
  }
  if (auto* panel = PanelAs<IPanelBuildingUpdates>(IPanelBuildingUpdates::kTag)) {
    panel->UpdateBuildingInfo();
    panel->UpdateExp(1);
  }
}

void CBaseCampScene::RS_BuildingDevelopmentComplete(unsigned short building,
                                                    unsigned short experience) {
  // The experience arrives here as a short and is widened; the immediate completion already
  // carries it as an unsigned int.
  CompleteDevelopment("RS_BuildingDevelopmentComplete", building, experience);
  Then(kRefresh | kNotify);
}

void CBaseCampScene::RS_BuildingDevelopmentImmediatelyComplete(unsigned short building,
                                                               unsigned int gold,
                                                               unsigned int experience) {
  Amount(User(), _sUserResourceInfo::kGold) = gold;
  CompleteDevelopment("RS_BuildingDevelopmentImmediatelyComplete", building, experience);
  // Finishing at once for gold is a tutorial step, unlike the timed completion, and it counts only
  // while the building panel is a child of the scene.
  if (getChildByTag(IPanelBuildingUpdates::kTag)) TutorialHook::NextStepIfRunning(1);
  Then(kRefresh | kNotify);
}

void CBaseCampScene::RS_BuildingSpecialEffectsRecovery(unsigned short building,
                                                       unsigned short material,
                                                       unsigned short engineers,
                                                       unsigned int credit, unsigned int time) {
  CUserInfoMgr& user = User();
  user.SetCredit(credit);
  Amount(user, _sUserResourceInfo::kConstructionMaterial) = material;
  Amount(user, _sUserResourceInfo::kEngineers) = engineers;
  // A bad index skips just the end time. The credit, material and engineers above have been stored
  // by then.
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

void CBaseCampScene::RS_SupplyDepotUpgradeResource(unsigned int credit,
                                                   const _sUpgradeResourceInfo&,
                                                   const _sUpgradeResourceInfo&) {
  User().SetCredit(credit);
  if (auto* panel = PanelAs<IPanelSupplyDepotConvert>(IPanelSupplyDepotConvert::kTag)) {
    panel->ConvertComplete();
    // The step is tied to the panel, so a reply that comes after the panel was closed does not
    // advance the tutorial.
    TutorialHook::NextStepIfRunning(1);
  }
  Then(kRefresh | kNotify, 10, {IPanelSupplyDepotConvert::kPopupTag});
}

void CBaseCampScene::RS_UserMuseumInfo(const _sUserMuseumInfo& museum) {
  // The museum info must be stored first, because the reload takes no arguments and has to find
  // its data elsewhere.
  User().SetMuseumInfo(museum);
  if (auto* panel = PanelAs<IPanelMuseum>(IPanelMuseum::kTag)) panel->ReLoadUnitList();
}

void CBaseCampScene::RS_IntegrateGS() {
  if (auto* panel = PanelAs<IPanelIntegrate>(IPanelIntegrate::kTag)) panel->IntegrateSuccess();
}

// ---- Shop.


void CBaseCampScene::RS_PurchaseItemError(int code) {
  ForShops([code](IPanelShop& shop) { shop.PurchaseItemError(code); });
}

// Informs the purchase keeper, if the bridge has one, before the shops, then follows the same path
// as an ordinary purchase error.
void CBaseCampScene::RS_IABPurchaseItemError(int code) {
  engine::platformLog(engine::LogPriority::Info, kLogTag, "CBaseCampScene::RS_IABPurchaseItemError");
  if (IPurchaseKeeper* keeper = singleton<CRuntimeBridge>::InstancePtr()->GetPurchaseKeeper()) {
    keeper->Refused(code);
  }
  RS_PurchaseItemError(code);
}

void CBaseCampScene::RS_CheckIABStatus() {
  ForShops([](IPanelShop& shop) { shop.CallIABModule(); });
}

void CBaseCampScene::RS_CheckIABStatusError(int code) {
  ForShops([code](IPanelShop& shop) { shop.CheckIABStatusError(code); });
}

void CBaseCampScene::RS_GetBonusGold(unsigned int gold) {
  // The amount is handed to the shop; this handler stores nothing itself and refreshes the view
  // once the shop has dealt with it.
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) shop->GetBonusGold(gold);
  Then(kRefresh);
}

void CBaseCampScene::RS_GetBonusGoldError(int code) {
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) shop->GetBonusGoldError(code);
}

// Sets the three counters and their time and leaves the VIP level, points and bonus gold time
// alone. RS_PurchaseItem updates exactly those others.
void CBaseCampScene::RS_CheckVipSystemInfo(unsigned char refreshes, unsigned char tacticPoints,
                                           unsigned char commandPoints, long long resetTime) {
  _sUserVipSystemInfo& vip = User().vip;
  vip.RecruitBoardRefreshes = refreshes;
  vip.TacticPointPurchases = tacticPoints;
  vip.CommandPointPurchases = commandPoints;
  vip.CountersTime = resetTime;
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) shop->UpdateRecruitBtn();
}

void CBaseCampScene::RS_PurchaseItem(unsigned short item, bool sentToPost, unsigned int balance,
                                     unsigned int newValue, const _sUserVipSystemInfo& vip) {
  CUserInfoMgr& user = User();
  // Must be compared before the level is overwritten below, or a rise could not be seen. Going
  // from 2 to 3 sets both notices; an equal level leaves them as they are.
  if (vip.VipLevel > user.vip.VipLevel) {
    user.vipLevelRaisedNotice = true;
    user.vipPackageNotice = true;
  }
  if (sentToPost) {
    user.newPost = true;
    if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->NotifyPost(true);
  }
  // Copied field by field, so the purchase and refresh counters already held are not replaced by
  // those of this reply.
  user.vip.VipLevel = vip.VipLevel;
  user.vip.VipPoints = vip.VipPoints;
  user.vip.BonusGoldTime = vip.BonusGoldTime;
  const auto* package = static_cast<const _sItemPackageData*>(
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit().GetData(
          item, eDataType_ItemPackage));
  // Packages limited in count (condition 1, or 3 and above: count and time) keep a record.
  const uint8_t condition = package ? package->purchaseCondition : 0;
  // Condition 2 and condition 0 are skipped. An item without a package row gets condition 0 and so
  // leaves no record either.
  if (condition == 1 || condition >= 3) user.AddMyItemPurchaseInfo(item);
  // A gold package of the gold page counts toward the first-purchase bonuses.
  const _sItemData* first = package && package->itemCount
      ? singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(package->itemIds[0])
      : nullptr;
  // Only the package's first item is looked at. Kind 1 is gold, as in ReceiveItem, and an empty or
  // unknown package fails the test because first is null.
  if (package && package->shopTab == 0 && first && first->kind == 1) {
    ++user.detail.InAppPurchaseCount;
    user.detail.TimeStamps[_sUserDetailInfo::kLastGoldPurchase] = session_->ServerNow();
  }
  // Byte 11 names the shop that sold it: 0 the shop, 1 the event shop.
  const bool eventShop = package && package->hidden == 1;
  // An unknown package falls back to the normal shop's tag. The result goes to the one shop chosen
  // here, not to every open shop.
  const int tag = eventShop ? IPanelShop::kEventShopTag : IPanelShop::kTag;
  if (auto* shop = PanelAs<IPanelShop>(tag)) {
    shop->PurchaseItemComplete(item, sentToPost, balance, newValue, vip);
  }
  Then(kRefresh | kNotify);
}

void CBaseCampScene::RS_IABPurchaseItem(unsigned short item, bool sentToPost,
                                        unsigned int balance, unsigned int total,
                                        const _sUserVipSystemInfo& vip) {
  // The keeper learns that the item was granted before any panel runs; after that a store purchase
  // is handled like any other.
  if (IPurchaseKeeper* keeper = singleton<CRuntimeBridge>::InstancePtr()->GetPurchaseKeeper()) {
    keeper->Granted(item);
  }
  RS_PurchaseItem(item, sentToPost, balance, total, vip);
}

// ---- Rewards.

void CBaseCampScene::ReceiveItem(unsigned short item, unsigned int amount) {
  CUserInfoMgr& user = User();
  // amount is the new total of whatever the item gives, and the item's kind selects the field that
  // it replaces. An unknown item becomes kind 0 and stores nothing.
  const _sItemData* row = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(item);
  const int kind = row ? row->kind : 0;
  switch (kind) {
    case 1:
    case 12:
    case 14:
      Amount(user, _sUserResourceInfo::kGold) = amount;
      break;
    case 2:
      user.SetCredit(amount);
      break;
    case 3:
      // Points are 16 bits wide, so a larger total is capped: 70000 becomes 65535, where a plain
      // cast would wrap to 4464.
      user.SetTacticPoint(static_cast<unsigned short>(std::min(amount, 0xFFFFu)));
      break;
    case 4:
      user.SetCommandPoint(static_cast<unsigned short>(std::min(amount, 0xFFFFu)));
      break;
    case 5:
      Amount(user, _sUserResourceInfo::kRecruitPoints) = amount;
      break;
    case 6:
      Amount(user, _sUserResourceInfo::kVeteranPoints) = amount;
      break;
    case 7:
      Amount(user, _sUserResourceInfo::kResearchMaterial) = amount;
      break;
    case 8:
      user.inventory.TreeResetItems = amount;
      break;
    case 9:
      user.basic.Profile.RewardCounter = static_cast<uint8_t>(amount);
      break;
    case 10:
      user.inventory.BoosterEndTime = amount;
      // For this kind the amount is the time at which the booster ends, not a quantity.
      break;
    case 13:
      // row cannot be null here, since a missing row gives kind 0 and never reaches this case.
      ReceiveBuildingResource(*row, amount);
      break;
    case 15:
      user.inventory.SpecialRecruitTickets = amount;
      break;
    case 17:
      ReceiveVipPoints(amount);
      break;
    default:
      break;
  }
  // Runs for all kinds, also those that stored nothing. For VIP points it comes after the VIP
  // panel may have replaced the open ones.
  RefreshCurrentPanel();
}

void CBaseCampScene::ReceiveBuildingResource(const _sItemData& row, unsigned int amount) {
  // Sub-kind 0 a building resource by the index byte, 1 a unit upgrade resource by the kind
  // and index bytes; others store nothing.
  const uint8_t subKind = row.reserved5[0];
  if (subKind > 1) return;
  StoreResource("ReceiveItem", {subKind, row.reserved5[1], row.reserved5[2], 0, amount});
}

// Stores the points, and opens the VIP panel if a level rise is flagged. The flag is set by the
// caller beforehand, as RS_PostOpen does, so that order matters.
void CBaseCampScene::ReceiveVipPoints(unsigned int points) {
  CUserInfoMgr& user = User();
  user.vip.VipPoints = points;
  if (!user.vipLevelRaisedNotice) return;
  Settings().transient.shopBadgeNotice = true;
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->NotifyShop(true);
  // Closing comes first; in the other order the VIP panel would be closed along with the rest.
  CloseAllOpenedPanel();
  AddPanel(CPanelRegistry::Instance().Create(IPanelVip::kTag, this), IPanelVip::kTag);
}

// ---- Quests, achievements and posts.

void CBaseCampScene::OpenByTag(int tag) {
  // Creates the panel and adds it under the same tag, which is how later replies find it through
  // PanelAs.
  AddPanel(CPanelRegistry::Instance().Create(tag, this), tag);
}

void CBaseCampScene::RS_DailyQuestInfo(const _sUserDailyQuestInfo& quests) {
  // Stored before the panel is created, so it can build itself from the new quests.
  User().SetDailyQuestInfo(quests);
  OpenByTag(IPanelDailyQuest::kTag);
}

void CBaseCampScene::RS_DailyQuestReward(unsigned char slot, unsigned short item,
                                         unsigned int total) {
  CUserInfoMgr& user = User();
  // A bad slot is logged and marks nothing, but the reward item is still received below.
  if (slot < std::size(user.dailyQuest.Quests)) {
    user.dailyQuest.Quests[slot].Rewarded = true;
  } else {
    LogOutOfRange("RS_DailyQuestReward", slot);
  }
  ReceiveItem(item, total);
  if (auto* panel = PanelAs<IPanelDailyQuest>(IPanelDailyQuest::kTag)) {
    panel->DailyQuestRewardComplete();
  }
  // Runs after the slot has been marked as rewarded, so the check no longer counts this quest.
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->CheckIsRemainDailyQuest();
  Then(kNotify);
}

void CBaseCampScene::RS_UserAchievementInfo(const _sUserAchievementInfo&) {
  // The building information panel gives way before the achievement panel opens.
  removeChildByTag(IPanelBuildingInformation::kTag);
  OpenByTag(IPanelAchievement::kTag);
}

void CBaseCampScene::RS_PostList(const protocol::OrderedMap<Net::Guid, _sPostInfo>&) {
  OpenByTag(IPanelPostBox::kTag);
}

void CBaseCampScene::RS_PostOpen(unsigned short item, unsigned int total, unsigned char vipLevel,
                                 const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) {
  CUserInfoMgr& user = User();
  // Has to precede ReceiveItem: if the item gives VIP points, ReceiveVipPoints reads this notice
  // to decide whether to open the VIP panel.
  if (vipLevel > user.vip.VipLevel) {
    user.vipLevelRaisedNotice = true;
    user.vipPackageNotice = true;
  }
  ReceiveItem(item, total);
  for (const auto& [id, unit] : units) user.AddUnitCard(&unit);
  // ReceiveItem may have closed all panels for a VIP rise, so the post box can be missing by now.
  if (auto* box = PanelAs<IPanelPostBox>(IPanelPostBox::kTag)) box->PostReceiveComplete();
  // The recruit popup opens only if the post held units, and after their cards were added.
  if (!units.empty()) OpenByTag(kRecruitUnitPopupTag);
}

void CBaseCampScene::PostReceiveError() {
  if (auto* box = PanelAs<IPanelPostBox>(IPanelPostBox::kTag)) box->PostReceiveError();
}

void CBaseCampScene::CheckIsPostNotify(bool newPost) {
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->NotifyPost(newPost);
}

// ---- Operation area, challenge and joint operation.

void CBaseCampScene::RS_OccupiedReward(unsigned int gold, unsigned int credit, unsigned int a,
                                       unsigned int b, unsigned int c, unsigned int,
                                       unsigned char, unsigned short) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kGold) = gold;
  user.SetCredit(credit);
  // In this reply the three short-named totals are recruit points, research material and
  // construction material, in that order.
  Amount(user, _sUserResourceInfo::kRecruitPoints) = a;
  Amount(user, _sUserResourceInfo::kResearchMaterial) = b;
  Amount(user, _sUserResourceInfo::kConstructionMaterial) = c;
  RefreshUserInfoView();
  if (auto* area = PanelAs<IPanelOperationAreaRewards>(IPanelOperationAreaRewards::kTag)) {
    area->OccupiedRewardGetSuccess();
  }
}

void CBaseCampScene::RS_RankingReward(unsigned char rank, unsigned int gold, unsigned int credit,
                                      unsigned int a, unsigned int b) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kGold) = gold;
  user.SetCredit(credit);
  Amount(user, _sUserResourceInfo::kRecruitPoints) = a;
  // Here the last total is special recruit tickets, unlike the second one of RS_OccupiedReward,
  // which is research material.
  user.inventory.SpecialRecruitTickets = b;
  // Set even when the rewards panel is closed, so the ranking reward counts as checked either way.
  user.rankingRewardChecked = true;
  RefreshUserInfoView();
  if (auto* area = PanelAs<IPanelOperationAreaRewards>(IPanelOperationAreaRewards::kTag)) {
    area->openRankRewardPanel(rank);
  }
}

void CBaseCampScene::RS_ChallengeModeInfo(int day, unsigned short played,
                                          const _sUserBattleClearInfo& clear) {
  CUserInfoMgr& user = User();
  // The stored counter is one byte, so a count of 300 is kept as 255. The panel below gets the
  // full number.
  user.detail.Counters[_sUserDetailInfo::kChallengeModeState] =
      static_cast<uint8_t>(std::min<unsigned>(played, 0xFF));
  user.SetBattleClearInfo(clear);
  // Returning from a battle of mode 2 leaves the front panel in place; for other modes it is
  // closed before the challenge panel is added.
  if (prev_.mode != 2) CloseFrontPanel();
  auto* panel =
      CPanelRegistry::Instance().CreateAs<IPanelSelectChallenge>(IPanelSelectChallenge::kTag, this);
  if (panel) {
    // Reads the previous campaign and mission, so it must run before prev_ is reset below.
    panel->SetChallenge(day, played, prev_.campaign, prev_.mission);
    // The registry returned the panel's interface; the cast crosses to its layer side, which is
    // what gets added to the scene.
    AddPanel(dynamic_cast<CControlLayer*>(panel), IPanelSelectChallenge::kTag);
  }
  // The return data is used once. Clearing it keeps a later reply from selecting the old campaign
  // and mission again.
  prev_.mode = kNoBattleMode;
  prev_.reopen = false;
  prev_.campaign = 0;
  prev_.mission = 0;
  if (auto* bottom = PanelAs<IPanelBottomMenu>(IPanelBottomMenu::kTag)) {
    bottom->SetBattleBtnState(true);
    bottom->SetEtcMenuVisible(false);
  }
}

void CBaseCampScene::RS_UserJointOperationRankingInfo(const _sUserJointOperationRankingInfo& ranking,
                                                      const _sSeasonJointOperationServerInfo& season,
                                                      long long endTime) {
  CUserInfoMgr& user = User();
  user.SetUserJointOperationRankingInfo(ranking);
  user.SetUserJointOperationServerInfo(season);
  user.jointOperationSeasonEnd = endTime;
  // An open panel is updated in place. Without one, the flow goes on to LoadUserDataFromServer
  // once the ranking and season are stored.
  if (auto* panel = PanelAs<IPanelJointOperation>(IPanelJointOperation::kTag)) {
    panel->Update();
  } else {
    LoadUserDataFromServer();
  }
}
