/*
 * Shows the player's units on top of CUnitSelectList and handles the purchase of further unit
 * slots. A purchase runs from the buy control to a question popup, whose answer comes back through
 * CallbackMethod to ConfirmPurchase; that checks the gold and sends the request, and
 * RS_PurchaseUnitSlot brings the panel up to date on the reply. The price is derived from the
 * number of purchases made so far whenever it is needed, and having no price means that no
 * purchase is left.
 */
#include "panels/army/PanelUnitList.h"

#include <string>

#include "data/Singleton.h"
#include "panels/army/ArmyRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

constexpr int kUnitCountText = 11403;  // UI text, a format of units and slots
constexpr int kPurchaseTitle = 11711;  // UI text
constexpr int kNoticeTitle = 2;        // UI text
constexpr int kPurchaseQuestion = 50048;  // system text, a format of price and slots after
constexpr int kPurchaseDone = 50049;      // system text, a format of the slots
constexpr int kNoMorePurchase = 50050;    // system text

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

unsigned Purchases() { return User().vip.UnitSlotPurchases; }

}  // namespace

// Static, so the chosen order outlives the panel and is found again at the next opening.
CUnitSelectList::SortState CPanelUnitList::sorting_;

CPanelUnitList* CPanelUnitList::create(CSceneBase* scene) {
  auto* panel = new CPanelUnitList;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelUnitList::initWithSceneBase(CSceneBase* scene) {
  if (!initList(scene, kLayout)) return false;
  // Only the first opening sets the default sort; later ones keep the player's choice.
  if (!sorting_.opened) {
    sorting_.sort = eSort_Default;
    sorting_.opened = true;
  }
  SetFullScreen(true);
  UpdatePurchaseUnitSlotBtn();
  return true;
}

void CPanelUnitList::HandlerRegisterStep() {
  CUnitSelectList::HandlerRegisterStep();
  RegisterHandler(ePurchase, engine::menuSelector(&CPanelUnitList::OnPurchaseExtendUnitListItem));
}

void CPanelUnitList::Update() {
  // Refilled from the player state rather than only re-sorted: a unit sold or used up since
  // leaves no row holding its freed card.
  UpdateUnitListView();
  UpdateUnitCount();
}

void CPanelUnitList::UpdateUnitCount() {
  SetLabelAt(this, {1000, 1300, 1310},
             FormatUiText(kUnitCountText, {static_cast<int>(User().GetUnitCardCount()),
                                           static_cast<int>(User().GetNumofUnitSlot())}));
}

// Exactly one of the two bars is meant to show, depending on whether a price exists. Tag 2100
// occurs twice: as the bar directly under the panel and as a child of bar 2000, where the price
// label sits.
void CPanelUnitList::UpdatePurchaseUnitSlotBtn() {
  const auto price = army_rules::UnitSlotPrice(Purchases());
  engine::Node* withButton = getChildByTag(2000);
  engine::Node* without = getChildByTag(2100);
  if (withButton) withButton->setVisible(price.has_value());
  if (without) without->setVisible(!price.has_value());
  if (price) SetLabelAt(this, {2000, 2100, 2110, 2111}, std::to_string(*price));
}

void CPanelUnitList::OnPurchaseExtendUnitListItem(engine::Ref*) {
  const auto price = army_rules::UnitSlotPrice(Purchases());
  if (!price) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle), SystemText(kNoMorePurchase),
              nullptr, 0, nullptr);
    return;
  }
  const int slotsAfter = User().GetNumofUnitSlot() + static_cast<int>(army_rules::kSlotsPerPurchase);
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Question, UiText(kPurchaseTitle),
            FormatSystemText(kPurchaseQuestion, {static_cast<int>(*price), slotsAfter}), nullptr, eConfirmPurchase,
            this);
}

// The price is worked out again instead of being carried over from the question, so it fits the
// purchase count at the time of the answer. Gold equal to the price is enough. Nothing changes on
// the panel until the reply arrives.
void CPanelUnitList::ConfirmPurchase() {
  const auto price = army_rules::UnitSlotPrice(Purchases());
  if (!price) return;
  if (User().resource.Amounts[_sUserResourceInfo::kGold] < *price) {
    OpenGoldShortage(GetSceneBase(), eGoldShortage, this);
    return;
  }
  SendGameRequest(&C2GS::Proxy::RQ_PurchaseUnitSlot);
}

// Only a result of 1 counts as consent; null data is treated as a refusal. Ids 5 and 6 are taken
// here before the base class sees them, so the base must not use them for its own popups.
void CPanelUnitList::CallbackMethod(unsigned long id, void* data) {
  const bool ok = data != nullptr && *static_cast<int*>(data) == 1;
  switch (id) {
    case eConfirmPurchase:
      if (ok) ConfirmPurchase();
      break;
    case eGoldShortage:
      if (ok) OpenShopAt(GetSceneBase(), 1, eBattleButton::Keep);
      break;
    default: CUnitSelectList::CallbackMethod(id, data); break;
  }
}

// Expects the player state to hold the new slot and purchase counts already, since the rows, the
// count, the price bar and the popup all read them from there.
void CPanelUnitList::RS_PurchaseUnitSlot() {
  // Rows follow the slots the player now has, never more.
  AddRows(User().GetNumofUnitSlot());
  if (GetMenu()) GetMenu()->setScrollOffset(0);
  UpdateUnitCount();
  UpdatePurchaseUnitSlotBtn();
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kPurchaseTitle),
            FormatSystemText(kPurchaseDone, {static_cast<int>(User().GetNumofUnitSlot())}), nullptr, 0, nullptr);
}

engine::Node* CPanelUnitList::FindChild(int id) {
  switch (id) {
    case 40: return rows_.empty() ? nullptr : rows_.front();
    case 41: {
      engine::Node* bar = getChildByTag(2000);
      // Id 41 resolves inside whichever bar is showing: 2000 > 2100 > 2120 while purchases are
      // left, otherwise 2100 > 2120.
      return bar && bar->isVisible() ? FindByTagPath(bar, {2100, 2120}) : FindByTagPath(this, {2100, 2120});
    }
    default: return CUnitSelectList::FindChild(id);
  }
}
