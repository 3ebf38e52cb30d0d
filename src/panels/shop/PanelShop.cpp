/*
 * Lists packages by page, opens a detail popup for a tapped cell and carries the purchase to the
 * server or the store and back. A tap stores the package in selected_; the popup's answer returns
 * through CallbackMethod, which leads to ConfirmPurchase, and the purchase reply is matched
 * against selected_. idle_ is false while a sent request waits for its reply, and the back key is
 * ignored meanwhile. A one-second timer drives the bonus-gold cell. Set-up needs its order:
 * layout, then cells, then the timer, which fills one of the cells.
 */
#include "panels/shop/PanelShop.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "data/CallBackHandler.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/shop/ItemTexts.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/PurchaseKeeper.h"
#include "panels/shop/PurchaseResult.h"
#include "panels/shop/ShopPurchases.h"
#include "panels/shop/ShopRules.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "protocol/C2GS.h"
#include "state/EventInfoMgr.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/UIXmlParser.h"
#include "ui/rows/PurchaseItemCell.h"

namespace {

constexpr const char* kLogTag = "CPanelShop";
constexpr int kMainWindow = 1000, kGoldBonusMark = 1001, kVipPackageMark = 1002, kTabs = 1100;
constexpr int kHiddenAtSetUp = 10000;
constexpr int kResources = 9000;
constexpr const char* kBonusGoldTimer = "bonus-gold";
enum eCurrency : uint8_t { eCredit = 1, eGold = 2, eStore = 3, eHonor = 4 };
constexpr int8_t kUnitItem = 16;
constexpr uint8_t kRecruitTutorial = 9;

using Style = CPanelPopup_Shop::eShop_PopupStyle;

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// Categories lie 1000 tags apart: category 0, the recruit page, is 2000 and category 3 is 5000.
// Package page n belongs to category n + 1, so page 0 sits at 3000 with its scroll menu at 3100.
int PageTag(uint8_t category) { return 2000 + 1000 * category; }

std::string Number(uint32_t value) { return std::to_string(value); }

}  // namespace

// A path that leads to no node is skipped, so callers needn't test whether the layout has it.
void CPanelShop::SetShown(engine::Node* root, std::initializer_list<int> path, bool shown) {
  if (engine::Node* node = FindByTagPath(root, path)) node->setVisible(shown);
}

CPanelShop* CPanelShop::create(CSceneBase* scene) {
  auto* panel = new CPanelShop;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelShop::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    return false;
  }
  SetFullScreen(true);
  SetTouchOnChildrenOnly(true);
  if (auto* camp = dynamic_cast<CBaseCampScene*>(scene)) camp->CloseFrontPanel();
  // Looked up once the layout exists and before LoadItemInfo, which adds its cells to these menus.
  for (uint8_t page = 0; page < kPackagePages; ++page) {
    const int pageTag = PageTag(page + 1);
    menus_[page] = FindAs<CCScrollMenu>(this, {kMainWindow, pageTag, pageTag + 100});
  }
  SetShown(this, {kHiddenAtSetUp}, false);
  // Makes the visible page and tab agree with category_, whatever the layout shows at first;
  // ShowCategotyAtIndex later swaps only the old and the new one.
  for (uint8_t category = 0; category < kCategories; ++category) {
    SetShown(this, {kMainWindow, PageTag(category)}, category == category_);
    SetShown(this, {kMainWindow, kTabs, 1101 + category}, category == category_);
  }
  UpdateResource();
  InitRecruitList();
  // Has to come before the timer set-up, because it finds the bonus-gold cell that
  // InitUpdateBonusGoldTimer fills.
  LoadItemInfo();
  InitUpdateBonusGoldTimer();
  SetShown(this, {kMainWindow, kGoldBonusMark}, false);
  NotifyVipPackage(singleton<CSettingInfoMgr>::InstancePtr()->transient.shopBadgeNotice);
  return true;
}

