/*
 * Runs the shop from loading unit art to a finished purchase. Entering the panel requests the art,
 * and the update-complete callback then builds the slots and starts the countdown. Tapping a slot
 * stores it in chosen_ and opens a dialog, whose OK answer leads through CheckPurchasableItem to a
 * server request. SetPurchasedUnit parks a result until the next update-complete callback, while
 * PurchaseComplete stores the balance, marks the slot sold out and shows what was bought. The
 * flags choicePending_ and purchasePending_ tie these steps together.
 */
#include "panels/clan/PanelClanShop.h"

#include <algorithm>
#include <vector>

#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "battle/RandomGenerator.h"
#include "data/CallBackHandler.h"
#include "data/DataFileMgr.h"
#include "data/DataType.h"
#include "data/Singleton.h"
#include "data/tables/ClanRecords.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/ClanRoads.h"
#include "panels/clan/PanelPopupClanShop.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/PanelRegistry.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/ClanShopMenuItem.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr uint8_t kMaxShopLevel = 10;
constexpr int kJoinedTodayTitle = 12061, kJoinedTodayText = 12062;  // system
constexpr int kCheckTitle = 11718;                                    // UI
constexpr int kNotChosenText = 12048, kShortText = 12046, kFullText = 12047;  // system
// Goods kinds as the item table stores them. Their order matters: CheckUnitUpdate takes every kind
// below kUnitResource as one that carries a unit.
constexpr uint8_t kUnitCard = 0, kDraftCard = 1, kUnitResource = 2, kConstruct = 3;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
int64_t Now() { return singleton<CServerClock>::InstancePtr()->Now(); }
const CDataDeposit& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit(); }

const _sClanItemPackageData* ItemAt(uint16_t position) {
  return static_cast<const _sClanItemPackageData*>(Data().GetDataByLoc(position, eDataType_ClanShopPackage));
}
// Goods are found in two steps, from the package to its item row; a null package gives null goods,
// so callers need one test for both.
const _sClanItemData* GoodsOf(const _sClanItemPackageData* item) {
  return item ? static_cast<const _sClanItemData*>(Data().GetDataByLoc(item->itemPosition, eDataType_ClanShopItem)) : nullptr;
}

// The holding a price kind is paid from; kinds past credit have none.
bool Holding(uint16_t currency, uint32_t& holding) {
  CUserInfoMgr& user = User();
  const _sClanMemberInfo* me = OwnClanMember();
  switch (currency) {
    case 0: holding = me ? me->ClanPoints : 0; return true;
    case 1: holding = user.resource.Amounts[_sUserResourceInfo::kGold]; return true;
    case 2: holding = user.resource.Amounts[_sUserResourceInfo::kCredit]; return true;
    default: return false;
  }
}

// The balance replaces the holding and is not subtracted from it: with 500 gold held and a balance
// of 380, 380 is stored.
void StoreBalance(uint16_t currency, uint32_t balance) {
  CUserInfoMgr& user = User();
  switch (currency) {
    case 0: user.SetMyClanPoint(balance); break;
    case 1: user.resource.Amounts[_sUserResourceInfo::kGold] = balance; break;
    case 2: user.SetCredit(balance); break;
    default: break;
  }
}

// Whether the player can take one more of the goods.
bool HasRoomFor(const _sClanItemData& goods) {
  const CUserInfoMgr& user = User();
  switch (goods.kind) {
    case kUnitCard:
    // Both card kinds take up a unit slot: with 50 slots, 49 cards leave room and 50 do not.
    case kDraftCard: return user.GetUnitCardCount() < user.GetNumofUnitSlot();
    case kUnitResource: {
      const auto& counts = user.unitUpgradeResource.Counts;
      // Both indexes come from the goods record, so they are checked against the array before it
      // is read; goods outside it count as having no room.
      if (goods.resourceKind >= std::size(counts) || goods.gradeOrIndex >= std::size(counts[0])) return false;
      return counts[goods.resourceKind][goods.gradeOrIndex] < CPanelClanShop::kResourceCapacity;
    }
    case kConstruct:
      return goods.gradeOrIndex < std::size(user.resource.Amounts) &&
             user.resource.Amounts[goods.gradeOrIndex] < CPanelClanShop::kResourceCapacity;
    default: return true;
  }
}

