#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/army/UnitSelectList.h"

// The main unit change (tag 400024, layout "ui/xml/panelmainunitchange.xml"), opened from the
// player information: the barracks rows with the units that cannot become the main unit marked
// (the main unit itself, a unit in training or lent as support, a material kind), the unit
// count (label 1000 > 1300 > 1310), the detail with its steps, and a confirmation before the
// request. On success the player information opens again and this panel closes.
// Controls: 1 sort, 2 filter, 3 a row, 4 detail, 5 change.
class CPanelMainUnitChange : public CUnitSelectList, public IPanelMainUnitChange {
 public:
  static constexpr const char* kLayout = "ui/xml/panelmainunitchange.xml";
  static constexpr int kPlayerInfoTag = 400023;
  static constexpr uint16_t eChange = 5;
  enum eCallback : unsigned long { eConfirm = 1 };

  static CPanelMainUnitChange* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;

  // IPanelMainUnitChange.
  void MainUnitChangeComplete() override;

  void OnMainUnitChange(engine::Ref* sender);
  void UpdateBottom();

  // A fresh process's choice: sort 1.
  static void ResetSorting() { sorting_ = {eSort_Level}; }

 protected:
  SortState& Sorting() override { return sorting_; }
  eSort SortForComboTag(int tag) const override;
  uint8_t GetUnitEnableStatus(const CUnitCard& card) const override;
  void OnRowChosen(CUnitMenuItem* row) override;
  void OnListUpdated() override { UpdateBottom(); }
  bool DetailSounds() const override { return true; }

 private:
  static SortState sorting_;
};
