#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/army/UnitSelectList.h"

// The barracks (tag 400005, layout "ui/xml/panelunitlist.xml"): a row per unit slot with the
// player's units in the chosen order, the unit count (label 1000 > 1300 > 1310), the detail of
// the selected unit and the purchase of five more slots (bar 2000 with its price in
// 2000 > 2100 > 2110 > 2111 while purchases are left, bar 2100 after the last).
// Controls: 1 sort, 2 filter, 3 a row, 4 detail, 5 buy slots.
class CPanelUnitList : public CUnitSelectList, public IPanelUnitList {
 public:
  static constexpr int kTag = 400005;
  static constexpr const char* kLayout = "ui/xml/panelunitlist.xml";
  enum eCallback : unsigned long { eConfirmPurchase = 5, eGoldShortage = 6 };
  static constexpr uint16_t ePurchase = 5;

  static CPanelUnitList* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  engine::Node* FindChild(int id) override;

  // IPanelUnitList.
  void Update() override;
  void RS_PurchaseUnitSlot() override;

  void UpdateUnitCount();
  void UpdatePurchaseUnitSlotBtn();
  void OnPurchaseExtendUnitListItem(engine::Ref* sender);

  // The choice every barracks opening starts from; the first opening of the process (and of a
  // test) resets the sort.
  static void ResetSorting() { sorting_ = {}; }

 protected:
  SortState& Sorting() override { return sorting_; }
  void OnListUpdated() override { UpdateUnitCount(); }

 private:
  void ConfirmPurchase();
  static SortState sorting_;
};
