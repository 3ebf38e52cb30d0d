/*
 * Lists the event shop's packages as cells on three pages and takes a tapped one through detail
 * popup, price check and server request. The tapped package stays in selected_, which the later
 * popup answers, store calls and error texts read. Packages of the units page are sent as recruit
 * requests; the others are sent as purchase requests. Replies come back through the IPanelShop
 * methods, while popup answers and the end of an art update arrive in CallbackMethod. Recruited
 * units are held in units_ until that update ends, then handed to the result popup.
 */
#include "panels/shop/PanelEventShop.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "app/BaseCampPanels.h"
#include "data/CallBackHandler.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/RefPtr.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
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
#include "platform/RuntimeBridge.h"
#include "protocol/C2GS.h"
#include "state/EventInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/UIXmlParser.h"
#include "ui/rows/PurchaseItemCell.h"

namespace {

// These tags form paths into the layout. Below the tab bar and the page holder the child tag is
// the page number itself, so tabs, menus and a package's shopTab must share the numbers 0 to 2.
constexpr int kMain = 1000, kTabBar = 1100, kPageHolder = 1200, kTabMark = 100;
constexpr int kHonorNode = 2000;
constexpr uint8_t kEventShop = 1, kUnitsPage = 0, kRecruitInEventShop = 4;
enum eCurrency : uint8_t { eCredit = 1, eGold = 2, eStore = 3, eHonor = 4 };
using Style = CPanelPopup_Shop::eShop_PopupStyle;

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// Gives null without a scene, without a child under that tag, or when the child is of another
// type; callers then leave the menu alone.
IPanelBottomMenu* BottomMenu(CSceneBase* scene) {
  return scene ? dynamic_cast<IPanelBottomMenu*>(scene->getChildByTag(IPanelBottomMenu::kTag)) : nullptr;
}

}  // namespace

CPanelEventShop* CPanelEventShop::create(CSceneBase* scene) {
  auto* panel = new CPanelEventShop;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelEventShop::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) return false;
  SetTouchOnChildrenOnly(true);
  // The menus exist only after the layout is built, and LoadItemInfo needs them to attach its
  // cells. CheckFirstShowCategory comes last because it picks the page from the filled cell lists.
  for (uint8_t page = 0; page < kPages; ++page) menus_[page] = FindAs<CCScrollMenu>(this, {kMain, kPageHolder, page});
  LoadItemInfo();
  UpdateResource();
  CheckFirstShowCategory();
  return true;
}

void CPanelEventShop::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelEventShop::OnCategorySelected));
  RegisterHandler(2, engine::menuSelector(&CPanelEventShop::OnItemSlotSelected));
}

void CPanelEventShop::onEnterTransitionDidFinish() {
  CPanelBase::onEnterTransitionDidFinish();
  if (IPanelBottomMenu* bottom = BottomMenu(GetSceneBase())) bottom->SetEtcMenuVisible(false);
}

void CPanelEventShop::keyBackClicked() {
  // Undoes the hiding done in onEnterTransitionDidFinish. It runs before Close, while the panel
  // still belongs to its scene.
  if (IPanelBottomMenu* bottom = BottomMenu(GetSceneBase())) bottom->SetEtcMenuVisible(true);
  Close();
}

// The first item stands for the whole package in the listing check and the result and error texts.
// A null or empty package gives null, which callers rely on instead of testing the package
// themselves.
const _sItemData* CPanelEventShop::FirstItemOf(const _sItemPackageData* package) const {
  if (package == nullptr || package->itemCount == 0) return nullptr;
  return Data().GetItemData(package->itemIds[0]);
}

