#include "ShopStage.h"

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/ShopLayouts.h"
#include "devserver/TempDir.h"
#include "engine/MenuItem.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "panels/shop/PanelEventShop.h"
#include "panels/shop/PanelGrowthFund.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/PanelVip.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"

namespace {

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
std::string Number(long long value) { return std::to_string(value); }

}  // namespace

void CShopStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeShopLayout(folder);
  test_support::writeShopPopupLayout(folder);
  test_support::writeVipLayouts(folder);
  test_support::writeEventShopLayout(folder);
  test_support::writeGrowthFundLayout(folder);
}

bool CShopStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

void CShopStage::Note(const std::string& text) {
  line_("shop: " + text);
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

std::string CShopStage::Waiting() const {
  return step_ == eStep::Slots ? "waiting for the recruit page's requests" : "";
}

bool CShopStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;
  switch (step_) {
    case eStep::Shop: {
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
      for (int slot = 0; slot < 12; ++slot) cards += FindByTagPath(shop, {1000, 2000, 2100, 2101 + slot, 2150}) != nullptr;
      Note("recruit page of " + Number(cards) + " slots" +
           (User().detail.RecruitBoardSeed != seed_ ? ", list renewed" : ""));
      shop->keyBackClicked();
      step_ = eStep::Vip;
      return false;
    }
    case eStep::Vip: {
      auto* vip = dynamic_cast<CPanelVip*>(OpenInPlaceOfPanels(&camp, CPanelVip::kTag, eBattleButton::Keep));
      if (vip == nullptr) return Fail("the VIP panel could not be opened");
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
      CPanelBase* fund = OpenInPlaceOfPanels(&camp, CPanelGrowthFund::kTag, eBattleButton::Keep);
      if (fund == nullptr) return Fail("the growth fund could not be opened");
      fund->keyBackClicked();
      if (camp.getChildByTag(CPanelGrowthFund::kTag)) fund->removeFromParent();
      Note("growth fund opened");
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done:
      return true;
  }
  return true;
}
