/*
 * Server replies are turned here into changes of the shared user state and then shown in whichever
 * panels are open. The balances in a reply are new totals, so they overwrite the old ones, and a
 * handler that has to show a gain compares with the old balance first. Panels are looked up by tag
 * when the reply arrives and may have closed since the request, so calls to them sit behind a null
 * check. Then closes a handler with its refresh or notify flags, in a few cases before the last
 * panel calls.
 */
#include <algorithm>
#include <iterator>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/BuildingRecords.h"
#include "data/tables/ShopRecords.h"
#include "platform/RuntimeBridge.h"
#include "session/PanelContracts.h"
#include "state/TutorialHook.h"
#include "state/UnitExpTable.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"

// The supply depot, museum, research, training and recruit replies.

using namespace base_camp_replies;

namespace {

// RS_MuseumReward both writes this state for a unit and counts how many units have it.
constexpr uint8_t kMuseumRewarded = 3;
constexpr unsigned kMuseumAchievementLimit = 10;  // rewards that still count for achievement 15
constexpr int64_t kTutorialRecruitWaitSeconds = 3600;
constexpr uint8_t kTutorialRecruitSlot = 3;
// Recruit payments: normal-recruit points, gold, special tickets, the event shop's gold.
constexpr uint8_t kRecruitByPoints = 0, kRecruitByGold = 1, kRecruitByTickets = 2,
                  kRecruitInEventShop = 4;
// VP conversion kinds that are not unit upgrade resources.
constexpr uint8_t kVpToResource = 4, kVpToCredit = 5, kVpToUnits = 6;

const CDataFileLoader& Loader() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// Progress within the unit's level in percent, plus 100 per level above `fromLevel`.
unsigned LevelProgress(const _sDBUnitInfo& unit, uint8_t fromLevel) {
  // The clamp keeps the table lookups within levels 1 to kUnitLevelMax even when the stored level
  // lies outside them. At the maximum there is no next level to measure against, so the percentage
  // stays 0.
  const int level = std::clamp<int>(unit.Level, 1, kUnitLevelMax);
  unsigned percent = 0;
  if (level < kUnitLevelMax) {
    const uint32_t base = UNIT_EXP_TABLE[level];
    const uint32_t span = UNIT_EXP_TABLE[level + 1] - base;
    // Experience below the level's base counts as 0 and experience beyond the next level's base
    // counts as the full span, so the percentage stays between 0 and 100.
    const uint32_t into = unit.Experience > base ? std::min(unit.Experience - base, span) : 0;
    // The product is taken in 64 bits because 100 times the experience can exceed 32 bits. The
    // division needs a table that rises strictly from level to level.
    percent = static_cast<unsigned>(uint64_t{into} * 100 / span);
  }
  // A unit at level 5 and 40 percent, measured from level 3, gives 240. A unit below fromLevel
  // adds nothing for levels.
  return percent + 100u * static_cast<unsigned>(std::max(0, unit.Level - fromLevel));
}

}  // namespace

// ---- Supply depot.

void CBaseCampScene::RS_SupplyDepotGetSupplies(
    unsigned int credit, const protocol::OrderedMap<unsigned short, _sUpgradeResourceInfo>& supplies,
    long long nextCollectionTime) {
  if (auto* panel = PanelAs<IPanelSupplyDepotReceive>(IPanelSupplyDepotReceive::kTag)) {
    panel->GetSupplies(credit, supplies, nextCollectionTime);
  } else {
    // The panel, which shows what came, stores it; closed meanwhile, the scene does.
    CUserInfoMgr& user = User();
    user.SetCredit(credit);
    for (const auto& [kind, supply] : supplies) {
      StoreResource("RS_SupplyDepotGetSupplies", supply);
    }
    user.detail.Clocks[_sUserDetailInfo::kSupplyCollection] = nextCollectionTime;
  }
  // The crates are counted from the kSupplyCollection clock, so this has to come after the new
  // collection time is stored. Called earlier, it would still count by the old time.
  UpdateSupplyDepotImg();
  Then(kRefresh);
}

// Category 1 is addressed by Kind and Index together. Other categories use Index alone, where 0
// and 1 pick a balance and anything higher is logged and dropped. Amount is the new total, not an
// increment.
void CBaseCampScene::StoreResource(const char* reply, const _sUpgradeResourceInfo& resource) {
  CUserInfoMgr& user = User();
  if (resource.Category == 1) {
    user.SetUnitUpgradeResource(resource.Kind, resource.Index, resource.Amount);
  } else if (resource.Index <= 1) {
    Amount(user, resource.Index == 0 ? _sUserResourceInfo::kConstructionMaterial
                                     : _sUserResourceInfo::kEngineers) = resource.Amount;
  } else {
    LogOutOfRange(reply, resource.Index);
  }
}

