/*
 * Fills one of several message layouts kept in a single popup and passes the pressed button back
 * to whoever opened it. Each opener goes through Open, which stores the callback id and handler,
 * switches to the style's child and returns that child for filling. Replies then leave in two
 * ways: Answer for those that close the popup, and Report for those that keep it up so that
 * another popup can follow. An opener has to run first, since Report stays silent without a
 * handler.
 */
#include "panels/shop/PanelPopupShop.h"

#include <algorithm>
#include <iterator>

#include "data/CallBackHandler.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "data/tables/UnitRecords.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "panels/shop/ItemTexts.h"
#include "panels/shop/PackageItems.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "platform/popups/Placement.h"
#include "state/Macro.h"
#include "state/TutorialHook.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"
#include "ui/UIXmlParser.h"
#include "ui/UnitCardView.h"
#include "ui/rows/ItemIcon.h"

namespace {

// Works on its own copy, taken by value, because the symbol correction edits the string in place;
// callers can pass a const text or a literal.
std::string Corrected(std::string text) {
  CMacro::XmlStringSymbolCorrect(text);
  return text;
}

void PlaySound(unsigned char n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(n); }

constexpr const char* kSheets[] = {"ui/image/basecamp/ui/shop/package.plist",
                                   "ui/image/common/icon/icon.plist",
                                   "ui/image/basecamp/ui/shop/ui.plist"};

constexpr int kUnitKind = 16;
constexpr float kCardHeightShare = 0.58f;

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

// The cast holds only because the lookup names the item-package table; another table would need
// another record type.
const _sItemPackageData* PackageRecord(uint16_t package) {
  return static_cast<const _sItemPackageData*>(Data().GetDataDeposit().GetData(package, eDataType_ItemPackage));
}

constexpr CardPlacement kCentredCard{{0.5f, kCardHeightShare}, {0, 0}};

}  // namespace

CPanelPopup_Shop* CPanelPopup_Shop::create(CSceneBase* scene) {
  auto* popup = new CPanelPopup_Shop;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

bool CPanelPopup_Shop::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  return CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str());
}

void CPanelPopup_Shop::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_Shop::onOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_Shop::onCancel));
  RegisterHandler(3, engine::menuSelector(&CPanelPopup_Shop::onVIPPackageInfo));
  RegisterHandler(4, engine::menuSelector(&CPanelPopup_Shop::onVIPPackageItemDetailInfo));
  RegisterHandler(5, engine::menuSelector(&CPanelPopup_Shop::onSingleItemDetailInfo));
}

void CPanelPopup_Shop::SetPopupStyle(eShop_PopupStyle style) {
  style_ = style;
  CMacro::SelectComboItem(this, style);
}

// Gives null when the layout has no child for the style. The answer target and the style are
// stored even then, so openers test the node before filling it.
engine::Node* CPanelPopup_Shop::Open(eShop_PopupStyle style, unsigned long callbackId,
                                     ICallBackHandler* handler) {
  SetAnswer(callbackId, handler);
  SetPopupStyle(style);
  return getChildByTag(style);
}

void CPanelPopup_Shop::OpenPopupPanel(eShop_PopupStyle style, const std::string& title,
                                      const std::string& text, unsigned long callbackId,
                                      ICallBackHandler* handler, uint32_t first, uint32_t second) {
  if (engine::Node* node = Open(style, callbackId, handler)) {
    SetChildLabel(node, eTitle, title);
    SetChildLabel(node, eText, Corrected(text));
    SetChildLabel(node, eSecond, std::to_string(first));
    SetChildLabel(node, eThird, std::to_string(second));
    engine::Node* buttons = node->getChildByTag(eButtons);
    // A style without a button tagged 1 is left as it is. With 500 in hand and a cost of 870 the
    // button is disabled; with exactly 870 it stays enabled.
    if (auto* ok = dynamic_cast<engine::MenuItem*>(buttons ? buttons->getChildByTag(1) : nullptr)) {
      ok->setEnabled(first >= second);
    }
  }
  // Played even if no child was found. Notices get sound 6 here, while the package popup below
  // gives 6 to the question style instead.
  PlaySound(style == eStyle_Notice ? 6 : 5);
}

void CPanelPopup_Shop::OpenPopupPanel(eShop_PopupStyle style, const std::string& title,
                                      const std::string& text, const char* second,
                                      unsigned long callbackId, ICallBackHandler* handler) {
  if (engine::Node* node = Open(style, callbackId, handler)) {
    SetChildLabel(node, eTitle, title);
    SetChildLabel(node, eText, Corrected(text));
    SetChildLabel(node, eSecond, second ? Corrected(second) : std::string());
  }
  PlaySound(style == eStyle_Notice ? 6 : 5);
}

