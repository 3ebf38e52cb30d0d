#pragma once

#include <cstdint>
#include <string>

#include "panels/clan/ClanStyledPopup.h"

struct _sClanItemData;
struct _sClanItemPackageData;

// The clan shop's dialog: a message, a slot's purchase confirmation, the purchase result and a
// clan item's contents, one layout node per style. OK reports 1 and Cancel 2 to the handler
// with the opener's callback id, after the dialog has left; the contents button reports 100
// (data: the button's tag) and the dialog stays.
class CPanelPopup_ClanShop : public CClanStyledPopup {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_clanshop.xml";
  static constexpr int kContentsTag = 400090;
  static constexpr unsigned long kContentsId = 100;
  enum ePopupStyle : int { eStyleMessage = 1, eStylePurchase, eStyleResult, eStyleContents };
  enum eTag : int {
    eGoods = 105, ePriceIcon = 106, ePrice = 107, eName = 108, eDescription = 109,
    eContentsHolder = 300, eContentsImage = 301, eContentsAmount = 302
  };
  static constexpr uint16_t eContentsInfo = 3;  // the contents button's control

  static CPanelPopup_ClanShop* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override { return InitWithLayout(scene, kLayout); }
  void HandlerRegisterStep() override;

  // The goods of the clan item (its 1-based position in the item table), their price and name.
  void OpenPopupPurchase(uint16_t clanItemId, int quantity, int style, unsigned long callbackId,
                         ICallBackHandler* handler);
  void OpenPopupContentsInfo(uint16_t clanItemId, unsigned long callbackId, ICallBackHandler* handler);

  void onContentsInfo(engine::Ref* sender);

  uint16_t ClanItemId() const { return clanItemId_; }

 private:
  void Store(uint16_t clanItemId, unsigned long callbackId, ICallBackHandler* handler);
  // The item and its goods record; false when either is missing.
  bool Records(const _sClanItemPackageData*& item, const _sClanItemData*& goods) const;
  void FillPrice(engine::Node* view, const _sClanItemPackageData& item) const;

  uint16_t clanItemId_ = 0;
};

// The frame of a clan goods kind's icon (kinds 2 and 3; other kinds draw as kind 2).
std::string ClanGoodsIcon(const _sClanItemData& goods);
