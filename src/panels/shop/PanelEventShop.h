/*
 * Declares the event shop panel, which shows packages on three pages and answers the game's shop
 * replies. It is reached through two interfaces: IPanelShop for purchase, store and recruit
 * results, and IPanelShopCategory for choosing the page. The state below links a request to its
 * later reply, so a method that clears it also decides what that reply can still do.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

class CCScrollMenu;
class CPurchaseItemCell;
struct _sItemData;
struct _sItemPackageData;

// The event shop (tag 400097): the packages the table gives the event shop, on three pages
// (units, packages, a third), bought as in the shop; units bought here come through the
// recruit reply and go to the recruit result popup.
class CPanelEventShop : public CKitPanel, public IPanelShop, public IPanelShopCategory {
 public:
  static constexpr int kTag = IPanelShop::kEventShopTag;
  static constexpr const char* kLayout = "ui/xml/paneleventshop.xml";
  static constexpr uint8_t kPages = 3;
  // Given to popups as callback ids and matched in CallbackMethod. They must differ from each
  // other and from CB_UPDATE_COMPLETE, which arrives by the same method.
  enum eCallback : unsigned long {
    eCb_Detail = 11,
    eCb_GoldShortage = 13,
    eCb_CreditShortage = 14,
    eCb_StoreConfirm = 18,
    eCb_PackageItemDetail = 102
  };

  static CPanelEventShop* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override;
  void CallbackMethod(unsigned long id, void* data) override;

  void SelectCategroy(int category);
  void SetCategory(uint8_t category) override { SelectCategroy(category); }
  int GetCategory() const { return category_; }
  void NotifyUnitTab(bool on);
  void NotifyPackageTab(bool on);
  // The page indexes the array unchecked, so it must be below kPages.
  const std::vector<CPurchaseItemCell*>& CellsOfPage(uint8_t page) const { return cells_[page]; }
  const _sItemPackageData* GetSelected() const { return selected_; }

  // IPanelShop: the purchase, store and recruit calls; the recruit page's are not this panel's.
  void PurchaseItemComplete(uint16_t package, bool toPost, uint32_t balance, uint32_t newValue,
                            const _sUserVipSystemInfo& vip) override;
  void PurchaseItemError(int code) override;
  void CallIABModule() override;
  void CheckIABStatusError(int) override {}
  void GetBonusGold(unsigned int) override {}
  void GetBonusGoldError(int) override {}
  void UpdateRecruitBtn() override {}
  void NotifyGoldBonus(bool) override {}
  void UpdateResource() override;
  void IABItemResult(int code, bool ok, const std::string& receipt, const std::string& signature) override;
  void IABItemResultForPC(int package) override;
  bool IsRefreshing() const override { return false; }
  void SetRecruitList() override {}
  void SetRecruitUnitList(const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) override;
  void SetRecruitResultSlot(uint8_t) override {}
  void SetBonusPoint() override {}
  void UpdateRecruitButtonForTicket() override {}

 private:
  void OnCategorySelected(engine::Ref* sender);
  void OnItemSlotSelected(engine::Ref* sender);
  void LoadItemInfo();
  void CheckFirstShowCategory();
  void Confirm();
  void ShowShortage(int style, unsigned long callbackId);
  void ShowNotice(const std::string& text);
  void CheckUnitUpdate();
  void OnRecruitSuccess();
  void RemoveSoldOutCell(uint16_t package);
  const _sItemData* FirstItemOf(const _sItemPackageData* package) const;

  int category_ = 0;
  // Found in the layout by page number; an entry is null if the layout has no such menu, and is
  // tested before use.
  std::array<CCScrollMenu*, kPages> menus_{};
  // Plain pointers to cells that are children of the menus. A cell taken out of its menu must
  // leave this list too.
  std::array<std::vector<CPurchaseItemCell*>, kPages> cells_;
  std::vector<uint64_t> units_;
  // Points into the package table, not to a copy; null while nothing is chosen.
  const _sItemPackageData* selected_ = nullptr;
  // True between CheckUnitUpdate and the next update message, which then opens the contents popup.
  bool contentsPending_ = false;
  // The unit package whose recruit request was sent and not yet counted; 0 means none.
  uint16_t pendingUnitPackage_ = 0;
  CUnitArtGate unitArt_{this};
};