void CPanelShop::HandlerRegisterStep() {
  // Controls 1 to 6 share a handler and open categories 0 to 5. Control 7 has its own, because
  // opening category 6 also clears the notice flags.
  for (uint16_t control = 1; control <= 6; ++control) {
    RegisterHandler(control, engine::menuSelector(&CPanelShop::OnCategory));
  }
  RegisterHandler(7, engine::menuSelector(&CPanelShop::OnSelectedVIPPackage));
  RegisterHandler(8, engine::menuSelector(&CPanelShop::OnRecruitNormal));
  RegisterHandler(9, engine::menuSelector(&CPanelShop::OnRecruitNormal10));
  RegisterHandler(10, engine::menuSelector(&CPanelShop::OnRecruitSpecial));
  RegisterHandler(11, engine::menuSelector(&CPanelShop::OnRecruitSpecial10));
  RegisterHandler(12, engine::menuSelector(&CPanelShop::OnUpdateRecruit));
}

void CPanelShop::onEnterTransitionDidFinish() {
  CPanelBase::onEnterTransitionDidFinish();
  CSceneBase* scene = GetSceneBase();
  if (auto* bottom = scene ? dynamic_cast<IPanelBottomMenu*>(scene->getChildByTag(IPanelBottomMenu::kTag)) : nullptr) {
    bottom->SetEtcMenuVisible(false);
  }
  if (category_ != 0) return;
  // When the recruit tutorial is due, the recruit list is set again with tutorialSeed_ on and the
  // bonus-recruit check is left out, so the two don't run together.
  if (TutorialHook::GetEnableTutorial(kRecruitTutorial)) {
    tutorialSeed_ = true;
    SetRecruitList();
    TutorialHook::Start(kRecruitTutorial);
  } else {
    CheckBonusRecruit();
  }
}

// Ignored while a request is under way, so the back key can't close the panel before the reply. On
// leaving, it brings back the part of the bottom menu that onEnterTransitionDidFinish hid.
void CPanelShop::keyBackClicked() {
  if (!idle_) return;
  CSceneBase* scene = GetSceneBase();
  if (auto* bottom = scene ? dynamic_cast<IPanelBottomMenu*>(scene->getChildByTag(IPanelBottomMenu::kTag)) : nullptr) {
    bottom->SetEtcMenuVisible(true);
  }
  Close();
}

// An index out of range or already shown changes nothing. The old page and tab are hidden before
// category_ changes, as their tags are worked out from it: going from 1 to 3 hides 3000 and 1102,
// then shows 5000 and 1104.
void CPanelShop::ShowCategotyAtIndex(uint8_t index) {
  if (index >= kCategories || index == category_) return;
  SetShown(this, {kMainWindow, PageTag(category_)}, false);
  SetShown(this, {kMainWindow, kTabs, 1101 + category_}, false);
  category_ = index;
  SetShown(this, {kMainWindow, PageTag(category_)}, true);
  SetShown(this, {kMainWindow, kTabs, 1101 + category_}, true);
  if (category_ == 0) CheckBonusRecruit();
}

void CPanelShop::OnCategory(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  // Controls 1 to 6 are the tab buttons, tagged with their control id.
  if (node && node->getTag() >= 1 && node->getTag() <= 6) ShowCategotyAtIndex(node->getTag() - 1);
}

// Clears the flags as well as the mark; otherwise the mark would come back when set-up next reads
// shopBadgeNotice.
void CPanelShop::OnSelectedVIPPackage(engine::Ref*) {
  User().vipPackageNotice = false;
  singleton<CSettingInfoMgr>::InstancePtr()->transient.shopBadgeNotice = false;
  NotifyVipPackage(false);
  ShowCategotyAtIndex(6);
}

void CPanelShop::NotifyVipPackage(bool on) { SetShown(this, {kMainWindow, kVipPackageMark}, on); }

void CPanelShop::NotifyGoldBonus(bool on) { SetShown(this, {kMainWindow, kGoldBonusMark}, on); }

void CPanelShop::UpdateResource() {
  const CUserInfoMgr& user = User();
  SetLabelAt(this, {kResources, 9001, 9002}, Number(user.inventory.SpecialRecruitTickets));
  SetLabelAt(this, {kResources, 9003, 9004},
             Number(user.resource.Amounts[_sUserResourceInfo::kRecruitPoints]));
}

