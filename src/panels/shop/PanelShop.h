#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

class CCScrollMenu;
class CPanelPopup_Shop;
class CPurchaseItemCell;
struct _sItemData;
struct _sItemPackageData;

// The base camp's shop (tag 400019): the packages of the item-package table by page, sold for
// credit, gold, honour points or through the platform store. The server grants every purchase;
// the panel asks, then tells the player. Paid store receipts go through the purchase keeper.
class CPanelShop : public CKitPanel, public IPanelShop, public IPanelShopCategory {
 public:
  static constexpr int kTag = IPanelShop::kTag;
  static constexpr const char* kLayout = "ui/xml/panelshop.xml";
  static constexpr uint8_t kCategories = 7, kPackagePages = 6;
  enum eCallback : unsigned long {
    eCb_PackageDetail = 11,
    eCb_Result = 12,
    eCb_GoldShortage = 13,
    eCb_CreditShortage = 14,
    eCb_VipLocked = 15,
    eCb_BonusGold = 16,
    eCb_StoreConfirm = 18,
    eCb_ItemDetail = 101,     // an item of the package contents (data: its id)
    eCb_PackageItemDetail = 102  // the selected package's first item
  };

  static CPanelShop* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  // Closes only while no request is under way.
  void keyBackClicked() override;

  void ShowCategotyAtIndex(uint8_t index);
  void SetCategory(uint8_t category) override { ShowCategotyAtIndex(category); }
  uint8_t GetCategory() const { return category_; }
  bool IsIdle() const { return idle_; }
  bool IsBonusGoldDue() const { return bonusGoldDue_; }
  CPurchaseItemCell* GetBonusGoldCell() const { return bonusGoldCell_; }
  void NotifyVipPackage(bool on);
  // The cells of a package page, in the order shown.
  const std::vector<CPurchaseItemCell*>& CellsOfPage(uint8_t page) const { return cells_[page]; }

  void CallbackMethod(unsigned long id, void* data) override;

  // IPanelShop.
  void PurchaseItemComplete(uint16_t package, bool toPost, uint32_t balance, uint32_t newValue,
                            const _sUserVipSystemInfo& vip) override;
  void PurchaseItemError(int code) override;
  void CallIABModule() override;
  void CheckIABStatusError(int code) override;
  void GetBonusGold(unsigned int gold) override;
  void GetBonusGoldError(int code) override;
  void NotifyGoldBonus(bool on) override;
  void UpdateResource() override;
  void IABItemResult(int code, bool ok, const std::string& receipt,
                     const std::string& signature) override;
  void IABItemResultForPC(int package) override;
  // The recruit page is not part of this panel yet: its calls change nothing.
  void UpdateRecruitBtn() override {}
  bool IsRefreshing() const override { return false; }
  void SetRecruitList() override {}
  void SetRecruitUnitList(const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>&) override {}
  void SetRecruitResultSlot(uint8_t) override {}
  void SetBonusPoint() override {}
  void UpdateRecruitButtonForTicket() override {}

 private:
  void OnCategory(engine::Ref* sender);
  void OnSelectedVIPPackage(engine::Ref* sender);
  void ItemSlotSelected(engine::Ref* sender);
  void DisableItemSlotSelected(engine::Ref* sender);
  void GoldBonusItemSlotSelected(engine::Ref* sender);

  void LoadItemInfo();
  // The bonus gold's countdown: due once the server time passed its time, else refreshed
  // every second until it does.
  void InitUpdateBonusGoldTimer();
  void RefreshBonusGoldRemainTime(float);
  int64_t BonusGoldRemaining();
  void ConfirmPurchase();
  // The package contents: the art of its units first, then the view (on CB_UPDATE_COMPLETE).
  void CheckUnitUpdate();
  void OpenPackageContents();
  CPanelPopup_Shop* NewDetailPopup();
  void OpenItemDetail(uint16_t item);
  // After a result that raised the VIP level: the VIP panel in place of the shop.
  void FollowVipLevelUp();
  // A request that went out (none goes while another is outstanding) makes the panel busy.
  void SendRequestBusy(bool sent);
  void ShowNotice(int titleUiText, const std::string& text, unsigned long callbackId = 0,
                  int tag = 400021);
  void RemoveSoldOutCell(uint16_t package);
  const _sItemData* FirstItemOf(const _sItemPackageData* package) const;

  uint8_t category_ = 0;
  std::array<std::vector<CPurchaseItemCell*>, kPackagePages> cells_;  // children of the menus
  std::array<CCScrollMenu*, kPackagePages> menus_{};
  CPurchaseItemCell* bonusGoldCell_ = nullptr;
  const _sItemPackageData* selected_ = nullptr;  // in the data tables
  bool idle_ = true;
  bool bonusGoldDue_ = false;
  bool vipPackageInfoPending_ = false;
  CUnitArtGate unitArt_{this};
};