void CPanelEventShop::LoadItemInfo() {
  const CDataDeposit& deposit = Data().GetDataDeposit();
  const CEventInfoMgr& events = *singleton<CEventInfoMgr>::InstancePtr();
  const unsigned short size = deposit.GetSize(eDataType_ItemPackage);
  // Positions in the table count from 1 up to and including size, unlike the package ids used with
  // GetData elsewhere.
  for (unsigned short position = 1; position <= size; ++position) {
    const auto* package = static_cast<const _sItemPackageData*>(deposit.GetDataByLoc(position, eDataType_ItemPackage));
    // shopTab indexes cells_ and menus_, so a record with a tab of 3 or more must be dropped
    // before it is used.
    if (package == nullptr || package->shopTab >= kPages) continue;
    const PackageListing listing{events.IsBuyableEventItemInTimeByItemIndex(package->id),
                                 User().GetMyItemPurchaseCount(package->id), kEventShop};
    if (!IsListedInShop(*package, FirstItemOf(package), listing)) continue;
    CPurchaseItemCell* cell = CPurchaseItemCell::create(eItemCell_EventOffer, this,
                                                        engine::menuSelector(&CPanelEventShop::OnItemSlotSelected));
    if (cell == nullptr) continue;
    // The package id as tag is what OnCategorySelected and RemoveSoldOutCell use to find the cell
    // again.
    cell->setTag(package->id);
    cell->SetItemInfo(package);
    cells_[package->shopTab].push_back(cell);
  }
  for (uint8_t page = 0; page < kPages; ++page) {
    // Cells are ordered by reserved8, and the stable sort keeps table order among equals: keys 2,
    // 1, 2 become 1, 2, 2 with the earlier 2 still in front. Sorting comes before addChild so that
    // the menu receives the cells in this order.
    std::stable_sort(cells_[page].begin(), cells_[page].end(), [](const CPurchaseItemCell* a, const CPurchaseItemCell* b) {
      return a->GetPackage()->reserved8 < b->GetPackage()->reserved8;
    });
    for (CPurchaseItemCell* cell : cells_[page]) {
      if (menus_[page]) menus_[page]->addChild(cell);
    }
  }
}

void CPanelEventShop::CheckFirstShowCategory() {
  NotifyUnitTab(false);
  NotifyPackageTab(false);
  // Opens the first page that has cells, or the third when the first two are empty. With no units
  // and two packages it opens page 1, hides the unit tab's mark and shows the package tab's.
  SelectCategroy(!cells_[0].empty() ? 0 : !cells_[1].empty() ? 1 : 2);
  NotifyUnitTab(!cells_[0].empty());
  NotifyPackageTab(!cells_[1].empty());
}

void CPanelEventShop::SelectCategroy(int category) {
  // The number can come from a tapped node's tag or from SetCategory, so values outside the pages
  // are ignored and the current page stays.
  if (category < 0 || category >= kPages) return;
  category_ = category;
  CMacro::SelectTapItem(FindByTagPath(this, {kMain, kTabBar}), category);
  if (engine::Node* pages = FindByTagPath(this, {kMain, kPageHolder})) CMacro::SelectComboItem(pages, category);
}

void CPanelEventShop::NotifyUnitTab(bool on) {
  if (engine::Node* mark = FindByTagPath(this, {kMain, kTabBar, 0, kTabMark})) mark->setVisible(on);
}

void CPanelEventShop::NotifyPackageTab(bool on) {
  if (engine::Node* mark = FindByTagPath(this, {kMain, kTabBar, 1, kTabMark})) mark->setVisible(on);
}

void CPanelEventShop::OnCategorySelected(engine::Ref* sender) {
  auto* tab = dynamic_cast<engine::Node*>(sender);
  if (tab == nullptr) return;
  // The old selection is lifted before the page changes. The cell is looked up on the page of its
  // package, and selected_ is then cleared so that later calls can't act on a package no longer
  // shown.
  if (selected_ != nullptr && selected_->shopTab < kPages) {
    for (CPurchaseItemCell* cell : cells_[selected_->shopTab]) {
      if (cell->getTag() == selected_->id) cell->unselected();
    }
  }
  selected_ = nullptr;
  SelectCategroy(tab->getTag());
}

