#pragma once

#include <cstdint>
#include <string>

#include "app/BaseCampPanels.h"
#include "panels/shop/PackageItems.h"
#include "platform/popups/PopupPanel.h"

struct _sItemData;

// The shop's message box: package details with their price, purchase confirmations with the
// player's amount against the cost, results and errors. One layout child per style; opening
// shows that child, fills it and remembers the callback id and handler its buttons answer.
// Openers give it the tag: 400020 for confirmations a reply closes, 400021 for the rest.
// Other families make it through the registry (IPanelPopupShop::kShopPopupKey).
class CPanelPopup_Shop : public CPopupPanel, public IPanelPopupShop {
 public:
  enum eShop_PopupStyle : uint8_t {
    eStyle_Notice = 1,
    eStyle_Question = 2,
    eStyle_NormalRecruit = 3,
    eStyle_GoldRecruit = 4,
    eStyle_GoldShortage = 6,
    eStyle_CreditShortage = 7,
    eStyle_Detail = 8,
    eStyle_WideDetail = 9,
    eStyle_BonusRecruit = 14,
    eStyle_VipPackage = 15,
    eStyle_ItemDetail = 16,
    eStyle_TicketRecruit = 17,
    eStyle_HonorShortage = 18
  };
  enum eTag { eTitle = 102, eText = 103, eButtons = 104, eSecond = 107, eThird = 108 };
  // The answers beside OK (1) and Cancel (2).
  enum eAnswer { eAnswer_VipPackage = 100 };
  static constexpr unsigned long kItemDetailId = 101;     // an item of the package contents
  static constexpr unsigned long kPackageDetailId = 102;  // the first item's detail
  enum eDetailTag { eItemNode = 300, eItemIcon = 301, eItemAmount = 302, eItemName = 303, eItemText = 304 };
  static constexpr int kItemMenu = 200;
  static constexpr int kCardZ = kUnitCardZ;
  static constexpr int kConfirmTag = 400020, kDetailTag = 400021;
  static constexpr const char* kLayout = "ui/xml/panelpopup_shop.xml";

  static CPanelPopup_Shop* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  // Shows only the direct child tagged with the style.
  void SetPopupStyle(eShop_PopupStyle style);
  // Labels 102 and 103 get the title and text, 107 and 108 the numbers; OK is disabled when
  // the first number (what the player has) is below the second (the cost).
  void OpenPopupPanel(eShop_PopupStyle style, const std::string& title, const std::string& text,
                      unsigned long callbackId, ICallBackHandler* handler, uint32_t first,
                      uint32_t second);
  // Label 107 gets the second text (none leaves it empty).
  void OpenPopupPanel(eShop_PopupStyle style, const std::string& title, const std::string& text,
                      const char* second, unsigned long callbackId, ICallBackHandler* handler);
  // IPanelPopupShop: the same by the style's number; a style without its node shows nothing.
  void OpenPopupPanel(uint8_t style, const std::string& title, const std::string& text, const char* second,
                      unsigned long callbackId, ICallBackHandler* handler) override {
    OpenPopupPanel(static_cast<eShop_PopupStyle>(style), title, text, second, callbackId, handler);
  }
  // Sprite 102 the package picture, sprite 108 the currency picture (hidden when empty),
  // label 103 the package name, label 107 the price text.
  void OpenSubCategoryPopup(eShop_PopupStyle style, const std::string& packageFrame,
                            const std::string& currencyFrame, const std::string& packageName,
                            const std::string& priceText, unsigned long callbackId,
                            ICallBackHandler* handler);

  // Style 16, the detail of one item of a package (nothing filled for a package missing from
  // the table): in node 300 the amount (302), the item's picture (301) or for a unit a small
  // card, the name (303) and the description (304).
  void OpenItemDetailInfo(uint16_t package, const _sItemData& item, unsigned long callbackId,
                          ICallBackHandler* handler);
  // Style 15, the contents of a package: its name (102) and, in the scroll menu 200, a button
  // per item of the package found in the item table (tag the item id), which asks for that
  // item's detail.
  void OpenVIPPackageInfo(const std::string& packageName, uint16_t package, unsigned long callbackId,
                          ICallBackHandler* handler);

  // Openers that keep the popup after OK clear this.
  void SetCloseOnOk(bool close) { closeOnOk_ = close; }
  eShop_PopupStyle GetStyle() const { return style_; }

  void onOk(engine::Ref*);
  void onCancel(engine::Ref*) { Answer(2); }
  void onVIPPackageInfo(engine::Ref*) { Report(eAnswer_VipPackage, GetCallbackId()); }
  void onSingleItemDetailInfo(engine::Ref*) { Report(0, kPackageDetailId); }
  // An item button of the package contents: its item id to callback 101.
  void onVIPPackageItemDetailInfo(engine::Ref* sender);
  // Cancel, except on the bonus-recruit offer, which only its buttons answer.
  void keyBackClicked() override;
  void onEnterTransitionDidFinish() override;
  // 33: the first button of the normal-recruit confirmation.
  engine::Node* FindChild(int target) override;

 private:
  engine::Node* Open(eShop_PopupStyle style, unsigned long callbackId, ICallBackHandler* handler);
  // Tells the handler without closing, while the popup is shown.
  void Report(int result, unsigned long id);

  eShop_PopupStyle style_ = static_cast<eShop_PopupStyle>(0);
  bool closeOnOk_ = true;
  int answer_ = 0;  // the result a staying report passes
};