// Gives null for no package, an empty package or an item missing from the table. Callers judge a
// package by this one item, for its cell style, the purchase step and the result text.
const _sItemData* CPanelShop::FirstItemOf(const _sItemPackageData* package) const {
  if (package == nullptr || package->itemCount == 0) return nullptr;
  return Data().GetItemData(package->itemIds[0]);
}

void CPanelShop::LoadItemInfo() {
  const CDataDeposit& deposit = Data().GetDataDeposit();
  const CUserInfoMgr& user = User();
  const CEventInfoMgr& events = *singleton<CEventInfoMgr>::InstancePtr();
  const unsigned short size = deposit.GetSize(eDataType_ItemPackage);
  // Positions run from 1 to size, not from 0. An empty position or a package whose tab has no page
  // here is passed over.
  for (unsigned short position = 1; position <= size; ++position) {
    const auto* package = static_cast<const _sItemPackageData*>(
        deposit.GetDataByLoc(position, eDataType_ItemPackage));
    if (package == nullptr || package->shopTab >= kPackagePages) continue;
    const _sItemData* first = FirstItemOf(package);
    const PackageListing listing{events.IsBuyableEventItemInTimeByItemIndex(package->id),
                                 user.GetMyItemPurchaseCount(package->id)};
    if (!IsListedInShop(*package, first, listing)) continue;
    const eItemCellStyle style = CellStyleOf(*package, *first, user.vip.VipLevel);
    // The tap handler is bound when the cell is made, so it follows the VIP level at the time the
    // list was built.
    const engine::MenuHandler handler =
        style == eItemCell_OfferLocked ? engine::menuSelector(&CPanelShop::DisableItemSlotSelected)
        : style == eItemCell_BonusGold ? engine::menuSelector(&CPanelShop::GoldBonusItemSlotSelected)
                                       : engine::menuSelector(&CPanelShop::ItemSlotSelected);
    CPurchaseItemCell* cell = CPurchaseItemCell::create(style, this, handler);
    if (cell == nullptr) continue;
    // RemoveSoldOutCell later finds the cell by this tag.
    cell->setTag(package->id);
    cell->SetItemInfo(package);
    cell->UpdateInAppBillingCount();
    if (style == eItemCell_BonusGold) {
      // Kept so that the timer can reach the cell without a search; the timer code tests it, since
      // the shop may list no such package.
      bonusGoldCell_ = cell;
      cell->InitBonusGoldItemCell();
    }
    cells_[package->shopTab].push_back(cell);
  }
  // Sorting comes before adding, so the menu receives the cells in display order. cells_ keeps
  // plain pointers beside the menu's children, for later updates and removal.
  for (uint8_t page = 0; page < kPackagePages; ++page) {
    // Equal display orders keep the table's order.
    std::stable_sort(cells_[page].begin(), cells_[page].end(),
                     [](const CPurchaseItemCell* a, const CPurchaseItemCell* b) {
                       return a->GetPackage()->reserved8 < b->GetPackage()->reserved8;
                     });
    for (CPurchaseItemCell* cell : cells_[page]) {
      if (menus_[page]) menus_[page]->addChild(cell);
    }
    if (!menus_[page] && !cells_[page].empty()) {
      engine::platformLogf(engine::LogPriority::Error, kLogTag, "no list for package page %u", page);
    }
  }
}

// Gives the seconds left and sets bonusGoldDue_ on the way, so callers read the flag after the
// call. With BonusGoldTime at 1000, a clock of 940 gives 60, a clock of 1000 gives 0 but not yet
// due, and 1001 gives 0 and due.
int64_t CPanelShop::BonusGoldRemaining() {
  const int64_t remaining = User().vip.BonusGoldTime - ServerNow();
  bonusGoldDue_ = remaining < 0;
  return bonusGoldDue_ ? 0 : remaining;
}