void CPanelEventShop::OnItemSlotSelected(engine::Ref* sender) {
  auto* cell = dynamic_cast<CPurchaseItemCell*>(sender);
  CSceneBase* scene = GetSceneBase();
  if (cell == nullptr || cell->GetPackage() == nullptr || scene == nullptr) return;
  // Kept beyond this method: Confirm, CheckUnitUpdate and CallIABModule work on this record once
  // the popup has answered.
  selected_ = cell->GetPackage();
  // The price starts as the number from the record. Only store goods may replace it, with the text
  // the bridge supplies for the package; in that case no currency picture is set.
  std::string currency, price = std::to_string(selected_->price);
  switch (selected_->currency) {
    case eCredit: currency = "image_common_icon_icon_credit.png"; break;
    case eGold: currency = "image_common_icon_icon_gold.png"; break;
    case eHonor: currency = "image_common_icon_icon_honor_point.png"; break;
    case eStore: {
      CRuntimeBridge& bridge = *singleton<CRuntimeBridge>::InstancePtr();
      if (bridge.GetAppStoreType() == 4) {
        currency = "image_common_icon_icon_won.png";
      } else {
        price = bridge.GetInAppPrice(selected_->id);
      }
      break;
    }
    default: break;
  }
  CPanelPopup_Shop* popup = CPanelPopup_Shop::create(scene);
  if (popup == nullptr) return;
  // Packages of page 1 use the wide detail style and the other pages the normal one. The answer
  // returns to CallbackMethod as eCb_Detail.
  popup->OpenSubCategoryPopup(selected_->shopTab == 1 ? Style::eStyle_WideDetail : Style::eStyle_Detail,
                              PackageFrame(*selected_), currency, PackageName(*selected_), price, eCb_Detail, this);
  scene->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
}

void CPanelEventShop::ShowShortage(int style, unsigned long callbackId) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
  if (popup == nullptr) return;
  // A callback id of 0 also passes no handler, so the answer isn't reported back here; the honor
  // shortage uses this.
  popup->OpenPopupPanel(static_cast<Style>(style), UiText(105), SystemText(3302), nullptr, callbackId,
                        callbackId ? this : nullptr);
  scene->addChild(popup, 0, CPanelPopup_Shop::kConfirmTag);
}

void CPanelEventShop::ShowNotice(const std::string& text) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->OpenPopupPanel(Style::eStyle_Notice, UiText(11711), text, nullptr, 0, nullptr);
  scene->addChild(popup);
}

// Runs after the detail popup is answered with 1. EventShopStepFor compares the package with the
// wallet as it stands now, and one step is taken: a shortage popup, the store question or the
// request.
void CPanelEventShop::Confirm() {
  if (selected_ == nullptr) return;
  const CUserInfoMgr& user = User();
  const Wallet wallet{user.resource.Amounts[_sUserResourceInfo::kCredit], user.resource.Amounts[_sUserResourceInfo::kGold],
                      user.resource.Amounts[_sUserResourceInfo::kHonorPoints]};
  switch (EventShopStepFor(*selected_, wallet)) {
    case ePurchaseStep::CreditShortage:
      ShowShortage(Style::eStyle_CreditShortage, eCb_CreditShortage);
      break;
    case ePurchaseStep::GoldShortage:
      ShowShortage(Style::eStyle_GoldShortage, eCb_GoldShortage);
      break;
    case ePurchaseStep::HonorShortage:
      ShowShortage(Style::eStyle_HonorShortage, 0);
      break;
    case ePurchaseStep::AskStore: {
      CSceneBase* scene = GetSceneBase();
      CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr;
      if (popup == nullptr) return;
      // Only asks. Answer 1 sends RQ_CheckIABStatus, and the store itself is opened in
      // CallIABModule, which needs selected_ to be still set.
      popup->OpenPopupPanel(Style::eStyle_Question, UiText(110), SystemText(3309), nullptr, eCb_StoreConfirm, this);
      scene->addChild(popup, 0, CPanelPopup_Shop::kConfirmTag);
      break;
    }
    case ePurchaseStep::Buy:
      if (selected_->shopTab == kUnitsPage) {
        // The package is noted only if the request was really sent. OnRecruitSuccess later uses
        // the note to count the purchase, because the list of recruited units doesn't name the
        // package.
        if (SendGameRequest(&C2GS::Proxy::RQ_RecruitUnit, kRecruitInEventShop, uint8_t{0}, selected_->id)) {
          pendingUnitPackage_ = selected_->id;
        }
      } else {
        SendGameRequest(&C2GS::Proxy::RQ_PurchaseItem, selected_->id);
      }
      break;
    default:
      break;
  }
}

