/*
 * Shows the growth fund: one purchase for gold and six rewards tied to player levels. Rows are
 * built once, and their look is then worked out again from the user's data after each change. Taps
 * lead to popups or requests, and only PurchaseComplete and RewardComplete mark something as
 * bought or taken. The two Check methods hold the rules, and the two Update methods carry their
 * results to the nodes.
 */
#include "panels/shop/PanelGrowthFund.h"

#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "protocol/C2GS.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ScrollMenu.h"
#include "ui/UIXmlParser.h"
#include "ui/rows/GrowthFundMenuItem.h"

namespace {

constexpr const char* kLogTag = "CPanelGrowthFund";
// Indexed by step, so the order must match the rows and GrowthFundRewardTaken: step 0 needs level
// 10 and step 5 level 60.
constexpr uint8_t kRewardLevels[CPanelGrowthFund::kSteps] = {10, 20, 30, 40, 50, 60};
constexpr uint8_t kShopGoldCategory = 1;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// What a row shows for a reward status: 1 ready, 2 taken, 0 anything else.
uint8_t RowStatus(uint8_t status) {
  return status == CPanelGrowthFund::eReady ? 1 : status == CPanelGrowthFund::eTaken ? 2 : 0;
}

}  // namespace

CPanelGrowthFund* CPanelGrowthFund::create(CSceneBase* scene) {
  auto* panel = new CPanelGrowthFund;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelGrowthFund::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) return false;
  ignoreAnchorPointForPosition(false);
  // Rows must exist before UpdateRewardStatus, which looks them up by tag and passes over those it
  // can't find.
  MakeRewardButton();
  UpdatePurchaseStatus();
  UpdateRewardStatus();
  return true;
}

void CPanelGrowthFund::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelGrowthFund::OnCancel));
  RegisterHandler(2, engine::menuSelector(&CPanelGrowthFund::OnPurchase));
  RegisterHandler(3, engine::menuSelector(&CPanelGrowthFund::OnReward));
}

void CPanelGrowthFund::MakeRewardButton() {
  auto* menu = FindAs<CCScrollMenu>(this, {eContent, eRows});
  if (menu == nullptr) return;
  for (uint8_t step = 0; step < kSteps; ++step) {
    // A step without its reward item has no row.
    if (CGrowthFundMenuItem* row =
            CGrowthFundMenuItem::create(step, this, engine::menuSelector(&CPanelGrowthFund::OnReward))) {
      // The tag carries the step, so a left-out row doesn't shift the others: step 3 is eFirstRow
      // + 3 even if step 2 has no row.
      menu->addChild(row, 0, eFirstRow + step);
    }
  }
  menu->setScrollOffset(0);
}

uint8_t CPanelGrowthFund::CheckPurchaseStatus() {
  const CUserInfoMgr& user = User();
  // The VIP level is tested first, so below kFirstVipLevel the status is eNotAvailable even for a
  // bought fund; the bought mark is then hidden and the button disabled.
  if (user.vip.VipLevel < kFirstVipLevel) return eNotAvailable;
  return user.detail.GrowthFundPurchased ? eBought : eBuyable;
}

// The first failing condition decides the result, and the step is checked before it indexes the
// arrays. With the fund bought, a sufficient VIP level and player level 35, steps 0 to 2 are ready
// or taken, and step 3 is eLevelTooLow because it needs 40.
uint8_t CPanelGrowthFund::CheckRewardStatus(uint8_t step) {
  const CUserInfoMgr& user = User();
  if (step >= kSteps) return eNoStep;
  if (user.vip.VipLevel < kFirstVipLevel) return eVipTooLow;
  if (!user.detail.GrowthFundPurchased) return eNotBought;
  if (user.basic.Profile.Level < kRewardLevels[step]) return eLevelTooLow;
  if (user.detail.GrowthFundRewardTaken[step]) return eTaken;
  return eReady;
}

void CPanelGrowthFund::UpdatePurchaseStatus() {
  const uint8_t status = CheckPurchaseStatus();
  if (engine::Node* mark = FindByTagPath(this, {eContent, eBoughtMark})) mark->setVisible(status == eBought);
  if (auto* buy = FindAs<engine::MenuItem>(this, {eContent, eBuyMenu, eBuyButton})) buy->setEnabled(status == eBuyable);
}

void CPanelGrowthFund::UpdateRewardStatus() {
  engine::Node* menu = FindByTagPath(this, {eContent, eRows});
  for (uint8_t step = 0; menu && step < kSteps; ++step) {
    if (auto* row = dynamic_cast<CGrowthFundMenuItem*>(menu->getChildByTag(eFirstRow + step))) {
      // RowStatus folds the reasons for refusal into 0, so a row doesn't tell a low level from an
      // unbought fund.
      row->SetRewardStatus(RowStatus(CheckRewardStatus(step)));
    }
  }
}

void CPanelGrowthFund::OnCancel(engine::Ref*) { Close(); }

void CPanelGrowthFund::OnPurchase(engine::Ref*) {
  // Gold equal to the price is enough. Nothing is deducted or sent here; the request waits for the
  // popup's OK in CallbackMethod.
  if (User().resource.Amounts[_sUserResourceInfo::kGold] >= kPrice) {
    const std::string price = std::to_string(kPrice);
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_GoldPayment, UiText(11711), SystemText(50056), price.c_str(),
              ePurchaseAsked, this);
  } else {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_GoldShortage, UiText(105), SystemText(3302), "",
              eGoldShortage, this);
  }
}

void CPanelGrowthFund::OnReward(engine::Ref* sender) {
  // The row that holds the tapped button names the step; nothing is checked before the send.
  for (auto* node = dynamic_cast<engine::Node*>(sender); node != nullptr; node = node->getParent()) {
    if (auto* row = dynamic_cast<CGrowthFundMenuItem*>(node)) {
      SendGameRequest(&C2GS::Proxy::RQ_GrowthFundRewardItem, row->GetStep());
      return;
    }
  }
}

void CPanelGrowthFund::CallbackMethod(unsigned long id, void* data) {
  // A null answer, or one other than OK, ends both dialogs without effect, so the ids below are
  // reached only after a confirmation.
  if (data == nullptr || *static_cast<const int*>(data) != ePopupResult_OK) return;
  if (id == ePurchaseAsked) {
    SendGameRequest(&C2GS::Proxy::RQ_GrowthFundPurchase);
  } else if (id == eGoldShortage) {
    OpenShopAt(GetSceneBase(), kShopGoldCategory, eBattleButton::Keep);  // in place of the open panels
  }
}

void CPanelGrowthFund::PurchaseComplete() {
  User().detail.GrowthFundPurchased = true;
  UpdatePurchaseStatus();
  // Needed as well as the purchase status, since buying turns rows from eNotBought to ready
  // wherever the level is reached.
  UpdateRewardStatus();
}

void CPanelGrowthFund::RewardComplete(uint8_t step) {
  // The step indexes GrowthFundRewardTaken, so 6 or more is logged and dropped before the write.
  if (step >= kSteps) {
    engine::platformLogf(engine::LogPriority::Error, kLogTag, "reward step %u dropped", unsigned{step});
    return;
  }
  User().detail.GrowthFundRewardTaken[step] = true;
  UpdateRewardStatus();
}