// "hh:mm", the hours not reduced to a day.
std::string ClockText(int64_t seconds) {
  // 93784 seconds give "26:03": 26 whole hours, then 184 left-over seconds cut down to 3 minutes.
  return rows::Printed("%02lld:%02lld", static_cast<long long>(seconds / 3600), static_cast<long long>(seconds % 3600 / 60));
}

}  // namespace

CPanelClanShop* CPanelClanShop::create(CSceneBase* scene) {
  auto* panel = new CPanelClanShop;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelClanShop::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  unitList_ = FindAs<CCScrollMenu>(this, {eContent, eUnitList});
  resourceList_ = FindAs<CCScrollMenu>(this, {eContent, eResourceList});
  UpdateClanPoint();
  return true;
}

void CPanelClanShop::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  CheckUnitUpdate();
}

void CPanelClanShop::keyBackClicked() { LeaveToClanMain(this); }

void CPanelClanShop::CheckUnitUpdate() {
  std::vector<uint16_t> units;
  const CDataDeposit& data = Data();
  // Positions in this table start at 1, so the last one equals the size. The counter is wider than
  // the 16-bit position, which lets the loop end even when the table holds 65535 entries.
  for (unsigned position = 1; position <= data.GetSize(eDataType_ClanShopItem); ++position) {
    const auto* goods = static_cast<const _sClanItemData*>(data.GetDataByLoc(static_cast<uint16_t>(position), eDataType_ClanShopItem));
    if (goods && goods->kind < kUnitResource) units.push_back(goods->unitSpecId);
  }
  art_.Request(units);
}

void CPanelClanShop::UpdateItemList() {
  const auto* shop = static_cast<const _sClanBuilding0Data*>(Data().GetData(0, eDataType_ClanBuilding0));
  if (shop == nullptr || unitList_ == nullptr || resourceList_ == nullptr) return;
  const unsigned level = ClanShopLevel();
  const _sClanMemberInfo* me = OwnClanMember();
  // The goods depend on this seed and on the order of the draws after it. Seeding right before the
  // slot loop makes each rebuild show the same goods for the same seed and levels.
  singleton<CRandomGenerator>::InstancePtr()->SetRandSeed(me ? me->ShopSeed : 0);
  unitList_->removeAllChildren();
  resourceList_->removeAllChildren();
  // The old rows have just been taken out of the lists. Without this reset Slot would still return
  // them for slots that are closed now.
  std::fill(std::begin(rows_), std::end(rows_), nullptr);
  // A level past the table opens nothing.
  const unsigned unitOpen = level <= kMaxShopLevel ? shop->unitSlots[level] : 0;
  const unsigned resourceOpen = level <= kMaxShopLevel ? shop->itemSlots[level] : 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const bool unit = slot < kUnitSlots;
    // Each row gets its slot number, 0 to 15 across both lists, as its node tag; UnitItemSelected
    // reads the choice back from it.
    CClanShopMenuItem* row =
        unit ? CClanShopMenuItem::create(eClanShopGoods_Unit, this, engine::menuSelector(&CPanelClanShop::UnitItemSelected))
             : CClanShopMenuItem::create(eClanShopGoods_Item, this, engine::menuSelector(&CPanelClanShop::ResourceItemSelected));
    if (row == nullptr) continue;
    (unit ? unitList_ : resourceList_)->addChild(row, 0, slot);
    // Resource slots are counted from 1 here: slot 8 gives 1 and slot 10 gives 3, so a
    // resourceOpen of 3 opens slots 8, 9 and 10, and 0 opens none.
    const bool open = unit ? unsigned(slot) < unitOpen : unsigned(slot - (kUnitSlots - 1)) <= resourceOpen;
    if (!open) {
      row->SetStatus(false);
      continue;
    }
    // A sold-out slot still gets its UpdateSlotInfo call. Skipping it would leave its draw out and
    // shift the goods of the slots after it.
    if (me && me->ShopPurchased[slot]) row->SetSoldOut();
    row->UpdateSlotInfo();
    rows_[slot] = row;
  }
}

void CPanelClanShop::UpdateClanPoint() {
  const _sClanMemberInfo* me = OwnClanMember();
  SetLabelAt(this, {eInfo, ePoints}, std::to_string(me ? me->ClanPoints : 0));
}

