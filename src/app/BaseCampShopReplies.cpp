// The shop family of the base camp's replies: purchases of items, points and unit slots, the
// store's purchases, bonus gold, the VIP counters, the growth fund and the recruit board.
#include <algorithm>
#include <memory>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplies.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "state/TutorialHook.h"
#include "session/PanelContracts.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/PanelBase.h"

using namespace base_camp_replies;

namespace {

constexpr const char* kLogTag = "CBaseCampScene";
// Added to ServerNow(), so it has to stay in seconds.
constexpr int64_t kTutorialRecruitWaitSeconds = 3600;
constexpr uint8_t kTutorialRecruitSlot = 3;
// Recruit payments: normal-recruit points, gold, special tickets, the event shop's gold.
constexpr uint8_t kRecruitByPoints = 0, kRecruitByGold = 1, kRecruitByTickets = 2,
                  kRecruitInEventShop = 4;

const CDataFileLoader& Loader() {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
}

// Replies that carry balances or counters mostly overwrite the CUserInfoMgr fields with the
// server's values, then tell the panels that are open. A closed panel only skips its own step; the
// stored data stays. Then() closes many of the handlers with the follow-up flags they need.
class CBaseCampShopReplies final : public IBaseCampShopReplies, private CBaseCampReplyFamily {
 public:
  using CBaseCampReplyFamily::CBaseCampReplyFamily;

  void RS_PurchaseTP(unsigned int gold, unsigned short points, long long clock,
                     unsigned char count) override;
  void RS_PurchaseCP(unsigned int gold, unsigned short points, long long clock,
                     unsigned char count) override;
  void RS_PurchaseUnitSlot(unsigned int gold, unsigned char slots) override;
  void RS_GrowthFundPurchase(unsigned int gold) override;
  void RS_GrowthFundRewardItem(unsigned char step) override;
  void RS_PurchaseItemError(int code) override;
  void RS_IABPurchaseItemError(int code) override;
  void RS_CheckIABStatus() override;
  void RS_CheckIABStatusError(int code) override;
  void RS_GetBonusGold(unsigned int gold) override;
  void RS_GetBonusGoldError(int code) override;
  void RS_CheckVipSystemInfo(unsigned char refreshes, unsigned char tacticPoints,
                             unsigned char commandPoints, long long resetTime) override;
  void RS_PurchaseItem(unsigned short item, bool sentToPost, unsigned int balance,
                       unsigned int total, const _sUserVipSystemInfo& vip) override;
  void RS_IABPurchaseItem(unsigned short item, bool sentToPost, unsigned int balance,
                          unsigned int total, const _sUserVipSystemInfo& vip) override;
  void RS_UpdateRecruitList(unsigned int seed, unsigned char boardVipLevel,
                            long long nextFreeRefresh, unsigned int gold) override;
  void RS_RecruitUnit(unsigned char kind, unsigned int balance, unsigned int bonusPoints,
                      unsigned char resultSlot,
                      const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) override;

 private:
  // The rest of a tactic- or command-point purchase.
  void PointsPurchased(unsigned int gold, uint8_t& purchases, uint8_t count, int64_t& recoveryClock,
                       int64_t clock);
};

}  // namespace

// The vip counter and the recovery clock go to PointsPurchased by reference, so the shared part
// writes straight into the user's record. RS_PurchaseCP is the same with the command-point fields.
void CBaseCampShopReplies::RS_PurchaseTP(unsigned int gold, unsigned short points, long long clock,
                                         unsigned char count) {
  CUserInfoMgr& user = User();
  user.SetTacticPoint(points);
  PointsPurchased(gold, user.vip.TacticPointPurchases, count,
                  user.detail.Clocks[_sUserDetailInfo::kTacticPointRecovery], clock);
}

