#pragma once

#include <cstdint>
#include <string>

#include "panels/kit/KitPanel.h"

struct _sClanItemData;
struct _sClanItemPackageData;

// The clan shop's dialog: a message, a slot's purchase confirmation, the purchase result and a
// clan item's contents, one layout node per style. OK reports 1 and Cancel 2 to the handler
// with the opener's callback id, after the dialog has left; the contents button reports 100
// (data: the button's tag) and the dialog stays.
class CPanelPopup_ClanShop : public CKitPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_clanshop.xml";
  static constexpr int kContentsTag = 400090;
  static constexpr unsigned long kContentsId = 100;
  enum ePopupStyle : int { eStyleMessage = 1, eStylePurchase, eStyleResult, eStyleContents };
  enum eTag : int {
    eTitle = 102, eText = 103, eGoods = 105, ePriceIcon = 106, ePrice = 107, eName = 108, eDescription = 109,
    eContentsHolder = 300, eContentsImage = 301, eContentsAmount = 302
  };
  enum eControl : uint16_t { eOk = 1, eCancel, eContentsInfo };
  enum eAnswer : int { eAnswerOk = 1, eAnswerCancel = 2 };

  static CPanelPopup_ClanShop* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override { onCancel(nullptr); }
  void CallbackMethod(unsigned long, void*) override {}

  void SetPopupStyle(int style);
  void OpenPopupPanel(int style, const std::string& title, const std::string& text, unsigned long callbackId,
                      ICallBackHandler* handler);
  // The goods of the clan item (its 1-based position in the item table), their price and name.
  void OpenPopupPurchase(uint16_t clanItemId, int quantity, int style, unsigned long callbackId,
                         ICallBackHandler* handler);
  void OpenPopupContentsInfo(uint16_t clanItemId, unsigned long callbackId, ICallBackHandler* handler);

  void onOk(engine::Ref*) { Answer(eAnswerOk); }
  void onCancel(engine::Ref*) { Answer(eAnswerCancel); }
  void onContentsInfo(engine::Ref* sender);

  uint16_t ClanItemId() const { return clanItemId_; }

 private:
  void Answer(int answer);
  void Store(uint16_t clanItemId, unsigned long callbackId, ICallBackHandler* handler);
  // The item and its goods record; false when either is missing.
  bool Records(const _sClanItemPackageData*& item, const _sClanItemData*& goods) const;
  void FillPrice(engine::Node* view, const _sClanItemPackageData& item) const;

  unsigned long callbackId_ = 0;
  ICallBackHandler* handler_ = nullptr;  // not owned
  uint16_t clanItemId_ = 0;
};

// The frame of a clan goods kind's icon (kinds 2 and 3; other kinds draw as kind 2).
std::string ClanGoodsIcon(const _sClanItemData& goods);
