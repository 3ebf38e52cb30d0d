#pragma once

#include <cstdint>

#include "app/BaseCampClanPanels.h"
#include "panels/kit/DueRefresh.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

class CClanShopMenuItem;
class CCScrollMenu;

// The member's daily clan shop: eight unit and eight resource slots whose goods the client draws
// itself from the member's shop seed, in slot order, as the server does; how many slots open
// depends on the shop level. Bought slots show sold out until the refresh time, which it counts
// down; then it asks for the clan anew, whose reply rebuilds the list. The back key goes back to
// a new clan main.
class CPanelClanShop : public CKitPanel, public IPanelClanShop {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclanshop.xml";
  enum eTag : int { eContent = 1000, eUnitList = 1100, eResourceList = 1200, eInfo = 2000, eRemainTime = 2001, ePoints = 2002 };
  static constexpr int kSlots = 16, kUnitSlots = 8;
  // The purchase dialog's callback id.
  static constexpr unsigned long kPurchaseId = 1;
  static constexpr uint32_t kResourceCapacity = 60000;

  static CPanelClanShop* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override {}
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override;
  void CallbackMethod(unsigned long id, void* data) override;

  void CheckUnitUpdate();
  void UpdateItemList() override;
  void PurchaseComplete(uint8_t slot, uint32_t paidBalance) override;
  void SetPurchasedUnit(uint8_t slot, uint32_t paidBalance, uint64_t unitDBID) override;
  void UpdateClanPoint();
  void InitRemainTime();
  void RefreshRemainTime(float);
  void UnitItemSelected(engine::Ref* sender);
  void ResourceItemSelected(engine::Ref* sender) { UnitItemSelected(sender); }
  bool CheckPurchasableItem();

  CClanShopMenuItem* Slot(int slot) const { return slot >= 0 && slot < kSlots ? rows_[slot] : nullptr; }
  uint8_t ChosenSlot() const { return chosen_; }
  bool IsChoicePending() const { return choicePending_; }

 private:
  int64_t RemainingSeconds() const;
  void ShowCheckFailure(int systemText);
  void SendPurchase();

  CClanShopMenuItem* rows_[kSlots] = {};  // open slots only; children of the lists
  CCScrollMenu* unitList_ = nullptr;
  CCScrollMenu* resourceList_ = nullptr;
  uint8_t chosen_ = 0;
  bool choicePending_ = false;
  bool purchasePending_ = false;
  uint32_t balance_ = 0;
  uint64_t unitDBID_ = 0;
  CUnitArtGate art_{this};
  CDueRefresh refresh_{{10, 60}};
};