void CBaseCampShopReplies::RS_PurchaseCP(unsigned int gold, unsigned short points, long long clock,
                                         unsigned char count) {
  CUserInfoMgr& user = User();
  user.SetCommandPoint(points);
  PointsPurchased(gold, user.vip.CommandPointPurchases, count,
                  user.detail.Clocks[_sUserDetailInfo::kCommandPointRecovery], clock);
}

// The server sends totals, not increments: with 2 purchases stored and a count of 3, the result is
// 3, not 5. Handling the same values twice therefore changes nothing.
void CBaseCampShopReplies::PointsPurchased(unsigned int gold, uint8_t& purchases, uint8_t count,
                                           int64_t& recoveryClock, int64_t clock) {
  Amount(User(), _sUserResourceInfo::kGold) = gold;
  purchases = count;
  recoveryClock = clock;
  Then(kRefresh);
}

void CBaseCampShopReplies::RS_PurchaseUnitSlot(unsigned int gold, unsigned char slots) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kGold) = gold;
  // Stored before the panel is told, so whatever it reads from the user already holds the new
  // count.
  user.vip.UnitSlotPurchases = slots;
  if (auto* panel = PanelAs<IPanelUnitList>(IPanelUnitList::kTag)) panel->RS_PurchaseUnitSlot();
  Then(kRefresh);
}

void CBaseCampShopReplies::RS_GrowthFundPurchase(unsigned int gold) {
  // The gold is written whether or not the fund's panel is open; only the completion call depends
  // on it.
  Amount(User(), _sUserResourceInfo::kGold) = gold;
  if (auto* panel = PanelAs<IPanelGrowthFund>(IPanelGrowthFund::kTag)) panel->PurchaseComplete();
}

// The two panels are looked up independently, so the right menu is updated even when the fund's
// panel has been closed.
void CBaseCampShopReplies::RS_GrowthFundRewardItem(unsigned char step) {
  if (auto* panel = PanelAs<IPanelGrowthFund>(IPanelGrowthFund::kTag)) panel->RewardComplete(step);
  if (auto* right = PanelAs<IPanelRightMenu>(IPanelRightMenu::kTag)) right->UpdateGrowthFund();
  Then(kNotify);
}

void CBaseCampShopReplies::RS_PurchaseItemError(int code) {
  ForShops([code](IPanelShop& shop) { shop.PurchaseItemError(code); });
}

void CBaseCampShopReplies::RS_IABPurchaseItemError(int code) {
  engine::platformLog(engine::LogPriority::Info, kLogTag,
                      "CBaseCampScene::RS_IABPurchaseItemError");
  // The keeper hears of the refusal first, then the shops get the same code through the common
  // error path. Without a keeper only the shops are told.
  if (IPurchaseKeeper* keeper = singleton<CRuntimeBridge>::InstancePtr()->GetPurchaseKeeper()) {
    keeper->Refused(code);
  }
  RS_PurchaseItemError(code);
}

void CBaseCampShopReplies::RS_CheckIABStatus() {
  ForShops([](IPanelShop& shop) { shop.CallIABModule(); });
}

void CBaseCampShopReplies::RS_CheckIABStatusError(int code) {
  ForShops([code](IPanelShop& shop) { shop.CheckIABStatusError(code); });
}

// The amount goes only to an open shop; this handler writes nothing to the user's resources
// itself.
void CBaseCampShopReplies::RS_GetBonusGold(unsigned int gold) {
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) shop->GetBonusGold(gold);
  Then(kRefresh);
}

void CBaseCampShopReplies::RS_GetBonusGoldError(int code) {
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) shop->GetBonusGoldError(code);
}

void CBaseCampShopReplies::RS_CheckVipSystemInfo(unsigned char refreshes,
                                                 unsigned char tacticPoints,
                                                 unsigned char commandPoints, long long resetTime) {
  // The counters are in place before the shop updates its recruit button, so a button that depends
  // on them sees the new values.
  _sUserVipSystemInfo& vip = User().vip;
  vip.RecruitBoardRefreshes = refreshes;
  vip.TacticPointPurchases = tacticPoints;
  vip.CommandPointPurchases = commandPoints;
  vip.CountersTime = resetTime;
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) shop->UpdateRecruitBtn();
}