void CBaseCampScene::RS_SupplyDepotUseVP(unsigned char kind, unsigned char index,
                                         unsigned int vp, unsigned int gold,
                                         unsigned int total, unsigned int gained) {
  // The veteran points and gold are stored before kind is looked at, so they are right even when
  // the kind or index turns out to be unknown. total is the new balance of what was bought, while
  // gained is only passed on to the panel.
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kVeteranPoints) = vp;
  Amount(user, _sUserResourceInfo::kGold) = gold;
  switch (kind) {
    case kVpToResource:
      if (index < std::size(user.resource.Amounts)) {
        user.resource.Amounts[index] = total;
      } else {
        LogOutOfRange("RS_SupplyDepotUseVP", index);
      }
      break;
    case kVpToCredit:
      user.SetCredit(total);
      break;
    case kVpToUnits:
      // The count is stored in 16 bits, so a larger total is held at 65535. Without the limit
      // 65536 would wrap to 0.
      user.basic.Profile.UnitCount = static_cast<uint16_t>(std::min(total, 0xFFFFu));
      break;
    default: {
      // Kinds 0 to 3 grant the unit upgrade resource of that kind whose grade the reward
      // slot of the depot's conversion names (reward kind + 1).
      const _sSupplyDepotData* depot = Loader().GetBuildingSupplyDepotData();
      // The table may be missing and both indexes come from the reply, so all three are checked
      // before the lookup. A failed check gives a grant of 0 and ends in the same log entry as an
      // empty output slot.
      const bool known = depot && kind < 4 && index < std::size(depot->vpConversions[0].outputs);
      const uint16_t grant = known ? depot->vpConversions[kind].outputs[index].grant : 0;
      // Grants count from 1, so a grant of 3 sets grade 2. A grant of 0 has to stop here, because
      // subtracting 1 from it would wrap to grade 255.
      if (grant == 0) {
        // Kind and index share one logged number: kind 2 with index 5 is logged as 205.
        LogOutOfRange("RS_SupplyDepotUseVP", kind * 100u + index);
        break;
      }
      user.SetUnitUpgradeResource(kind, static_cast<unsigned char>(grant - 1), total);
      break;
    }
  }
  // The panel is told of the reply even when the switch logged and stored no total.
  if (auto* panel = PanelAs<IPanelSupplyDepotConvert>(IPanelSupplyDepotConvert::kTag)) {
    panel->UsedVPComplete(kind, index, vp, gold, total, gained);
  }
  Then(kRefresh | kNotify);
}

// ---- Museum.

void CBaseCampScene::RS_MuseumReward(unsigned short unitSpec, unsigned int gold) {
  CUserInfoMgr& user = User();
  if (unitSpec >= CUserInfoMgr::kMuseumPositions) LogOutOfRange("RS_MuseumReward", unitSpec);
  user.SetMuseumUnitState(unitSpec, kMuseumRewarded);
  uint32_t& held = Amount(user, _sUserResourceInfo::kGold);
  // held refers to the stored gold itself, so the gain must be taken before the assignment. With
  // 1200 held and 1500 in the reply the popup shows 300; a reply below the held amount shows 0
  // instead of wrapping.
  const uint32_t gained = gold > held ? gold - held : 0;
  held = gold;
  Then(kRefresh);
  // Counting after SetMuseumUnitState includes the reward just given, so the tenth still reports
  // to the achievement and the eleventh does not.
  const auto rewarded = std::count(std::begin(user.museum.States), std::end(user.museum.States),
                                   kMuseumRewarded);
  if (rewarded <= kMuseumAchievementLimit) {
    singleton<CRuntimeBridge>::InstancePtr()->GoogleAchievements(15, 1, true);
  }
  if (auto* panel = PanelAs<IPanelMuseum>(IPanelMuseum::kTag)) panel->OnRecievedReward();
  if (auto* popup = OpenAs<IPanelPopupUnitUpgrade>(IPanelPopupUnitUpgrade::kRegistryTag)) {
    popup->OpenPopup_MuseumReward(gained, 0, nullptr);
  }
  Then(kNotify);
}

// ---- Research.