void CPanelPopup_Shop::OpenSubCategoryPopup(eShop_PopupStyle style, const std::string& packageFrame,
                                            const std::string& currencyFrame,
                                            const std::string& packageName,
                                            const std::string& priceText,
                                            unsigned long callbackId, ICallBackHandler* handler) {
  // The sheets are loaded first because the frames set below are looked up by name.
  for (const char* sheet : kSheets) {
    singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(sheet, eSheetSource::External,
                                                                    eSheetKeep::Temporary);
  }
  if (engine::Node* node = Open(style, callbackId, handler)) {
    SetFrameAt(node, {eTitle}, packageFrame);
    if (engine::Node* currency = node->getChildByTag(eThird)) {
      // The empty test comes first, so no lookup is made for an empty name. A currency frame that
      // can't be set hides the sprite too, instead of leaving the layout's own picture.
      currency->setVisible(!currencyFrame.empty() && SetFrameAt(node, {eThird}, currencyFrame));
    }
    SetChildLabel(node, eText, Corrected(packageName));
    SetChildLabel(node, eSecond, Corrected(priceText));
  }
  PlaySound(style == eStyle_Question ? 6 : 5);
}

void CPanelPopup_Shop::OpenItemDetailInfo(uint16_t package, const _sItemData& item, unsigned long callbackId,
                                          ICallBackHandler* handler) {
  // The popup is opened and made half transparent (128 of 255) before the package is looked up, so
  // a package missing from the table still gives a popup that can be answered, only unfilled.
  engine::Node* style = Open(eStyle_ItemDetail, callbackId, handler);
  setOpacity(128);
  engine::Node* node = style && PackageRecord(package) ? style->getChildByTag(eItemNode) : nullptr;
  if (node == nullptr) return;
  SetChildLabel(node, eItemAmount, ItemAmountText(item));
  // For a unit the icon is hidden and a card built from its spec id takes the place; other items
  // show their icon frame.
  const bool unit = item.kind == kUnitKind;
  if (engine::Node* icon = node->getChildByTag(eItemIcon)) {
    icon->setVisible(!unit);
    if (!unit) SetFrameAt(node, {eItemIcon}, ItemIconFrame(item));
  }
  if (unit) AddUnitCard(node, item.UnitSpecId(), kCentredCard);
  const char* name = Data().GetItemName(item.id);
  const char* description = Data().GetItemDescription(item.id);
  SetChildLabel(node, eItemName, name ? name : "");
  SetChildLabel(node, eItemText, Corrected(description ? description : ""));
}

void CPanelPopup_Shop::OpenVIPPackageInfo(const std::string& packageName, uint16_t package,
                                          unsigned long callbackId, ICallBackHandler* handler) {
  engine::Node* style = Open(eStyle_VipPackage, callbackId, handler);
  if (style == nullptr) return;
  SetChildLabel(style, eTitle, packageName);
  auto* menu = dynamic_cast<CCScrollMenu*>(style->getChildByTag(kItemMenu));
  const _sItemPackageData* record = PackageRecord(package);
  // The title is already set at this point, so a package missing from the table shows its name
  // without item buttons.
  if (menu == nullptr || record == nullptr) return;
  AddPackageItemButtons(menu, *record, this, engine::menuSelector(&CPanelPopup_Shop::onVIPPackageItemDetailInfo),
                        kCentredCard);
}

// The button's tag is the item id, so the item travels as the result itself. It goes out under
// kItemDetailId and not the opener's id, which lets the handler tell an item tap from OK.
void CPanelPopup_Shop::onVIPPackageItemDetailInfo(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (button != nullptr) Report(button->getTag(), kItemDetailId);
}

// With closeOnOk_ cleared, OK sends 1 under the opener's id but leaves the popup up, so it can be
// pressed again.
void CPanelPopup_Shop::onOk(engine::Ref*) {
  if (closeOnOk_) {
    Answer(1);
  } else {
    Report(1, GetCallbackId());
  }
}

void CPanelPopup_Shop::keyBackClicked() {
  if (style_ != eStyle_BonusRecruit) Answer(2);
}

// Hands on the address of a member and not of a local, so the pointer still leads to the result
// after this returns; the next report overwrites it.
void CPanelPopup_Shop::Report(int result, unsigned long id) {
  if (!isVisible() || GetHandler() == nullptr) return;
  answer_ = result;
  ReportTo(GetHandler(), id, &answer_);
}

void CPanelPopup_Shop::onEnterTransitionDidFinish() {
  CPanelBase::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

// Other targets give null. The test for an empty child list is needed because front() on an empty
// list is undefined.
engine::Node* CPanelPopup_Shop::FindChild(int target) {
  engine::Node* buttons = target == 33 ? FindByTagPath(this, {eStyle_NormalRecruit, eButtons}) : nullptr;
  if (!buttons || buttons->getChildren().empty()) return nullptr;
  return buttons->getChildren().front();
}