void CBaseCampShopReplies::RS_PurchaseItem(unsigned short item, bool sentToPost,
                                           unsigned int balance, unsigned int newValue,
                                           const _sUserVipSystemInfo& vip) {
  CUserInfoMgr& user = User();
  // Must run before VipLevel is overwritten below: a rise from 3 to 4 is only visible while the
  // user still holds 3. An equal or lower level raises no notice.
  if (vip.VipLevel > user.vip.VipLevel) {
    user.vipLevelRaisedNotice = true;
    user.vipPackageNotice = true;
  }
  if (sentToPost) {
    // The flag is kept in the user's state as well, so the news of the post is not lost when the
    // top menu is closed.
    user.newPost = true;
    if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->NotifyPost(true);
  }
  // Only level, points and bonus gold time are copied. The purchase and refresh counters in the
  // user's record keep their values, while the shop below receives the whole structure.
  user.vip.VipLevel = vip.VipLevel;
  user.vip.VipPoints = vip.VipPoints;
  user.vip.BonusGoldTime = vip.BonusGoldTime;
  // The static_cast relies on the eDataType_ItemPackage key selecting records of exactly this
  // type; both must change together. An item without a package record gives null, which the steps
  // below tolerate.
  const auto* package = static_cast<const _sItemPackageData*>(
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit().GetData(
          item, eDataType_ItemPackage));
  // Packages limited in count (condition 1, or 3 and above: count and time) keep a record.
  const uint8_t condition = package ? package->purchaseCondition : 0;
  // Condition 2 is passed over, as is 0, which also stands in for a missing package. Conditions 1,
  // 3 and 4, for example, are recorded.
  if (condition == 1 || condition >= 3) user.AddMyItemPurchaseInfo(item);
  // A gold package of the gold page counts toward the first-purchase bonuses.
  const _sItemData* first = package && package->itemCount
      ? singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(package->itemIds[0])
      : nullptr;
  // Only the package's first item decides, and it is read only when itemCount is not zero. A
  // package with an item of kind 1 in second place does not count.
  if (package && package->shopTab == 0 && first && first->kind == 1) {
    ++user.detail.InAppPurchaseCount;
    // Stamped with server time, so a changed device clock has no influence on it.
    user.detail.TimeStamps[_sUserDetailInfo::kLastGoldPurchase] = Session().ServerNow();
  }
  // Byte 11 names the shop that sold it: 0 the shop, 1 the event shop.
  const bool eventShop = package && package->hidden == 1;
  // A missing package record leaves eventShop false, so the reply then goes to the ordinary shop.
  const int tag = eventShop ? IPanelShop::kEventShopTag : IPanelShop::kTag;
  if (auto* shop = PanelAs<IPanelShop>(tag)) {
    shop->PurchaseItemComplete(item, sentToPost, balance, newValue, vip);
  }
  Then(kRefresh | kNotify);
}

void CBaseCampShopReplies::RS_IABPurchaseItem(unsigned short item, bool sentToPost,
                                              unsigned int balance, unsigned int total,
                                              const _sUserVipSystemInfo& vip) {
  // The keeper learns of the grant before the common purchase steps run, and it is told even if no
  // shop is open. The rest is the same as for a purchase without the store.
  if (IPurchaseKeeper* keeper = singleton<CRuntimeBridge>::InstancePtr()->GetPurchaseKeeper()) {
    keeper->Granted(item);
  }
  RS_PurchaseItem(item, sentToPost, balance, total, vip);
}