void CBaseCampScene::RS_ResearchUnit(unsigned int researchMaterial, unsigned int credit,
                                     const _sDBUnitInfo& unit) {
  // The balances and the card are stored before the top menu and the research panel are called, so
  // what they read from the user is already new.
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kResearchMaterial) = researchMaterial;
  user.SetCredit(credit);
  user.AddUnitCard(&unit);
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->UpdateInfo();
  if (auto* panel = PanelAs<IPanelResearchUnit>(IPanelResearchUnit::kTag)) {
    panel->OnResearchSuccess(unit);
  }
  Then(kRefresh, GradeSound(unit));
}

// A retry changes gold alone, not research material or credit. The remaining retries are not kept
// in the user state here; they go straight to the panel.
void CBaseCampScene::RS_ResearchReTry(unsigned int gold, unsigned char retriesLeft,
                                      const _sDBUnitInfo& unit) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kGold) = gold;
  user.AddUnitCard(&unit);
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->UpdateInfo();
  if (auto* panel = PanelAs<IPanelResearchUnit>(IPanelResearchUnit::kTag)) {
    panel->OnReTrySuccess(unit, retriesLeft);
  }
  Then(kRefresh);
}

// No card is added here, since the research or retry reply has already stored it.
void CBaseCampScene::RS_ResearchConfirm() {
  if (auto* panel = PanelAs<IPanelResearchUnit>(IPanelResearchUnit::kTag)) panel->OnConfirm();
  Then(kNotify);
}

// ---- Training.

void CBaseCampScene::RefreshTrainingMissions() {
  // PanelAs confirms that the child with this tag exists and is the training list. update belongs
  // to the node and not to the interface, so the call goes through the child.
  if (PanelAs<IPanelTrainingMission>(IPanelTrainingMission::kTag)) {
    getChildByTag(IPanelTrainingMission::kTag)->update(0);
  }
}

// Neither the cancel nor the complete reply names a slot, so the slot comes from the selection in
// the training list; with that list closed nothing is cleared. Callers run this before
// RefreshTrainingMissions so that the redraw finds the slot empty. The reply argument only labels
// the log entry.
void CBaseCampScene::ClearSelectedTraining(const char* reply) {
  auto* list = PanelAs<IPanelTrainingMission>(IPanelTrainingMission::kTag);
  if (list == nullptr) return;
  const uint8_t slot = list->GetSelectedSlot();
  if (slot >= CUserInfoMgr::kTrainingSlots) {
    LogOutOfRange(reply, slot);
    return;
  }
  const _sTrainingInfo empty;
  User().SetTrainingMission(slot, &empty);
}

// The reply brings only the end time. The slot and the rest of the training are read from the
// deploy panel, so both have to be taken before that panel is closed.
void CBaseCampScene::RS_TrainingStart(long long endTime) {
  if (auto* deploy = PanelAs<ITrainingUnitDeploy>(ITrainingUnitDeploy::kTag)) {
    _sTrainingInfo training = deploy->GetTraining();
    training.EndTime = endTime;
    const uint8_t slot = deploy->GetSlot();
    if (slot < CUserInfoMgr::kTrainingSlots) {
      User().SetTrainingMission(slot, &training);
    } else {
      LogOutOfRange("RS_TrainingStart", slot);
    }
    // The back action lives on the control layer, hence the cast. It comes last because deploy may
    // no longer be usable once the panel has closed.
    if (auto* layer = dynamic_cast<CControlLayer*>(getChildByTag(ITrainingUnitDeploy::kTag))) {
      layer->keyBackClicked();
    }
  }
  RefreshTrainingMissions();
  Then(kNotify, 27);
}

void CBaseCampScene::RS_TrainingCancel() {
  ClearSelectedTraining("RS_TrainingCancel");
  RefreshTrainingMissions();
  Then(kRefresh, 0, {ITrainingUnitDeploy::kTag});
}

