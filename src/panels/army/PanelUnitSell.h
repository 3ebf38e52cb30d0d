#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "panels/army/UnitSelectList.h"

// The unit sale (tag 400006, layout "ui/xml/panel_unitsell.xml"): the barracks rows, up to 20
// units chosen for sale (locked rows, in the order chosen), their total price in credit
// (label 2000 > 2100 > 2120 > 2121), the counts 1000 > 1300 > 1310 (chosen of 20), 1320 (the
// limit) and 1330 (units of slots). The main unit, a unit in training or lent as support and a
// material kind cannot be sold; a unit in an order of battle is taken with a caution that can be
// cancelled. A unit of grade 5 or more asks first (CPanelPopupBarracks style 2), then the
// confirmation with the total (style 1) sends the sale.
// Controls: 1 sort, 2 filter, 3 a row, 4 detail, 5 sell.
class CPanelUnitSell : public CUnitSelectList, public IPanelUnitSell {
 public:
  static constexpr const char* kLayout = "ui/xml/panel_unitsell.xml";
  static constexpr size_t kMaxUnits = 20;
  static constexpr uint16_t eSell = 5;
  enum eCallback : unsigned long { eCaution = 6, eConfirm = 7, eHighGrade = 8 };

  static CPanelUnitSell* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;

  // IPanelUnitSell: the sold units leave the player state and the rows.
  void UnitSellComplete() override;

  void OnSell(engine::Ref* sender);
  void UpdateSelectedUnits();
  void UpdateSellInfo();
  const std::vector<uint64_t>& GetSellList() const { return sellList_; }
  uint32_t GetTotalPrice() const { return total_; }

  // A fresh process's choice: sort 1 with the weakest first.
  static void ResetSorting() { sorting_ = {eSort_Level}; }

 protected:
  SortState& Sorting() override { return sorting_; }
  eSort SortForComboTag(int tag) const override;
  eFilter OtherFilter() const override;
  uint8_t GetUnitEnableStatus(const CUnitCard& card) const override;
  void OnRowChosen(CUnitMenuItem* row) override;
  bool DetailSteps() const override { return false; }
  bool DetailSounds() const override { return true; }
  void OnRowsSorted() override { UpdateSelectedUnits(); }

 private:
  bool Chosen(uint64_t unit) const;
  void Unchoose(uint64_t unit);
  void Confirm();
  // The barracks popup of that style on the scene, answering this panel with `id`.
  void Ask(int style, const std::string& title, const std::string& text, unsigned long id, uint32_t number);

  std::vector<uint64_t> sellList_;
  uint32_t total_ = 0;
  static SortState sorting_;
};