// Runs at set-up, after a claim and after a purchase that restarts the wait. The isScheduled test
// keeps a repeated call from scheduling the timer twice; gold that is already due needs no timer.
void CPanelShop::InitUpdateBonusGoldTimer() {
  const int64_t remaining = BonusGoldRemaining();
  if (!bonusGoldDue_ && !isScheduled(kBonusGoldTimer)) {
    schedule(kBonusGoldTimer, [this](float dt) { RefreshBonusGoldRemainTime(dt); }, 1.0f);
  }
  if (bonusGoldCell_) {
    bonusGoldCell_->SetBonusGoldItemCell(bonusGoldDue_);
    bonusGoldCell_->SetBonusGoldRemainTime(remaining);
  }
}

// Once the gold is due the timer stops itself, until InitUpdateBonusGoldTimer starts it again. The
// last line still runs on that tick, so the cell ends at 0.
void CPanelShop::RefreshBonusGoldRemainTime(float) {
  const int64_t remaining = BonusGoldRemaining();
  if (bonusGoldDue_) {
    unschedule(kBonusGoldTimer);
    if (bonusGoldCell_) bonusGoldCell_->SetBonusGoldItemCell(true);
  }
  if (bonusGoldCell_) bonusGoldCell_->SetBonusGoldRemainTime(remaining);
}

// With a callback id of 0 the popup gets no handler, so nothing follows its answer. If the popup
// can't be made, the notice is only logged.
void CPanelShop::ShowNotice(int titleUiText, const std::string& text, unsigned long callbackId,
                            int tag) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
  if (popup == nullptr) {
    engine::platformLog(engine::LogPriority::Error, kLogTag, "shop popup not made");
    return;
  }
  popup->OpenPopupPanel(Style::eStyle_Notice, UiText(titleUiText), text, nullptr, callbackId,
                        callbackId ? this : nullptr);
  scene->addChild(popup, 0, tag);
}

void CPanelShop::ItemSlotSelected(engine::Ref* sender) {
  auto* cell = dynamic_cast<CPurchaseItemCell*>(sender);
  if (cell == nullptr || cell->GetPackage() == nullptr) return;
  // Remembered before the popup opens, because an answer carries only a number; ConfirmPurchase,
  // the contents list and the purchase reply take the package from here.
  selected_ = cell->GetPackage();
  const _sItemPackageData& package = *selected_;
  // Tabs 4 and 5 use the wide layout for gold and store prices only; credit and honor packages
  // keep the ordinary one there too.
  const bool wide = package.shopTab == 4 || package.shopTab == 5;
  std::string currency, price = Number(package.price);
  Style style = Style::eStyle_Detail;
  switch (package.currency) {
    case eCredit:
      currency = "image_common_icon_icon_credit.png";
      break;
    case eGold:
      currency = "image_common_icon_icon_gold.png";
      style = wide ? Style::eStyle_WideDetail : Style::eStyle_Detail;
      break;
    case eStore: {
      if (FirstItemOf(selected_) == nullptr) return;
      style = wide ? Style::eStyle_WideDetail : Style::eStyle_Detail;
      CRuntimeBridge& bridge = *singleton<CRuntimeBridge>::InstancePtr();
      // Store type 0 keeps the table's price without a currency picture and type 4 keeps it with
      // the won picture; other types show the price text the bridge gives for this package.
      const int store = bridge.GetAppStoreType();
      if (store == 4) currency = "image_common_icon_icon_won.png";
      if (store != 0 && store != 4) price = bridge.GetInAppPrice(package.id);
      break;
    }
    case eHonor:
      currency = "image_common_icon_icon_honor_point.png";
      break;
    default:
      // A currency outside the four opens no popup, though the package stays selected.
      return;
  }
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->OpenSubCategoryPopup(style, PackageFrame(package), currency, PackageName(package), price,
                              eCb_PackageDetail, this);
  scene->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
}