void CBaseCampScene::RS_TrainingComplete(unsigned char grade, unsigned int credit,
                                         const std::vector<const _sDBUnitInfo*>& units) {
  CUserInfoMgr& user = User();
  std::vector<uint64_t> ids;
  std::vector<unsigned> before, after;
  // Progress is measured against the cards still held, so this loop must run before UpdateUnitCard
  // at the end. The other way round, old and new would be equal and the popup would show no
  // growth.
  for (const _sDBUnitInfo* unit : units) {
    const _sDBUnitInfo* old = user.GetUnitDBInfoByID(unit->UnitDBID);
    ids.push_back(unit->UnitDBID);
    // Both values count from the old level: a unit going from level 4 at 80 percent to level 5 at
    // 30 percent gives 80 and 130. A unit without a held card gives 0 and 0, which keeps the three
    // lists the same length.
    before.push_back(old ? LevelProgress(*old, old->Level) : 0);
    after.push_back(old ? LevelProgress(*unit, old->Level) : 0);
  }
  const uint32_t oldCredit = Amount(user, _sUserResourceInfo::kCredit);
  user.SetCredit(credit);
  ClearSelectedTraining("RS_TrainingComplete");
  RefreshTrainingMissions();
  if (auto* popup = OpenAs<IPanelPopupTrainingCenter>(IPanelPopupTrainingCenter::kTag)) {
    popup->OpenPopupReward(ids, before, after, credit > oldCredit ? credit - oldCredit : 0, grade);
  }
  for (const _sDBUnitInfo* unit : units) user.UpdateUnitCard(unit);
  Then(kRefresh, grade == 0 ? 14 : grade == 1 ? 13 : 12);
}

// ---- Recruit.

void CBaseCampScene::RS_UpdateRecruitList(unsigned int seed, unsigned char boardVipLevel,
                                          long long nextFreeRefresh, unsigned int gold) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kGold) = gold;
  user.detail.RecruitBoardSeed = seed;
  user.detail.Counters[_sUserDetailInfo::kRecruitBoardVipLevel] = boardVipLevel;
  user.detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] = nextFreeRefresh;
  removeChildByTag(kShopPopupTag);
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) {
    // When the open shop is not refreshing by itself, the new list uses up one of the VIP level's
    // renewals. The count stops at the limit: with 3 allowed, a count of 3 stays 3.
    if (!shop->IsRefreshing()) {
      const _sVIPBenefits* row = Loader().GetVIPBenefitData(user.vip.VipLevel);
      if (row && user.vip.RecruitBoardRefreshes < row->recruitRenewals) {
        ++user.vip.RecruitBoardRefreshes;
      }
    }
    // The seed and gold were stored above, so the shop builds its list from the new values.
    shop->SetRecruitList();
  }
  Then(kRefresh);
}

void CBaseCampScene::RS_RecruitUnit(
    unsigned char kind, unsigned int balance, unsigned int bonusPoints, unsigned char resultSlot,
    const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) {
  CUserInfoMgr& user = User();
  // Read once, so that the clock here and the result slot further down follow the same answer.
  const bool tutorial = TutorialHook::IsRunning();
  if (tutorial) {
    user.detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] =
        session_->ServerNow() + kTutorialRecruitWaitSeconds;
  }
  // kind tells which balance the reply's single figure replaces. An unknown kind is logged and
  // changes none of them, but the bonus points and the units are still stored.
  switch (kind) {
    case kRecruitByPoints:
      Amount(user, _sUserResourceInfo::kRecruitPoints) = balance;
      break;
    case kRecruitByGold:
    case kRecruitInEventShop:
      Amount(user, _sUserResourceInfo::kGold) = balance;
      break;
    case kRecruitByTickets:
      user.inventory.SpecialRecruitTickets = balance;
      break;
    default:
      LogOutOfRange("RS_RecruitUnit", kind);
      break;
  }
  Amount(user, _sUserResourceInfo::kBonusPoints) = bonusPoints;
  // The shop adds the cards as well; adding here keeps them when it was closed meanwhile.
  std::vector<uint16_t> art;
  for (const auto& [id, unit] : units) {
    user.AddUnitCard(&unit);
    art.push_back(unit.SpecID);
  }
  Then(kRefresh, 0, {kShopPopupTag});
  const int tag = kind == kRecruitInEventShop ? IPanelShop::kEventShopTag : IPanelShop::kTag;
  auto* shop = PanelAs<IPanelShop>(tag);
  // The event shop takes only the units. The result slot, bonus points and ticket button are set
  // on the regular shop alone.
  if (shop && kind == kRecruitInEventShop) {
    shop->SetRecruitUnitList(units);
  } else if (shop) {
    // During the tutorial the fixed slot replaces the one from the reply.
    shop->SetRecruitResultSlot(tutorial ? kTutorialRecruitSlot : resultSlot);
    shop->SetRecruitUnitList(units);
    shop->SetBonusPoint();
    shop->UpdateRecruitButtonForTicket();
  }
  // With the shop closed the cast of a null pointer gives null, so the art is still loaded but
  // without a handler.
  LoadUnitArt(art, dynamic_cast<ICallBackHandler*>(shop));
}
