/*
 * Drives the base camp's shop panels as a state machine: a Step call acts or checks once and
 * returns false to be called again, or true when the stage is over, finished or failed. An acting
 * step presses a button and moves step_ on; the step after it returns false until the reply shows
 * in the player's data, the purchase keeper or a popup. Values read before an action (seed_,
 * units_, storeCalls_, gold_) are compared after it. Panels are looked up again by tag in later
 * calls, since no panel pointer is kept between them.
 */
#include "ShopStage.h"

#include <optional>
#include <utility>

#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "devserver/MockGameServer.h"
#include "devserver/ShopLayouts.h"
#include "devserver/TempDir.h"
#include "engine/MenuItem.h"
#include "panels/kit/KitPopups.h"
#include "panels/army/PanelRecruitUnitPopup.h"
#include "panels/kit/TagPath.h"
#include "panels/shop/PanelEventShop.h"
#include "panels/shop/PanelGrowthFund.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/PurchaseKeeper.h"
#include "panels/shop/ShopPurchases.h"
#include "panels/shop/PanelVip.h"
#include "platform/RecordingJavaPlatform.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/PurchaseItemCell.h"

namespace {

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
std::string Number(long long value) { return std::to_string(value); }
constexpr uint8_t kGoldCurrency = 2, kStoreCurrency = 3;
constexpr int32_t kStoreCode = 1;
// The gold recruit of one unit: the third recruit button of the recruit page.
const std::initializer_list<int> kGoldRecruitButton = {1000, 2000, 2400, 2403};
// A growth fund row's taken overlay and receive button (in its menu).
constexpr int kRowOverlay = 1000, kRowMenu = 1100, kRowButton = 1110;

// Whether the growth fund's row of the step shows its taken overlay and its receive button on.
std::pair<bool, bool> RowShows(CPanelGrowthFund& fund, uint8_t step) {
  engine::Node* row = FindByTagPath(&fund, {CPanelGrowthFund::eContent, CPanelGrowthFund::eRows,
                                            CPanelGrowthFund::eFirstRow + step});
  engine::Node* overlay = row ? row->getChildByTag(kRowOverlay) : nullptr;
  auto* button = dynamic_cast<engine::MenuItem*>(FindByTagPath(row, {kRowMenu, kRowButton}));
  // A missing overlay or button reads as off, so a row that is not there looks the same as a
  // locked one.
  return {overlay && overlay->isVisible(), button && button->isEnabled()};
}

// The shop's message box under that tag while it shows, else null.
CPanelPopup_Shop* ShownPopup(CBaseCampScene& camp, int tag) {
  auto* popup = dynamic_cast<CPanelPopup_Shop*>(camp.getChildByTag(tag));
  // Null covers both an absent and a hidden box. Callers that expect it right after a press take
  // null as a failure; those that wait for a reply take it as not yet.
  return popup && popup->isVisible() ? popup : nullptr;
}

}  // namespace

void CShopStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeShopLayout(folder);
  test_support::writeShopPopupLayout(folder);
  test_support::writeVipLayouts(folder);
  test_support::writeEventShopLayout(folder);
  test_support::writeGrowthFundLayout(folder);
}

bool CShopStage::GrantGrowthFundNeeds() {
  const Net::Guid& me = singleton<CServerClock>::InstancePtr()->GetUserGuid();
  // A copy of the server's player: the grant changes the copy, and AddPlayer hands it back to the
  // server.
  std::optional<devserver::MockPlayer> held = game_ ? game_->PlayerOf(me) : std::nullopt;
  if (!held) {
    Fail("no server player to grant the growth fund's needs");
    return false;
  }
  // Both old levels are put into text before the grant overwrites them in held.
  const std::string vip = "VIP level " + Number(held->vip.VipLevel);
  const std::string level = "player level " + Number(held->basic.Profile.Level);
  devserver::GrantGrowthFundNeeds(*held);
  game_->AddPlayer(*held);
  line_("shop: " + vip + " -> " + Number(held->vip.VipLevel) + ", " + level + " -> " +
        Number(held->basic.Profile.Level) + ", granted by the server");
  return true;
}

// Returns true, the value with which Step ends the stage, so that a step can fail and stop in one
// return statement.
bool CShopStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