void CPanelShop::DisableItemSlotSelected(engine::Ref* sender) {
  auto* cell = dynamic_cast<CPurchaseItemCell*>(sender);
  if (cell == nullptr || cell->GetPackage() == nullptr) return;
  selected_ = cell->GetPackage();
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
  if (popup == nullptr) return;
  // Opened under eCb_VipLocked and not eCb_PackageDetail, so OK leads to a notice instead of
  // ConfirmPurchase.
  popup->OpenSubCategoryPopup(Style::eStyle_WideDetail, PackageFrame(*selected_),
                              "image_common_icon_icon_gold.png", PackageName(*selected_),
                              Number(selected_->price), eCb_VipLocked, this);
  scene->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
}

void CPanelShop::GoldBonusItemSlotSelected(engine::Ref* sender) {
  auto* cell = dynamic_cast<CPurchaseItemCell*>(sender);
  if (cell == nullptr || cell->GetPackage() == nullptr) return;
  selected_ = cell->GetPackage();
  const CUserInfoMgr& user = User();
  // The flag is as fresh as the last timer tick. Before the time is up there is only a notice;
  // afterwards the claim is sent when the second notice, which names the amount for the VIP level,
  // is answered.
  if (!bonusGoldDue_) {
    ShowNotice(11715, SystemText(50023));
    return;
  }
  const _sVIPBenefits* benefits = Data().GetVIPBenefitData(user.vip.VipLevel);
  ShowNotice(11715, FormatSystemText(50022, {benefits ? int{benefits->bonusGold} : 0}), eCb_BonusGold);
}

// A request that wasn't sent brings no reply to release the panel, so it must not mark it busy.
// The flag is set back by the reply handlers and by CallbackMethod, not here.
void CPanelShop::SendRequestBusy(bool sent) {
  if (sent) idle_ = false;
}

// Gathers the balances and the three pass time stamps, lets PurchaseStepFor decide and acts on the
// result. Nothing is taken from the balances here; the player's data changes only with the reply,
// in PurchaseItemComplete.
void CPanelShop::ConfirmPurchase() {
  if (selected_ == nullptr) return;
  const CUserInfoMgr& user = User();
  const Wallet wallet{user.resource.Amounts[_sUserResourceInfo::kCredit],
                      user.resource.Amounts[_sUserResourceInfo::kGold],
                      user.resource.Amounts[_sUserResourceInfo::kHonorPoints]};
  PassTimes passes;
  for (int i = 0; i < 3; ++i) passes.stamps[i] = user.detail.TimeStamps[i];
  passes.now = ServerNow();
  CSceneBase* scene = GetSceneBase();
  // Shared by the three shortages. The id decides what OK does later: gold leads to category 1 and
  // credit to category 2, while honor passes 0 and so has no follow-up.
  auto shortage = [&](Style style, unsigned long callbackId) {
    CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
    if (popup == nullptr) return;
    popup->OpenPopupPanel(style, UiText(105), SystemText(3302), nullptr, callbackId,
                          callbackId ? this : nullptr);
    scene->addChild(popup, 0, CPanelPopup_Shop::kConfirmTag);
  };
  switch (PurchaseStepFor(*selected_, FirstItemOf(selected_), wallet, passes)) {
    case ePurchaseStep::Buy:
      SendRequestBusy(SendGameRequest(&C2GS::Proxy::RQ_PurchaseItem, selected_->id));
      break;
    case ePurchaseStep::CreditShortage:
      shortage(Style::eStyle_CreditShortage, eCb_CreditShortage);
      break;
    case ePurchaseStep::GoldShortage:
      shortage(Style::eStyle_GoldShortage, eCb_GoldShortage);
      break;
    case ePurchaseStep::HonorShortage:
      shortage(Style::eStyle_HonorShortage, 0);
      break;
    // Sends the same status request as the Store step below, but only after OK, by way of
    // eCb_StoreConfirm.
    case ePurchaseStep::AskStore: {
      CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
      if (popup == nullptr) return;
      popup->OpenPopupPanel(Style::eStyle_Question, UiText(110), SystemText(3309), nullptr,
                            eCb_StoreConfirm, this);
      scene->addChild(popup, 0, CPanelPopup_Shop::kConfirmTag);
      break;
    }
    case ePurchaseStep::Store:
      SendRequestBusy(SendGameRequest(&C2GS::Proxy::RQ_CheckIABStatus));
      break;
    case ePurchaseStep::PassRunning:
      ShowNotice(2, SystemText(50047));
      break;
    case ePurchaseStep::Nothing:
      break;
  }
}