void CPanelEventShop::CallbackMethod(unsigned long id, void* data) {
  // Popups pass a pointer to an int answer. Null is read as 0, which matches no branch that acts
  // on an answer.
  const int answer = data ? *static_cast<int*>(data) : 0;
  switch (id) {
    case eCb_Detail:
      if (answer == 1) Confirm();
      if (answer == CPanelPopup_Shop::eAnswer_VipPackage) CheckUnitUpdate();
      break;
    case eCb_GoldShortage:
      if (answer == 1) {
        // The extra reference keeps this panel alive until Close has run, even if opening the shop
        // removes it from the scene.
        const engine::RefPtr<CPanelEventShop> self(this);
        OpenShopAt(GetSceneBase(), 1, eBattleButton::Keep);
        Close();
      }
      break;
    case eCb_StoreConfirm:
      if (answer == 1) SendGameRequest(&C2GS::Proxy::RQ_CheckIABStatus);
      break;
    case eCb_PackageItemDetail:
      // FirstItemOf gives null when nothing is selected, so this test also covers the use of
      // selected_->id below.
      if (const _sItemData* item = FirstItemOf(selected_)) {
        CSceneBase* scene = GetSceneBase();
        if (CPanelPopup_Shop* popup = scene ? CPanelPopup_Shop::create(scene) : nullptr) {
          popup->OpenItemDetailInfo(selected_->id, *item, 0, this);
          scene->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
        }
      }
      break;
    case CB_UPDATE_COMPLETE:
      // The same message ends two different waits. With contentsPending_ set by CheckUnitUpdate it
      // opens the package contents; otherwise it finishes a recruit. The exchange clears the flag
      // even if no popup can be made, so the next message isn't mistaken for this one.
      if (std::exchange(contentsPending_, false)) {
        CSceneBase* scene = GetSceneBase();
        CPanelPopup_Shop* popup = scene && selected_ ? CPanelPopup_Shop::create(scene) : nullptr;
        if (popup) {
          popup->OpenVIPPackageInfo(PackageName(*selected_), selected_->id, 0, this);
          scene->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
        }
      } else {
        OnRecruitSuccess();
      }
      break;
    default:
      break;
  }
}

// Collects the spec ids of the package's unit items, of kind 16, and asks for their art before the
// contents popup is shown.
void CPanelEventShop::CheckUnitUpdate() {
  if (selected_ == nullptr) return;
  std::vector<uint16_t> units;
  const uint8_t count = std::min<uint8_t>(selected_->itemCount, std::size(selected_->itemIds));
  for (uint8_t i = 0; i < count; ++i) {
    const _sItemData* item = Data().GetItemData(selected_->itemIds[i]);
    if (item && item->kind == 16) units.push_back(item->UnitSpecId());
  }
  // Raised before the request, so the flag already stands if the answer comes during the call.
  contentsPending_ = true;
  unitArt_.Request(units);
}

void CPanelEventShop::SetRecruitUnitList(const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) {
  // A new reply replaces the earlier list. The cards go into the user's data here, while only
  // their ids are kept for the result popup.
  units_.clear();
  for (const auto& [id, unit] : units) {
    User().AddUnitCard(&unit);
    units_.push_back(id);
  }
}

void CPanelEventShop::OnRecruitSuccess() {
  // An update message that arrives without waiting units ends here, so the result popup isn't
  // opened empty.
  if (units_.empty()) return;
  CUserInfoMgr& user = User();
  // Taking the id and leaving 0 counts the purchase once. It is recorded before RemoveSoldOutCell,
  // which reads the purchase count.
  if (const uint16_t package = std::exchange(pendingUnitPackage_, 0)) {
    user.AddMyItemPurchaseInfo(package);
    RemoveSoldOutCell(package);
  }
  CSceneBase* scene = GetSceneBase();
  if (CPanelBase* popup = scene ? OpenRegisteredPanel(scene, kRecruitUnitPopupTag) : nullptr) {
    if (auto* present = dynamic_cast<IPanelRecruitUnitPopup*>(popup)) present->Present(units_, this);
  }
  // Cleared only after Present has been given the list, and cleared even if no popup opened, so a
  // later update message can't show the same units again.
  units_.clear();
  setTouchEnabled(true);
  UpdateResource();
  user.RefreshUnitCards();
}