int64_t CPanelClanShop::RemainingSeconds() const {
  const _sClanMemberInfo* me = OwnClanMember();
  // Clamped at 0, so a refresh time already past, or no member record, reads as "00:00" and counts
  // as due.
  return std::max<int64_t>(0, (me ? me->ShopRefreshTime : 0) - Now());
}

void CPanelClanShop::InitRemainTime() {
  const int64_t remaining = RemainingSeconds();
  SetLabelAt(this, {eInfo, eRemainTime}, ClockText(remaining));
  // The list can be rebuilt many times while the panel is open; unscheduling first keeps this to a
  // single one-second timer.
  unschedule(&CPanelClanShop::RefreshRemainTime);
  schedule(&CPanelClanShop::RefreshRemainTime, 1.0f);
}

void CPanelClanShop::RefreshRemainTime(float) {
  const int64_t remaining = RemainingSeconds();
  SetLabelAt(this, {eInfo, eRemainTime}, ClockText(remaining));
  if (remaining > 0) return;
  // The goods are due to change, so an open purchase dialog loses its choice. Answering OK after
  // this brings the not-chosen message instead of a request.
  choicePending_ = false;
  const _sClanMemberInfo* me = OwnClanMember();
  // Asked once when due, then again only after a growing delay while the reply keeps it past.
  if (refresh_.ShouldAsk(me ? me->ShopRefreshTime : 0, Now())) SendGameRequest(&C2GS::Proxy::RQ_MyClanInfo);
}

// Serves both lists, as ResourceItemSelected forwards to it.
void CPanelClanShop::UnitItemSelected(engine::Ref* sender) {
  auto* row = dynamic_cast<CClanShopMenuItem*>(sender);
  if (row == nullptr) return;
  const int64_t end = User().clanMain.AttendanceReferenceTime;
  const _sClanMemberInfo* me = OwnClanMember();
  // The attendance day known here is over, or there is no member record, so the clan is asked for
  // anew and this tap opens no dialog.
  if (Now() > end || me == nullptr) {
    SendGameRequest(&C2GS::Proxy::RQ_MyClanInfo);
    return;
  }
  // Measured back from the end of the attendance day, not from now. A member who joined exactly
  // kAttendanceDaySeconds before that end may buy; one who joined a second later gets the notice.
  if (end - me->JoinTime < kAttendanceDaySeconds) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, SystemText(kJoinedTodayTitle),
              SystemText(kJoinedTodayText), nullptr, 0, nullptr);
    return;
  }
  const ClanShopGoods& goods = row->GetGoods();
  CSceneBase* scene = GetSceneBase();
  if (!goods.shown || scene == nullptr) return;
  CPanelPopup_ClanShop* dialog = CPanelPopup_ClanShop::create(scene);
  if (dialog == nullptr) return;
  choicePending_ = true;
  chosen_ = static_cast<uint8_t>(row->getTag());
  const bool unit = chosen_ < kUnitSlots;
  dialog->OpenPopupPurchase(goods.packagePosition, unit ? 0 : goods.quantity, CPanelPopup_ClanShop::eStylePurchase,
                            kPurchaseId, this);
  scene->addChild(dialog);
}

void CPanelClanShop::ShowCheckFailure(int systemText) {
  CSceneBase* scene = GetSceneBase();
  if (CPanelPopup_ClanShop* popup = scene ? CPanelPopup_ClanShop::create(scene) : nullptr) {
    popup->OpenPopupPanel(CPanelPopup_ClanShop::eStyleMessage, UiText(kCheckTitle), SystemText(systemText), 0, nullptr);
    scene->addChild(popup);
  }
}

// The tests run from the slot to the player: goods that cannot be found fail silently, then come
// the lost choice, the price and the room, each with its own message. A holding equal to the price
// is enough.
bool CPanelClanShop::CheckPurchasableItem() {
  CClanShopMenuItem* row = Slot(chosen_);
  const _sClanItemPackageData* item = row ? ItemAt(row->GetGoods().packagePosition) : nullptr;
  const _sClanItemData* goods = GoodsOf(item);
  if (goods == nullptr) return false;
  if (!choicePending_) {
    ShowCheckFailure(kNotChosenText);
    return false;
  }
  uint32_t holding = 0;
  if (Holding(item->currency, holding) && holding < item->price) {
    ShowCheckFailure(kShortText);
    return false;
  }
  if (!HasRoomFor(*goods)) {
    ShowCheckFailure(kFullText);
    return false;
  }
  return true;
}