void CPanelShop::CallbackMethod(unsigned long id, void* data) {
  // Popups pass a pointer to an int; the data of a roulette touch must not be read as one. Without
  // data the answer is 0, which is neither OK (1) nor Cancel (2).
  const int answer = data && id != eCb_RouletteTouch ? *static_cast<int*>(data) : 0;
  // The recruit part is asked first; an id it takes ends here, before idle_ is changed below.
  if (RecruitCallback(id, answer)) return;
  // Set before the switch, so that a case which sends a request can make it false again.
  idle_ = true;
  switch (id) {
    case eCb_PackageDetail:
      if (answer == 1) ConfirmPurchase();
      if (answer == CPanelPopup_Shop::eAnswer_VipPackage) CheckUnitUpdate();
      break;
    case eCb_Result:
      // The level-up check waits for the result notice to be answered, because it may close the
      // shop.
      FollowVipLevelUp();
      break;
    case eCb_GoldShortage:
      if (answer == 1) ShowCategotyAtIndex(1);
      break;
    case eCb_CreditShortage:
      if (answer == 1) ShowCategotyAtIndex(2);
      break;
    case eCb_VipLocked:
      if (answer == 1) ShowNotice(2, SystemText(50034));
      if (answer == CPanelPopup_Shop::eAnswer_VipPackage) CheckUnitUpdate();
      break;
    case eCb_ItemDetail:
      OpenItemDetail(static_cast<uint16_t>(answer));
      break;
    case eCb_PackageItemDetail:
      if (selected_ != nullptr && selected_->itemCount > 0) OpenItemDetail(selected_->itemIds[0]);
      break;
    case CB_UPDATE_COMPLETE:
      // The same event ends both kinds of art request. The flag tells them apart and is cleared as
      // it is read, so the next completion goes to the recruit part unless another package was
      // asked for.
      if (std::exchange(vipPackageInfoPending_, false)) {
        OpenPackageContents();
      } else {
        RecruitArtReady();
      }
      break;
    case eCb_BonusGold:
      // The answer's value isn't looked at: OK, Cancel and the back key all send the claim.
      SendRequestBusy(SendGameRequest(&C2GS::Proxy::RQ_GetBonusGold));
      break;
    case eCb_StoreConfirm:
      if (answer == 1) SendRequestBusy(SendGameRequest(&C2GS::Proxy::RQ_CheckIABStatus));
      break;
    default:
      break;
  }
}

// Requests the art of the units in the package before its contents are listed; OpenPackageContents
// follows when CB_UPDATE_COMPLETE arrives. Items of other kinds are left out of the request.
void CPanelShop::CheckUnitUpdate() {
  if (selected_ == nullptr) return;
  std::vector<uint16_t> units;
  // Limited by the array as well as by the record, so a count larger than the array can't read
  // past its end.
  const uint8_t count = std::min<uint8_t>(selected_->itemCount, std::size(selected_->itemIds));
  for (uint8_t i = 0; i < count; ++i) {
    const _sItemData* item = Data().GetItemData(selected_->itemIds[i]);
    if (item != nullptr && item->kind == kUnitItem) units.push_back(item->UnitSpecId());
  }
  // Set before the request, so that a completion reported during the call already finds it.
  vipPackageInfoPending_ = true;
  unitArt_.Request(units);
}

// The popup comes back already added to the scene: callers fill it but must not add it again.
CPanelPopup_Shop* CPanelShop::NewDetailPopup() {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
  if (popup == nullptr) {
    engine::platformLog(engine::LogPriority::Error, kLogTag, "shop popup not made");
    return nullptr;
  }
  scene->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
  return popup;
}