void CPanelEventShop::RemoveSoldOutCell(uint16_t package) {
  const auto* record = static_cast<const _sItemPackageData*>(Data().GetDataDeposit().GetData(package, eDataType_ItemPackage));
  if (record == nullptr || record->shopTab >= kPages) return;
  // Only purchase conditions 1 and 3 are checked against the limit here; cells of packages with
  // another condition stay.
  if (record->purchaseCondition != 1 && record->purchaseCondition != 3) return;
  // With a limit of 2 the cell stays at count 1 and goes at count 2.
  if (User().GetMyItemPurchaseCount(package) < record->purchaseLimit) return;
  std::vector<CPurchaseItemCell*>& cells = cells_[record->shopTab];
  auto found = std::find_if(cells.begin(), cells.end(), [package](CPurchaseItemCell* cell) { return cell->getTag() == package; });
  if (found == cells.end()) return;
  // The cell's package is read before removeFromParent, which may free the cell. The pointer is
  // then erased from the list so that later loops don't touch it.
  if (selected_ == (*found)->GetPackage()) selected_ = nullptr;
  (*found)->removeFromParent();
  cells.erase(found);
}

void CPanelEventShop::UpdateResource() {
  SetLabelAt(this, {kHonorNode, 2001, 2002}, std::to_string(User().resource.Amounts[_sUserResourceInfo::kHonorPoints]));
}

void CPanelEventShop::PurchaseItemComplete(uint16_t package, bool toPost, uint32_t balance, uint32_t newValue,
                                           const _sUserVipSystemInfo& vip) {
  const auto* record = static_cast<const _sItemPackageData*>(Data().GetDataDeposit().GetData(package, eDataType_ItemPackage));
  const _sItemData* first = FirstItemOf(record);
  // Stops for an unknown package, an empty one or one whose first item isn't in the table, before
  // user data is changed.
  if (first == nullptr) return;
  CUserInfoMgr& user = User();
  // The user's data is updated first, because the honor label and the result text below read the
  // new values from it.
  ApplyEventShopPurchaseResult(user, *record, *first, toPost, balance, newValue, vip.UnitSlotPurchases);
  UpdateResource();
  // Goods sent to the post get one general notice with the package's name; the others get a text
  // chosen by package and first item, or none.
  if (toPost) {
    ShowNotice(FormatSystemText(50030, {PackageName(*record)}));
    return;
  }
  const char* itemName = Data().GetItemName(first->id);
  const ResultNames names{PackageName(*record), itemName ? itemName : "", user.GetNumofUnitSlot(),
                          user.detail.InAppPurchaseCount};
  if (std::optional<std::string> text = PurchaseResultText(*record, *first, names)) ShowNotice(*text);
}

void CPanelEventShop::PurchaseItemError(int code) {
  // The selection may be gone by now; the first item is then passed as null.
  if (std::optional<std::string> text = PurchaseErrorText(code, FirstItemOf(selected_), User().vip.VipLevel)) {
    ShowNotice(*text);
  }
}

void CPanelEventShop::CallIABModule() {
  if (selected_ == nullptr) return;
  // The keeper is given the panel's tag and the package before the store is opened, so that it
  // knows the purchase when the result arrives.
  if (CPurchaseKeeper* keeper = PurchaseKeeper()) keeper->Begin(kTag, selected_->id);
  singleton<CRuntimeBridge>::InstancePtr()->IABItem(2, selected_->id);
}

void CPanelEventShop::IABItemResult(int, bool ok, const std::string&, const std::string&) {
  if (ok) return;  // the keeper sends the paid receipt
  CSceneBase* scene = GetSceneBase();
  // On failure the cover must go, or it would stay over the scene behind the notice.
  if (engine::Node* cover = scene ? scene->getChildByTag(CRuntimeBridge::kPurchaseCoverTag) : nullptr) {
    cover->removeFromParent();
  }
  ShowNotice(SystemText(50021));
}

void CPanelEventShop::IABItemResultForPC(int package) {
  // Uses the package id handed in, not the current selection.
  SendGameRequest(&C2GS::Proxy::RQ_PurchaseItem, static_cast<uint16_t>(package));
}
