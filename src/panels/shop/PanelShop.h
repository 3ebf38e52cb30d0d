#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "battle/RandomGenerator.h"
#include "panels/kit/DueRefresh.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"
#include "panels/shop/RecruitSlots.h"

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
    // The recruit page: the six recruit confirmations (1..6), touches on the roulette's cover,
    // the recruit result closed, the paid refresh confirmed, the bonus recruit offered.
    eCb_RecruitFirst = 1,
    eCb_RecruitLast = 6,
    eCb_RouletteTouch = 7,
    eCb_RecruitResultClosed = 8,
    eCb_PaidRefresh = 9,
    eCb_BonusRecruit = 10,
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
  // The recruit page (category 0).
  void UpdateRecruitBtn() override;
  bool IsRefreshing() const override { return refreshing_; }
  void SetRecruitList() override;
  void SetRecruitUnitList(const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) override;
  // The server's slot; one past the board stops the roulette on the last slot.
  void SetRecruitResultSlot(uint8_t slot) override { resultSlot_ = std::min<uint8_t>(slot, kRecruitSlotCount - 1); }
  void SetBonusPoint() override;
  void UpdateRecruitButtonForTicket() override;
  const std::array<RecruitSlot, kRecruitSlotCount>& GetRecruitSlots() const { return slots_; }
  // The roulette while a single recruit is announced: its step, step time and draws.
  uint8_t GetRouletteStep() const { return rouletteStep_; }
  float GetRouletteStepTime() const { return stepTime_; }
  RouletteStart GetRouletteStart() const { return roulette_; }

 private:
  static void SetShown(engine::Node* root, std::initializer_list<int> path, bool shown);
  void OnCategory(engine::Ref* sender);
  void OnSelectedVIPPackage(engine::Ref* sender);
  void ItemSlotSelected(engine::Ref* sender);
  void DisableItemSlotSelected(engine::Ref* sender);
  void GoldBonusItemSlotSelected(engine::Ref* sender);

  // The recruit page (PanelShopRecruit.cpp).
  void InitRecruitList();
  void OnRecruitNormal(engine::Ref*);
  void OnRecruitNormal10(engine::Ref*);
  void OnRecruitSpecial(engine::Ref*);
  void OnRecruitSpecial10(engine::Ref*);
  void OnUpdateRecruit(engine::Ref* sender);
  void OpenRecruitConfirm(unsigned long callbackId);
  void Recruit(unsigned long callbackId);
  void RefreshRecruitRemainTime(float);
  void ShowRecruitRemainTime(int64_t seconds);
  void CheckBonusRecruit();
  void SetRecruitSlotInfo(uint8_t slot, RecruitSlot info);
  // The recruit's unit art is present: the roulette or the result popup, then the notices.
  void RecruitArtReady();
  void OnRecruitSuccess();
  void RunRecruitAnimation();
  void RunPopUpAnimation();
  void SetGlass(bool shown);
  engine::Node* SlotHighlight(uint8_t slot);
  bool RecruitCallback(unsigned long id, int answer);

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

  // The recruit page.
  CRandomGenerator generator_;
  std::array<RecruitSlot, kRecruitSlotCount> slots_{};
  std::vector<uint64_t> recruitedUnits_;  // DB ids, ascending
  uint8_t resultSlot_ = 0;
  RouletteStart roulette_{};
  uint8_t rouletteStep_ = 0;
  float stepTime_ = 0.05f;
  bool tutorialSeed_ = false;
  bool refreshing_ = false;
  bool notifyPending_ = false;
  bool bonusRecruit_ = false;
  bool recruitArrived_ = false;  // units of a recruit reply wait for their art
  // A reply that still carries a past time must not make the page ask every frame.
  CDueRefresh vipCheck_{RetryPolicy{10, 10}};
  CDueRefresh listRefresh_{RetryPolicy{10, 10}};
};