void CPanelShop::OpenPackageContents() {
  if (selected_ == nullptr) return;
  // The id 0 covers only OK and Cancel. The shop is still passed as handler, because item taps
  // report under an id of their own.
  if (CPanelPopup_Shop* popup = NewDetailPopup()) popup->OpenVIPPackageInfo(PackageName(*selected_), selected_->id, 0, this);
}

void CPanelShop::OpenItemDetail(uint16_t itemId) {
  const _sItemData* item = Data().GetItemData(itemId);
  if (selected_ == nullptr || item == nullptr) return;
  if (CPanelPopup_Shop* popup = NewDetailPopup()) popup->OpenItemDetailInfo(selected_->id, *item, 0, this);
}

// Leaves the shop for the VIP panel when a purchase has raised the VIP level, and turns on the
// shop badge, which stays on until the VIP package page is opened.
void CPanelShop::FollowVipLevelUp() {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr || !User().vipLevelRaisedNotice) return;
  singleton<CSettingInfoMgr>::InstancePtr()->transient.shopBadgeNotice = true;
  if (auto* top = dynamic_cast<IPanelTopMenu*>(scene->getChildByTag(IPanelTopMenu::kTag))) top->NotifyShop(true);
  // Made before the shop closes, so a failure leaves the player where they are. The RefPtr holds
  // the new panel until the scene has taken it.
  engine::RefPtr<CPanelBase> vip(CPanelRegistry::Instance().Create(IPanelVip::kTag, scene));
  if (!vip) return;  // the shop stays open
  if (auto* bottom = dynamic_cast<IPanelBottomMenu*>(scene->getChildByTag(IPanelBottomMenu::kTag))) {
    bottom->SetEtcMenuVisible(true);
  }
  // Close may drop the last other reference to the shop, so this one keeps the object alive until
  // the method ends.
  const engine::RefPtr<CPanelShop> self(this);
  Close();
  scene->addChild(vip.get(), 0, IPanelVip::kTag);
}

void CPanelShop::CallIABModule() {
  if (selected_ == nullptr) return;
  // The keeper remembers which shop and package the store's answer belongs to.
  if (CPurchaseKeeper* keeper = PurchaseKeeper()) keeper->Begin(kTag, selected_->id);
  // Comes after Begin, so the keeper already knows the package when the store answers.
  singleton<CRuntimeBridge>::InstancePtr()->IABItem(2, selected_->id);
}

// Frees the panel after a failed status request; the code is ignored and no notice is shown.
void CPanelShop::CheckIABStatusError(int) { idle_ = true; }

void CPanelShop::IABItemResult(int, bool ok, const std::string&, const std::string&) {
  if (ok) return;  // the keeper sends the paid receipt and removes the cover when it can
  CSceneBase* scene = GetSceneBase();
  // Looked up by tag at this moment, since the cover may already be gone.
  if (engine::Node* cover = scene ? scene->getChildByTag(CRuntimeBridge::kPurchaseCoverTag) : nullptr) {
    cover->removeFromParent();
  }
  idle_ = true;
  ShowNotice(2, SystemText(50021));
}

void CPanelShop::IABItemResultForPC(int package) {
  // This path sends the purchase request straight away, with the package number cut to the 16 bits
  // the request takes.
  SendRequestBusy(SendGameRequest(&C2GS::Proxy::RQ_PurchaseItem, static_cast<uint16_t>(package)));
}

// Brings the list in line with the player's purchase count. Only purchase conditions 1 and 3 are
// handled; packages with others stay listed. With a limit of 3, a count of 2 keeps the cell and
// shows 2, while a count of 3 removes it.
void CPanelShop::RemoveSoldOutCell(uint16_t package) {
  const _sItemPackageData* record = selected_;
  if (record == nullptr || record->id != package || record->shopTab >= kPackagePages) return;
  if (record->purchaseCondition != 1 && record->purchaseCondition != 3) return;
  std::vector<CPurchaseItemCell*>& cells = cells_[record->shopTab];
  auto found = std::find_if(cells.begin(), cells.end(),
                            [package](CPurchaseItemCell* cell) { return cell->getTag() == package; });
  if (found == cells.end()) return;
  const unsigned count = User().GetMyItemPurchaseCount(package);
  if (count < record->purchaseLimit) {
    (*found)->SetPurchaseCount(static_cast<uint8_t>(count));
    return;
  }
  (*found)->removeFromParent();
  // The pointer has to leave cells_ together with the node, or later loops over the page would
  // still reach the removed cell.
  cells.erase(found);
  if (CCScrollMenu* menu = menus_[record->shopTab]) menu->setScrollOffset(0);
}