void CShopStage::Note(const std::string& text) {
  line_("shop: " + text);
  // The line goes out at once, while the summary gathers the notes of the whole stage, separated
  // by commas.
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

std::string CShopStage::Waiting() const {
  // Apart from the session lock, the steps named here are the ones that can return false without
  // moving on; a new waiting step needs its text here.
  switch (step_) {
    case eStep::Slots: return "waiting for the recruit page's requests";
    case eStep::Recruited: return "waiting for RS_RecruitUnit, the unit's art, the roulette and the arrival belt";
    case eStep::GoldBought: return "waiting for RS_PurchaseItem";
    case eStep::StoreAsked: return "waiting for RS_CheckIABStatus and the store's IABItem";
    case eStep::StorePaid: return "waiting for RS_IABPurchaseItem";
    case eStep::FundReloaded: return "waiting for the player's blocks after the grant";
    case eStep::FundBought: return "waiting for RS_GrowthFundPurchase";
    case eStep::FundRewarded: return "waiting for RS_GrowthFundRewardItem";
    default: return "";
  }
}

size_t CShopStage::StoreCalls() const {
  size_t calls = 0;
  // Adds 1 for a matching call and 0 for another. The count covers the whole record, so it means
  // something only against an earlier count.
  for (const CRecordingJavaPlatform::RecordedCall& call : java_.Calls()) calls += call.method == eJavaMethod::IABItem;
  return calls;
}

// The result is meant for Step to return as it is: true after a failure, false once the detail is
// confirmed and the stage goes on.
bool CShopStage::Choose(CPanelShop& shop, uint8_t currency) {
  CPurchaseItemCell* chosen = nullptr;
  for (CPurchaseItemCell* cell : shop.CellsOfPage(0)) {
    // The first cell in that currency wins; later matches are passed over.
    if (chosen == nullptr && cell->GetPackage()->currency == currency) chosen = cell;
  }
  if (chosen == nullptr) return Fail("the gold page sells nothing in currency " + Number(currency));
  // Kept for the following steps, which name the package in their notes and check the store's call
  // against it.
  package_ = chosen->GetPackage()->id;
  chosen->activate();
  auto* camp = dynamic_cast<CBaseCampScene*>(shop.GetSceneBase());
  // The detail has to show within the press itself; there is no waiting for it.
  CPanelPopup_Shop* detail = camp ? ShownPopup(*camp, CPanelPopup_Shop::kDetailTag) : nullptr;
  if (detail == nullptr) return Fail("package " + Number(package_) + " showed no detail");
  detail->onOk(nullptr);
  return false;
}

bool CShopStage::Step(CBaseCampScene& camp) {
  // A failure is final: further calls return true without touching the camp.
  if (!failure_.empty()) return true;
  // While the session is locked nothing is pressed or checked, so a step that moved on after a
  // request is not followed by the next one too early.
  if (Locked()) return false;
  switch (step_) {
    case eStep::Shop: {
      // Read before the shop opens, because opening it may renew the list. The Slots step reports
      // a renewal when the seed then differs.
      seed_ = User().detail.RecruitBoardSeed;
      if (OpenInPlaceOfPanels(&camp, CPanelShop::kTag, eBattleButton::Keep) == nullptr) {
        return Fail("the shop could not be opened");
      }
      step_ = eStep::Slots;
      return false;
    }
    case eStep::Slots: {
      auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag));
      if (shop == nullptr) return Fail("the shop closed");
      if (shop->IsRefreshing()) return false;
      int cards = 0;
      // Looks for a card under each of the tags 2101 to 2112 and adds 1 where one is found. The
      // number is only reported; fewer than twelve cards do not fail the stage.
      for (int slot = 0; slot < 12; ++slot) cards += FindByTagPath(shop, {1000, 2000, 2100, 2101 + slot, 2150}) != nullptr;
      Note("recruit page of " + Number(cards) + " slots" +
           (User().detail.RecruitBoardSeed != seed_ ? ", list renewed" : ""));
      step_ = eStep::Recruit;
      return false;
    }
    case eStep::Recruit: {
      auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag));
      auto* button = shop ? dynamic_cast<engine::MenuItem*>(FindByTagPath(shop, kGoldRecruitButton)) : nullptr;
      if (button == nullptr) return Fail("the recruit page has no gold recruit button");
      // The count before the recruit, for the note written when the belt arrives, such as units 10
      // -> 11.
      units_ = User().basic.Profile.UnitCount;
      button->activate();
      CPanelPopup_Shop* confirm = ShownPopup(camp, CPanelPopup_Shop::kConfirmTag);
      if (confirm == nullptr) return Fail("the gold recruit asked nothing");
      confirm->onOk(nullptr);
      step_ = eStep::Recruited;
      return false;
    }
    case eStep::Recruited: {
      auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag));
      if (shop == nullptr) return Fail("the shop closed during the recruit");
      if (auto* belt = dynamic_cast<CPanelRecruitUnitPopup*>(camp.getChildByTag(kRecruitUnitPopupTag))) {
        // The belt stays for several calls while it is skipped through; the flag keeps the note to
        // one.
        if (!beltSeen_) {
          beltSeen_ = true;
          // The first step lands on slot 0, so the slot is one less than the steps, modulo the
          // slot count. With 12 slots, 30 steps give (30 + 11) % 12 = 5. Adding the count first
          // keeps 0 steps from going negative: they give 11.
          const uint8_t steps = shop->GetRouletteStep();
          Note("recruited " + Number(belt->UnitCount()) + " unit for gold, the roulette ran " + Number(steps) +
               " steps to slot " + Number((steps + kRecruitSlotCount - 1) % kRecruitSlotCount) + ", units " +
               Number(units_) + " -> " + Number(User().basic.Profile.UnitCount));
        }
        belt->SkipButtonClicked(nullptr);  // a move skipped, the next unit, then closed
        return false;
      }
      // Without beltSeen_, the time before the belt appears would pass for the time after it
      // closed. The shop must be idle as well before its page is changed.
      if (!beltSeen_ || !shop->IsIdle()) return false;
      step_ = eStep::GoldPackage;
      return false;
    }
    case eStep::GoldPackage: {
      auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag));
      if (shop == nullptr) return Fail("the shop closed after the recruit");
      // The category is switched once, here; StorePackage later chooses from the same shop without
      // switching again.
      shop->ShowCategotyAtIndex(1);
      // Moved on before Choose, whose result ends the call. If Choose fails, the stored failure
      // stops the stage whatever the step.
      step_ = eStep::GoldBought;
      return Choose(*shop, kGoldCurrency);
    }
    case eStep::GoldBought: {
      // The result arrives under the same tag as the detail that Choose confirmed, and its absence
      // means the reply is still due.
      CPanelPopup_Shop* result = ShownPopup(camp, CPanelPopup_Shop::kDetailTag);
      if (result == nullptr) return false;
      Note("package " + Number(package_) + " bought for gold");
      result->onOk(nullptr);
      step_ = eStep::StorePackage;
      return false;
    }
    case eStep::StorePackage: {
      auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag));
      if (shop == nullptr) return Fail("the shop closed after the gold purchase");
      // Counted before Choose, whose confirmation leads to the store call. Counted afterwards, the
      // call could already be included and StoreAsked would never see a change.
      storeCalls_ = StoreCalls();
      step_ = eStep::StoreAsked;
      return Choose(*shop, kStoreCurrency);
    }
    case eStep::StoreAsked: {
      if (StoreCalls() == storeCalls_) return false;
      const std::vector<std::string> calls = java_.CallLines();
      // Compares the newest recorded call of whatever kind, so nothing may be recorded after the
      // store request before this check. For package 31 the expected line is IABItem(2, 31).
      if (calls.back() != "IABItem(2, " + Number(package_) + ")") return Fail("the store was asked " + calls.back());
      if (!CRecordingJavaPlatform::Fire(eJavaExport::RuntimeBridgeIABResult,
                                        {kStoreCode, true, std::u16string(u"receipt-headless"),
                                         std::u16string(u"signature-headless")})) {
        return Fail("the store's answer did not fit nativeIABResult");
      }
      step_ = eStep::StorePaid;
      return false;
    }
    case eStep::StorePaid: {
      const CPurchaseKeeper* keeper = PurchaseKeeper();
      if (keeper == nullptr) return Fail("no purchase keeper");
      // An empty keeper means that no receipt is waiting for the server any more. Both this and
      // the result box are needed before the purchase counts as done.
      if (!keeper->Records().empty()) return false;
      CPanelPopup_Shop* result = ShownPopup(camp, CPanelPopup_Shop::kDetailTag);
      if (result == nullptr) return false;
      Note("package " + Number(package_) + " paid in the store and granted, no receipt left");
      result->onOk(nullptr);
      if (auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag))) shop->keyBackClicked();
      step_ = eStep::Vip;
      return false;
    }
    case eStep::Vip: {
      auto* vip = dynamic_cast<CPanelVip*>(OpenInPlaceOfPanels(&camp, CPanelVip::kTag, eBattleButton::Keep));
      if (vip == nullptr) return Fail("the VIP panel could not be opened");
      // Read before the press, so the note can show both levels, such as browsing 1 -> 2. The
      // panel is opened, browsed and closed in this one call, with no reply awaited.
      const int first = vip->GetBrowsedLevel();
      auto* next = dynamic_cast<engine::MenuItem*>(FindByTagPath(vip, {2, 4000, 4}));
      if (next == nullptr) return Fail("the VIP panel has no next button");
      next->activate();
      Note("VIP level " + Number(User().vip.VipLevel) + " browsing " + Number(first) + " -> " +
           Number(vip->GetBrowsedLevel()));
      vip->keyBackClicked();
      step_ = eStep::EventShop;
      return false;
    }
    case eStep::EventShop: {
      auto* shop =
          dynamic_cast<CPanelEventShop*>(OpenInPlaceOfPanels(&camp, CPanelEventShop::kTag, eBattleButton::Keep));
      if (shop == nullptr) return Fail("the event shop could not be opened");
      Note("event shop on page " + Number(shop->GetCategory()));
      shop->keyBackClicked();
      step_ = eStep::GrowthFund;
      return false;
    }
    case eStep::GrowthFund: {
      // The grant has already stored its failure, so returning true is enough to end the stage.
      if (!GrantGrowthFundNeeds()) return true;
      // The player's blocks loaded again, as after a battle: the level, the VIP level. The chain
      // starts a frame on, so that the run notes every block due.
      User().SetAllNeedsLoad();
      step_ = eStep::FundReload;
      return false;
    }
    case eStep::FundReload: {
      camp.LoadUserDataFromServer();
      step_ = eStep::FundReloaded;
      return false;
    }
    case eStep::FundReloaded: {
      // eNeedsLoad_Count serves as the answer that no block is due. Opening the fund earlier would
      // judge it by the VIP level from before the grant.
      if (User().FirstNeedsLoad() != eNeedsLoad_Count) return false;
      CPanelBase* fund = OpenInPlaceOfPanels(&camp, CPanelGrowthFund::kTag, eBattleButton::Keep);
      if (fund == nullptr) return Fail("the growth fund could not be opened");
      if (CPanelGrowthFund::CheckPurchaseStatus() != CPanelGrowthFund::eBuyable) {
        return Fail("the growth fund is not for sale at VIP level " + Number(User().vip.VipLevel));
      }
      // Kept to work out the price paid: with 5000 before and 4000 after, the note says 1000 gold.
      gold_ = User().resource.Amounts[_sUserResourceInfo::kGold];
      if (gold_ < CPanelGrowthFund::kPrice) return Fail("gold " + Number(gold_) + " is short of the growth fund");
      auto* buy = dynamic_cast<engine::MenuItem*>(FindByTagPath(
          fund, {CPanelGrowthFund::eContent, CPanelGrowthFund::eBuyMenu, CPanelGrowthFund::eBuyButton}));
      if (buy == nullptr) return Fail("the growth fund has no buy button");
      buy->activate();  // the run's popup answerer confirms the payment
      step_ = eStep::FundBought;
      return false;
    }
    case eStep::FundBought: {
      auto* fund = camp.getChildByTag(CPanelGrowthFund::kTag);
      if (fund == nullptr) return Fail("the growth fund closed before its purchase");
      // The flag in the player's data is the thing waited for; once it is set, the panel must
      // already show its mark, or the stage fails.
      if (!User().detail.GrowthFundPurchased) return false;
      engine::Node* mark = FindByTagPath(fund, {CPanelGrowthFund::eContent, CPanelGrowthFund::eBoughtMark});
      if (mark == nullptr || !mark->isVisible()) return Fail("the bought growth fund shows no mark");
      Note("growth fund bought for " + Number(gold_ - User().resource.Amounts[_sUserResourceInfo::kGold]) +
           " gold at VIP level " + Number(User().vip.VipLevel));
      if (CPanelGrowthFund::CheckRewardStatus(0) != CPanelGrowthFund::eReady) {
        return Fail("the first reward is not ready at level " + Number(User().basic.Profile.Level));
      }
      auto* take = dynamic_cast<engine::MenuItem*>(FindByTagPath(
          fund, {CPanelGrowthFund::eContent, CPanelGrowthFund::eRows, CPanelGrowthFund::eFirstRow, kRowMenu, kRowButton}));
      if (take == nullptr) return Fail("the growth fund's first row has no receive button");
      take->activate();
      step_ = eStep::FundRewarded;
      return false;
    }
    case eStep::FundRewarded: {
      auto* fund = dynamic_cast<CPanelGrowthFund*>(camp.getChildByTag(CPanelGrowthFund::kTag));
      if (fund == nullptr) return Fail("the growth fund closed before its reward");
      if (!User().detail.GrowthFundRewardTaken[0]) return false;
      // Taken: the row's overlay shown and its button off; locked: both off.
      if (RowShows(*fund, 0) != std::pair{true, false} || RowShows(*fund, 1) != std::pair{false, false}) {
        return Fail("the rows after the first reward show the wrong states");
      }
      Note("reward of level " + Number(devserver::kGrowthFundFirstLevel) + " taken, the next locked");
      fund->keyBackClicked();
      // Covers a panel that is still in the camp after the back key, so that the stage does not
      // leave it open.
      if (camp.getChildByTag(CPanelGrowthFund::kTag)) fund->removeFromParent();
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done:
      return true;
  }
  // Each case above returns by itself, so this is reached only with a value outside the enum.
  return true;
}
