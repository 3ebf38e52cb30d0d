#pragma once

#include <cstdint>
#include <vector>

#include "panels/army/UnitSelectList.h"

// What the research lab reads of its material selection when it reports: the focused unit (the
// main material) or the chosen sub materials in the order chosen; both empty after the back key.
class IResearchMaterialChoice {
 public:
  virtual ~IResearchMaterialChoice() = default;
  virtual uint64_t GetFocusedUnit() const = 0;
  virtual const std::vector<uint64_t>& GetChosenUnits() const = 0;
};

// The research lab's unit list (layout "ui/xml/panelresearchmeterialselect.xml", tag 400045):
// in main mode one main material of the grades and levels given (a main material must reach its
// grade's required level at the lab's level), in sub mode the sub materials of the main
// material's grade, the main material itself left out. The title switch 1000 > 1100 > 1101 shows
// child 1 or 2 by mode, the bottom 1000 > 1300 child 1310 (main: label 3 units of slots) or 1320
// (sub: label 1 used of most, red past it, label 2 the most, label 3 units of slots). The main
// unit, units in training or lent, and units of a material kind are refused; units in an order
// of battle or limit-raised come with a caution whose Cancel drops them. Confirm (control 5)
// reports the callback id with this panel (an IResearchMaterialChoice) to the listener and
// leaves; in sub mode a choice past the most asks first. The back key reports an empty choice.
class CPanelResearchMeterialSelect : public CUnitSelectList, public IResearchMaterialChoice {
 public:
  static constexpr int kTag = 400045;
  static constexpr const char* kLayout = "ui/xml/panelresearchmeterialselect.xml";
  enum eMeterialStyle : uint8_t { eMain = 1, eSub = 2 };
  static constexpr uint8_t kAllTypes = 4;
  static constexpr uint16_t eConfirm = 5;
  enum eCallback : unsigned long { eCaution = 6, eTooMany = 7 };

  static CPanelResearchMeterialSelect* create(CSceneBase* scene, uint8_t mode, uint8_t type, uint8_t lowGrade,
                                              uint8_t highGrade, uint8_t lowLevel, uint8_t highLevel, uint8_t extra);
  bool initWithSceneBase(CSceneBase* scene, uint8_t mode, uint8_t type, uint8_t lowGrade, uint8_t highGrade,
                         uint8_t lowLevel, uint8_t highLevel, uint8_t extra);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override;

  void SetListener(ICallBackHandler* listener, unsigned long callbackId) {
    listener_ = listener;
    callbackId_ = callbackId;
  }
  void SetMostSubMaterials(uint8_t most) { most_ = most; }
  // The main material in sub mode: never listed.
  void SetDisableUnit(uint64_t dbId);
  // A choice the opener had: main mode focuses it, sub mode appends it while room is left.
  void SetSelectUnit(uint64_t dbId);
  void OnConfirm(engine::Ref* sender);
  // The sub materials' limit raises plus their number plus the extra.
  unsigned UsedCount() const;

  uint64_t GetFocusedUnit() const override { return selected_; }
  const std::vector<uint64_t>& GetChosenUnits() const override { return chosen_; }

  static void ResetSorting() { sorting_ = {eSort_Level}; }

 protected:
  SortState& Sorting() override { return sorting_; }
  UnitCardList ListedCards() const override;
  eSort SortForComboTag(int tag) const override;
  eFilter OtherFilter() const override;
  uint8_t GetUnitEnableStatus(const CUnitCard& card) const override;
  void OnRowChosen(CUnitMenuItem* row) override;
  bool DetailSteps() const override { return false; }
  void OnListUpdated() override { UpdateBottom(); }
  void OnRowsSorted() override;
  std::optional<unsigned long> CautionCallback() const override { return eCaution; }
  // Sub mode's chosen materials lose the cautioned one; main mode only clears the focus.
  std::vector<uint64_t>* CautionedFrom() override { return mode_ == eSub ? &chosen_ : nullptr; }

 private:
  bool Listed(const CUnitCard& card) const;
  void UpdateBottom();
  void OpenCaution(const CUnitCard& card);
  void Report();

  uint8_t mode_ = eMain;
  uint8_t type_ = kAllTypes;
  uint8_t lowGrade_ = 0, highGrade_ = 0, lowLevel_ = 0, highLevel_ = 0, extra_ = 0;
  uint8_t most_ = 1;
  uint64_t excluded_ = 0;
  std::vector<uint64_t> chosen_;
  ICallBackHandler* listener_ = nullptr;  // not owned
  unsigned long callbackId_ = 0;
  static SortState sorting_;
};