// Works in steps: release the panel, check the package, adjust the list, apply the result to the
// player's data, then refresh what changed and show a text.
void CPanelShop::PurchaseItemComplete(uint16_t package, bool toPost, uint32_t balance,
                                      uint32_t newValue, const _sUserVipSystemInfo&) {
  idle_ = true;
  // A reply for another package than the one selected is not this panel's.
  if (selected_ == nullptr || selected_->id != package) return;
  const _sItemData* first = FirstItemOf(selected_);
  if (first == nullptr) return;
  RemoveSoldOutCell(package);
  CUserInfoMgr& user = User();
  const ePurchaseFollowUp followUp = ApplyPurchaseResult(user, *selected_, *first, toPost, balance, newValue);
  // Goods sent to the post get a notice with the package name, and the refreshes below are
  // skipped.
  if (toPost) {
    ShowNotice(11711, FormatSystemText(50030, {PackageName(*selected_)}), eCb_Result);
    return;
  }
  if (followUp == ePurchaseFollowUp::RefreshGoldCells) {
    // Page 0 belongs to category 1, the one a gold shortage leads to.
    for (CPurchaseItemCell* cell : cells_[0]) cell->UpdateInAppBillingCount();
  }
  if (followUp == ePurchaseFollowUp::RestartBonusGold) InitUpdateBonusGoldTimer();
  if (followUp == ePurchaseFollowUp::ReloadUnits) {
    if (auto* camp = dynamic_cast<CBaseCampScene*>(GetSceneBase())) camp->LoadUserDataFromServer();
  }
  const char* itemName = Data().GetItemName(first->id);
  // Built after ApplyPurchaseResult, so the unit slots and purchase count in the text include any
  // change it made.
  const ResultNames names{PackageName(*selected_), itemName ? itemName : "", user.GetNumofUnitSlot(),
                          user.detail.InAppPurchaseCount};
  // Without a text there is no notice, so eCb_Result and its level-up check don't come either.
  if (std::optional<std::string> text = PurchaseResultText(*selected_, *first, names)) {
    ShowNotice(11711, *text, eCb_Result);
  }
}

void CPanelShop::PurchaseItemError(int code) {
  idle_ = true;
  // FirstItemOf accepts null, so an error without a selected package still reaches the text
  // lookup. A code that gives no text shows nothing.
  const std::optional<std::string> text =
      PurchaseErrorText(code, FirstItemOf(selected_), User().vip.VipLevel);
  if (text) ShowNotice(2, *text);
}

void CPanelShop::GetBonusGold(unsigned int gold) {
  idle_ = true;
  CUserInfoMgr& user = User();
  const _sVIPBenefits* benefits = Data().GetVIPBenefitData(user.vip.VipLevel);
  // The next wait counts from the server's clock: at 1000 with a wait of 3600 seconds it ends at
  // 4600. If the level has no benefits record, the wait is 0.
  user.vip.BonusGoldTime = ServerNow() + (benefits ? benefits->bonusGoldWaitSeconds : 0);
  // The reply carries the new balance, so it replaces the old amount and is not added to it.
  user.resource.Amounts[_sUserResourceInfo::kGold] = gold;
  // Comes last because it reads the time set above; it starts the timer that stopped when the gold
  // fell due.
  InitUpdateBonusGoldTimer();
}

// BonusGoldTime and the balance stay untouched, so the cell keeps its state and the claim can be
// tried again.
void CPanelShop::GetBonusGoldError(int code) {
  idle_ = true;
  ShowNotice(2, BonusGoldErrorText(code));
}
