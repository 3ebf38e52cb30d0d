/*
 * Fills the clan shop's dialog for one package, either to confirm its purchase or to show its
 * contents. Both openers store the package id and the answer, switch to the style's view and then
 * look up two records: the package and, through its itemPosition, the goods in it. If either is
 * missing, the view is left unfilled. Unit goods are drawn as a card of several sprites and other
 * goods as an icon, while FillPrice writes price and name for both.
 */
#include "panels/clan/PanelPopupClanShop.h"

#include <algorithm>

#include "data/DataFileMgr.h"
#include "data/DataType.h"
#include "data/Singleton.h"
#include "data/tables/ClanRecords.h"
#include "engine/MenuItem.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr uint8_t kUnitCard = 0, kDraftCard = 1, kConstruct = 3;
constexpr const char* kPriceIcons[3] = {"image_common_icon_icon_clan_point.png", "image_common_icon_icon_gold.png",
                                        "image_common_icon_icon_credit.png"};

const CDataFileLoader& Loader() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// The sprites are made by frame name, so the openers load these sheets before they add any.
void LoadGoodsSheets() {
  rows::LoadSheets({"ui/image/basecamp/ui/clan/button.plist", "ui/image/basecamp/ui/shop/ui.plist",
                    "ui/image/common/flag/slot.plist"});
}

// The small unit card of unit goods, its sprites added to the holder in order.
void AddUnitCard(engine::Node* holder, const _sClanItemData& goods) {
  // The id is padded to five digits: unit 42 loads "unit/unit_00042/unit_card_s.plist".
  const std::string sheet = rows::Printed("unit/unit_%05d/unit_card_s.plist", int(goods.unitSpecId));
  rows::LoadSheets({sheet.c_str()});
  rows::AddSprite(holder, 0, rows::Printed("image_common_unit_smallslot_%d_%d_back.png", int(goods.gradeOrIndex), 0).c_str(), {50, 50});
  rows::AddSprite(holder, 0, rows::Printed("image_common_unit_smallslot_%d_frame.png", int(goods.gradeOrIndex)).c_str(), {50, 50});
  if (goods.kind == kUnitCard) {
    // A unit without a spec record only goes without its nation's flag; the rest of the card is
    // still drawn.
    if (const _sUnit_Spec_Data* spec = Loader().GetUnitSpecData(goods.unitSpecId)) {
      rows::AddSprite(holder, 0, rows::Printed("image_common_flag_slot_%02d.png", int(spec->nation)).c_str(), {20, 85});
    }
    rows::AddSprite(holder, 0, rows::Printed("unit_%05d_s.png", int(goods.unitSpecId)).c_str(), {50, 50});
  } else {
    // For draft goods resourceKind picks the card's picture, while in ClanGoodsIcon it picks the
    // resource.
    rows::AddSprite(holder, 0, rows::Printed("image_basecamp_ui_shop_ui_btn_draft_type_card_%d_n.png", int(goods.resourceKind)).c_str(),
                    {50, 50});
  }
}

bool IsUnitGoods(const _sClanItemData& goods) { return goods.kind == kUnitCard || goods.kind == kDraftCard; }

}  // namespace

std::string ClanGoodsIcon(const _sClanItemData& goods) {
  if (goods.kind == kConstruct) return "image_common_icon_icon_construct.png";
  // Resource kind 2 with index 1 gives "..._unit_res_2_1.png". The same gradeOrIndex field is the
  // grade on a unit card.
  return rows::Printed("image_common_icon_icon_unit_res_%d_%d.png", int(goods.resourceKind), int(goods.gradeOrIndex));
}