void CBaseCampShopReplies::RS_UpdateRecruitList(unsigned int seed, unsigned char boardVipLevel,
                                                long long nextFreeRefresh, unsigned int gold) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kGold) = gold;
  user.detail.RecruitBoardSeed = seed;
  user.detail.Counters[_sUserDetailInfo::kRecruitBoardVipLevel] = boardVipLevel;
  user.detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] = nextFreeRefresh;
  // Done outside the shop test, so the popup goes away even if the shop was closed before the
  // reply came.
  Scene().removeChildByTag(kShopPopupTag);
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) {
    // A refresh is counted here only while the shop does not report itself as refreshing.
    if (!shop->IsRefreshing()) {
      const _sVIPBenefits* row = Loader().GetVIPBenefitData(user.vip.VipLevel);
      // The count stops at the limit of the user's VIP level: with recruitRenewals 3, a count of 2
      // becomes 3 and a count of 3 stays. A missing benefit row leaves it unchanged.
      if (row && user.vip.RecruitBoardRefreshes < row->recruitRenewals) {
        ++user.vip.RecruitBoardRefreshes;
      }
    }
    // Called in both cases, and only after the seed, board level and counters are stored.
    shop->SetRecruitList();
  }
  Then(kRefresh);
}

// Takes the payment's new balance, adds the cards to the user, then shows the result in the shop
// that started the recruiting and asks for the cards' art. The user's data is complete before any
// panel is touched.
void CBaseCampShopReplies::RS_RecruitUnit(
    unsigned char kind, unsigned int balance, unsigned int bonusPoints, unsigned char resultSlot,
    const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) {
  CUserInfoMgr& user = User();
  const bool tutorial = TutorialHook::IsRunning();
  if (tutorial) {
    // During the tutorial the next free refresh is set from the moment of this reply: at server
    // time 10000 it becomes 13600.
    user.detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] =
        Session().ServerNow() + kTutorialRecruitWaitSeconds;
  }
  // The balance is one number whose meaning depends on kind. Storing it under the wrong kind would
  // overwrite another resource.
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
      // An unknown kind only loses its balance; the bonus points and the cards are still taken
      // below.
      LogOutOfRange("RS_RecruitUnit", kind);
      break;
  }
  Amount(user, _sUserResourceInfo::kBonusPoints) = bonusPoints;
  // The shop adds the cards as well; adding here keeps them when it was closed meanwhile.
  std::vector<uint16_t> art;
  // Gathers one art entry per card, so two cards with the same SpecID put it in the list twice.
  for (const auto& [id, unit] : units) {
    user.AddUnitCard(&unit);
    art.push_back(unit.SpecID);
  }
  Then(kRefresh, 0, {kShopPopupTag});
  // Any kind other than the event shop's, unknown ones included, looks for the ordinary shop.
  const int tag = kind == kRecruitInEventShop ? IPanelShop::kEventShopTag : IPanelShop::kTag;
  auto* shop = PanelAs<IPanelShop>(tag);
  if (shop && kind == kRecruitInEventShop) {
    // The event shop gets only the units; result slot, bonus points and ticket button belong to
    // the ordinary shop's branch.
    shop->SetRecruitUnitList(units);
  } else if (shop) {
    // The tutorial always uses slot 3, whatever the server sent. The slot is set before the unit
    // list, so it is already known when the list arrives.
    shop->SetRecruitResultSlot(tutorial ? kTutorialRecruitSlot : resultSlot);
    shop->SetRecruitUnitList(units);
    shop->SetBonusPoint();
    shop->UpdateRecruitButtonForTicket();
  }
  // The cast crosses from the panel interface to the handler interface and gives null for a closed
  // shop. The art is requested either way, just without a handler to report to.
  LoadUnitArt(art, dynamic_cast<ICallBackHandler*>(shop));
}

// The caller owns the result; the family keeps working on the given scene, which therefore has to
// outlive it.
std::unique_ptr<IBaseCampShopReplies> MakeBaseCampShopReplies(CBaseCampScene& scene) {
  return std::make_unique<CBaseCampShopReplies>(scene);
}
