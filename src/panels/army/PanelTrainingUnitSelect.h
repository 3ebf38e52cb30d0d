#pragma once

#include <cstdint>
#include <vector>

#include "panels/army/UnitSelectList.h"

// The units of one training (tag 400039, layout "ui/xml/paneltrainingunitselect.xml"), opened
// by the deployment with the training's unit type: the units of that type below their maximum
// level, up to the training's count chosen (locked rows, in the order chosen). The main unit, a
// unit in training or lent as support and a restricted kind are refused with the material
// warning; a unit in an order of battle is taken with a caution whose Cancel drops it again.
// With one unit allowed a touch replaces the choice. Labels under 1000 > 1300: 1310 chosen of
// allowed, 1330 units of slots. Confirm (control 5) reports 2 with a pointer to the chosen DB
// ids; the back key reports 4 with none; both leave first. Sorts cycle 1 to 4.
class CPanelTrainingUnitSelect : public CUnitSelectList {
 public:
  static constexpr int kTag = 400039;
  static constexpr const char* kLayout = "ui/xml/paneltrainingunitselect.xml";
  static constexpr uint16_t eConfirm = 5;
  enum eCallback : unsigned long { eCaution = 1 };
  enum eReport : unsigned long { eChosen = 2, eBack = 4 };

  static CPanelTrainingUnitSelect* create(CSceneBase* scene, uint8_t unitType);
  bool initWithSceneBase(CSceneBase* scene, uint8_t unitType);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void keyBackClicked() override;
  engine::Node* FindChild(int id) override;

  void SetListener(ICallBackHandler* listener) { listener_ = listener; }
  ICallBackHandler* GetListener() const { return listener_; }
  void SetMaxUnits(uint16_t most);
  // A listed unit joins the chosen ones while there is room.
  void SetSelectUnit(uint64_t dbId);
  void OnConfirm(engine::Ref* sender);
  void UpdateSelectedUnits();
  void UpdateBottom();
  const std::vector<uint64_t>& GetChosen() const { return chosen_; }

  // A fresh process's choice: sort 1.
  static void ResetSorting() { sorting_ = {eSort_Level}; }

 protected:
  SortState& Sorting() override { return sorting_; }
  UnitCardList ListedCards() const override;
  eSort SortForComboTag(int tag) const override;
  uint8_t GetUnitEnableStatus(const CUnitCard& card) const override;
  void OnRowChosen(CUnitMenuItem* row) override;
  void OnListUpdated() override { UpdateBottom(); }
  void OnRowsSorted() override { UpdateSelectedUnits(); }
  std::optional<unsigned long> CautionCallback() const override { return eCaution; }
  std::vector<uint64_t>* CautionedFrom() override { return &chosen_; }
  bool StepsFocusOnly() const override { return true; }
  void OnFocusStepped() override { UpdateSelectedUnits(); }

 private:
  bool Chosen(uint64_t dbId) const;
  void Unchoose(uint64_t dbId);

  uint8_t unitType_ = 0;
  uint16_t most_ = 1;
  std::vector<uint64_t> chosen_;
  ICallBackHandler* listener_ = nullptr;  // not owned
  static SortState sorting_;
};