CPanelPopup_ClanShop* CPanelPopup_ClanShop::create(CSceneBase* scene) {
  auto* popup = new CPanelPopup_ClanShop;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

void CPanelPopup_ClanShop::HandlerRegisterStep() {
  // The base class registers its own controls first; this panel only adds the contents button.
  CClanStyledPopup::HandlerRegisterStep();
  RegisterHandler(eContentsInfo, engine::menuSelector(&CPanelPopup_ClanShop::onContentsInfo));
}

void CPanelPopup_ClanShop::onContentsInfo(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (!isVisible() || button == nullptr || Handler() == nullptr) return;
  int tag = button->getTag();
  // Passes the button's tag by pointer to a local, which the handler must read during the call.
  ReportTo(Handler(), kContentsId, &tag);
}

// Has to come before Records and FillPrice, as both read the stored id.
void CPanelPopup_ClanShop::Store(uint16_t clanItemId, unsigned long callbackId, ICallBackHandler* handler) {
  clanItemId_ = clanItemId;
  SetAnswer(callbackId, handler);
}

// True only if both records were found. On false, item may still be set while goods is null, so
// callers go by the result.
bool CPanelPopup_ClanShop::Records(const _sClanItemPackageData*& item, const _sClanItemData*& goods) const {
  const CDataDeposit& data = Loader().GetDataDeposit();
  item = static_cast<const _sClanItemPackageData*>(data.GetDataByLoc(clanItemId_, eDataType_ClanShopPackage));
  goods = item ? static_cast<const _sClanItemData*>(data.GetDataByLoc(item->itemPosition, eDataType_ClanShopItem)) : nullptr;
  return goods != nullptr;
}

void CPanelPopup_ClanShop::FillPrice(engine::Node* view, const _sClanItemPackageData& item) const {
  // Currencies 0 to 2 pick their icon; a higher value is held at 2 and shows the credit icon,
  // which keeps the index inside the table.
  SetFrameAt(view, {ePriceIcon}, kPriceIcons[std::min<unsigned>(item.currency, 2)]);
  SetLabelAt(view, {ePrice}, std::to_string(item.price));
  const char* name = Loader().GetClanItemPackageName(clanItemId_);
  // A null name becomes an empty one, since a string cannot be built from a null pointer.
  SetLabelAt(view, {eName}, name ? name : "");
}

void CPanelPopup_ClanShop::OpenPopupPurchase(uint16_t clanItemId, int quantity, int style, unsigned long callbackId,
                                             ICallBackHandler* handler) {
  Store(clanItemId, callbackId, handler);
  SetPopupStyle(style);
  const _sClanItemPackageData* item = nullptr;
  const _sClanItemData* goods = nullptr;
  engine::Node* view = getChildByTag(style);
  if (view == nullptr || !Records(item, goods)) return;
  LoadGoodsSheets();
  if (engine::Node* holder = view->getChildByTag(eGoods)) {
    // Clears the sprites of the previous goods, which would otherwise remain under the new ones
    // when the dialog is opened again.
    holder->removeAllChildren();
    if (IsUnitGoods(*goods)) {
      AddUnitCard(holder, *goods);
    } else {
      rows::AddSprite(holder, 0, "image_basecamp_ui_clan_panel_shop_item_bg.png", {50, 50});
      rows::AddSprite(holder, 0, ClanGoodsIcon(*goods).c_str(), {50, 60});
      // The quantity is a picture, not a label: 5 needs the frame "..._item_quantity_5.png" in the
      // loaded sheets.
      rows::AddSprite(holder, 0, rows::Printed("image_basecamp_ui_clan_panel_item_quantity_%d.png", quantity).c_str(), {50, 15});
    }
  }
  FillPrice(view, *item);
}

void CPanelPopup_ClanShop::OpenPopupContentsInfo(uint16_t clanItemId, unsigned long callbackId, ICallBackHandler* handler) {
  Store(clanItemId, callbackId, handler);
  SetPopupStyle(eStyleContents);
  const _sClanItemPackageData* item = nullptr;
  const _sClanItemData* goods = nullptr;
  engine::Node* view = getChildByTag(eStyleContents);
  if (view == nullptr || !Records(item, goods)) return;
  LoadGoodsSheets();
  if (IsUnitGoods(*goods)) {
    if (engine::Node* holder = FindByTagPath(view, {eContentsHolder, eContentsImage})) AddUnitCard(holder, *goods);
    // Unit goods are shown as one piece without reading their amount; other goods print the amount
    // from their record.
    SetLabelAt(view, {eContentsHolder, eContentsAmount}, "1");
  } else {
    SetFrameAt(view, {eContentsHolder, eContentsImage}, ClanGoodsIcon(*goods));
    SetLabelAt(view, {eContentsHolder, eContentsAmount}, std::to_string(goods->amount));
  }
  FillPrice(view, *item);
  const char* description = Loader().GetClanItemPackageDescription(clanItemId_);
  SetLabelAt(view, {eDescription}, description ? description : "");
}