void CPanelClanShop::SendPurchase() {
  if (!CheckPurchasableItem()) return;
  // The check above has already proved that Slot(chosen_) holds a row.
  const uint16_t item = Slot(chosen_)->GetGoods().packagePosition;
  if (chosen_ < kUnitSlots) {
    SendGameRequest(&C2GS::Proxy::RQ_ClanShopPurchaseUnit, chosen_, item);
  } else {
    SendGameRequest(&C2GS::Proxy::RQ_ClanShopPurchaseResource, chosen_, item);
  }
}

void CPanelClanShop::CallbackMethod(unsigned long id, void* data) {
  // A callback without data gives 0.
  const int result = data ? *static_cast<int*>(data) : 0;
  if (id == CB_UPDATE_COMPLETE) {
    // The same callback id serves the list and a purchase; purchasePending_, set by
    // SetPurchasedUnit, tells which one is meant.
    if (!purchasePending_) {
      UpdateItemList();
      InitRemainTime();
      return;
    }
    PurchaseComplete(chosen_, balance_);
    if (auto* camp = dynamic_cast<CBaseCampScene*>(GetSceneBase())) camp->RefreshUserInfoView();
  } else if (id == kPurchaseId) {
    if (result == CPanelPopup_ClanShop::eAnswerOk) {
      SendPurchase();
    } else {
      choicePending_ = false;
    }
  } else if (id == CPanelPopup_ClanShop::kContentsId) {
    CClanShopMenuItem* row = Slot(chosen_);
    CSceneBase* scene = GetSceneBase();
    CPanelPopup_ClanShop* contents = row && scene ? CPanelPopup_ClanShop::create(scene) : nullptr;
    if (contents == nullptr) return;
    contents->OpenPopupContentsInfo(row->GetGoods().packagePosition, 0, nullptr);
    scene->addChild(contents, 0, CPanelPopup_ClanShop::kContentsTag);
  }
}

// Just records the result. The slot and balances on screen change when the update-complete
// callback passes these values to PurchaseComplete.
void CPanelClanShop::SetPurchasedUnit(uint8_t slot, uint32_t paidBalance, uint64_t unitDBID) {
  chosen_ = slot;
  balance_ = paidBalance;
  unitDBID_ = unitDBID;
  purchasePending_ = true;
}

void CPanelClanShop::PurchaseComplete(uint8_t slot, uint32_t paidBalance) {
  // Cleared before any early return, so the next update-complete callback rebuilds the list
  // instead of completing this purchase again.
  purchasePending_ = false;
  CClanShopMenuItem* row = Slot(slot);
  if (row == nullptr) {
    engine::platformLog(engine::LogPriority::Warn, "ClanShop", "a purchase of slot " + std::to_string(slot) + " that is not open");
    return;
  }
  const _sClanItemPackageData* item = ItemAt(row->GetGoods().packagePosition);
  if (item) StoreBalance(item->currency, paidBalance);
  UpdateClanPoint();
  row->SetSoldOut();
  // Also recorded in the user state, because UpdateItemList builds new rows and would otherwise
  // show the slot for sale again.
  User().SetMyClanPurchaseSlot(slot, true);
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  if (slot < kUnitSlots) {
    if (unitDBID_ == 0) return;
    auto* recruit = CPanelRegistry::Instance().CreateAs<IPanelRecruitUnitPopup>(kRecruitUnitPopupTag, scene);
    if (recruit == nullptr) return;
    const uint64_t bought[1] = {unitDBID_};
    recruit->Present(bought, this);
    // The interface is cast across to the panel base because addChild needs a node.
    scene->addChild(dynamic_cast<CPanelBase*>(recruit), 0, kRecruitUnitPopupTag);
    return;
  }
  choicePending_ = false;
  if (CPanelPopup_ClanShop* result = CPanelPopup_ClanShop::create(scene)) {
    result->OpenPopupPurchase(row->GetGoods().packagePosition, row->GetGoods().quantity, CPanelPopup_ClanShop::eStyleResult, 0,
                              nullptr);
    scene->addChild(result);
  }
}
