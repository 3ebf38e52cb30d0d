#pragma once

#include <cstdint>
#include <vector>

#include "panels/army/UnitSelectList.h"

// The enhancement's material list (tag 400009, layout "ui/xml/panelmeterialunitselect.xml"):
// every unit but the base, those of material kind 1 first; up to 20 chosen (locked rows, in the
// order chosen) until they would take the base to its maximum level; the main unit, a unit in
// training or lent as support and kind 2 are refused (error 1); a unit in an order of battle or
// limit-raised is taken with a caution whose Cancel drops it again. The last touched unit is the
// detail's, stepped without choosing. Labels under 1000 > 1300: 1310 chosen of 20, 1320 the
// levels the base gains, 1350 the credit, 1360 units of slots. Confirm (control 5) and the back
// key leave and report 13 with a pointer to the chosen DB ids in order.
class CPanelMeterialUnitSelect : public CUnitSelectList {
 public:
  static constexpr int kTag = 400009;
  static constexpr const char* kLayout = "ui/xml/panelmeterialunitselect.xml";
  static constexpr size_t kMaxMaterials = 20;
  static constexpr uint16_t eConfirm = 5;
  static constexpr unsigned long kChosen = 13;  // the report
  static constexpr unsigned long kCaution = 0;  // the caution's answer

  static CPanelMeterialUnitSelect* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override;

  void SetHandler(ICallBackHandler* handler) { handler_ = handler; }
  // The base leaves the rows (0: none).
  void SetBaseUnitDBID(uint64_t dbId);
  // A listed unit joins the chosen ones as the opener had accepted it: no status or sum test.
  void SetSelectUnit(uint64_t dbId);
  void OnConfirm(engine::Ref* sender);
  void UpdateSelectedUnits();
  virtual void UpdateBottom();
  const std::vector<uint64_t>& GetChosen() const { return chosen_; }

  static void ResetSorting() { sorting_ = {eSort_Level}; }

 protected:
  bool initMaterialList(CSceneBase* scene, const char* layout);
  SortState& Sorting() override { return sorting_; }
  UnitCardList ListedCards() const override;
  eSort SortForComboTag(int tag) const override;
  eFilter OtherFilter() const override;
  uint8_t GetUnitEnableStatus(const CUnitCard& card) const override;
  void OnRowChosen(CUnitMenuItem* row) override;
  void OnListUpdated() override { UpdateBottom(); }
  void OnRowsSorted() override;
  std::optional<unsigned long> CautionCallback() const override { return kCaution; }
  std::vector<uint64_t>* CautionedFrom() override { return &chosen_; }
  bool StepsFocusOnly() const override { return true; }
  void OnFocusStepped() override { UpdateSelectedUnits(); }

  // ---- What the limit raise's list changes.
  // The kind whose units come first.
  virtual uint8_t FirstKind() const { return 1; }
  // Whether a touched unit may be added to the chosen ones; false stops the touch (after the
  // list told why, when it does).
  virtual bool MayAdd(const CUnitCard& card);
  // The units the base's list leaves out besides the base.
  virtual bool LeftOut(const CUnitCard&) const { return false; }

  // The chosen units' cards in order (those gone are skipped).
  std::vector<const CUnitCard*> ChosenCards() const;
  const CUnitCard* Base() const;
  void Unchoose(uint64_t dbId);
  bool Chosen(uint64_t dbId) const;

  uint64_t base_ = 0;
  std::vector<uint64_t> chosen_;

 private:
  ICallBackHandler* handler_ = nullptr;  // not owned
  static SortState sorting_;
};

// The limit raise's material list (tag 400012, layout
// "ui/xml/panellimitraisematerialunitselect.xml"), made with its base and the points the base
// still needs: only the base's partners, the other units of its spec and those of kind 2 and
// its grade (kind 2 first); no count limit, instead the points of the chosen units (1, 2, 5, 11, 21, 33 by
// limit raise, plus their own) never pass the allowance, a touch that would is refused with
// system text 3400. Labels under 1000 > 1300: 1320 points of needed, 1310 the cost, 1330 units
// of slots. Tutorial anchors: 49 the first row, 50 the confirm button.
class CPanelLimitRaiseMaterialUnitSelect : public CPanelMeterialUnitSelect {
 public:
  static constexpr int kTag = 400012;
  static constexpr const char* kLayout = "ui/xml/panellimitraisematerialunitselect.xml";
  static constexpr int kTooManyPoints = 3400;  // system text

  static CPanelLimitRaiseMaterialUnitSelect* create(CSceneBase* scene, uint64_t base, uint8_t needed);
  bool initWithSceneBase(CSceneBase* scene, uint64_t base, uint8_t needed);
  using CPanelMeterialUnitSelect::initWithSceneBase;
  engine::Node* FindChild(int id) override;
  // The tutorial steps on as the rows are made (the lists' base) and as the list leaves.
  void onExitTransitionDidStart() override;
  void UpdateBottom() override;
  // The points of the chosen units.
  uint32_t ChosenPoints() const;

  static void ResetSorting() { sorting_ = {eSort_Level}; }

 protected:
  SortState& Sorting() override { return sorting_; }
  eFilter OtherFilter() const override;
  uint8_t GetUnitEnableStatus(const CUnitCard& card) const override;
  uint8_t FirstKind() const override { return 2; }
  bool MayAdd(const CUnitCard& card) override;
  bool LeftOut(const CUnitCard& card) const override;

 private:
  uint8_t needed_ = 0;
  static SortState sorting_;
};
