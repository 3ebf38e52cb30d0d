#pragma once

#include <cstdint>

#include "panels/army/UnitSelectList.h"

// The enhancement's base list (tag 400008, layout "ui/xml/panelbaseunitselect.xml"): the units
// below their maximum level, one chosen (a unit in training, lent as support or of a material
// kind is refused with error 0), the listed count (label 1000 > 1300 > 1330) and the detail with
// its steps. Confirm (control 5) leaves and reports 12 with a pointer to the chosen DB id (0 for
// none); the back key leaves and reports 11. Controls: 1 sort, 2 filter, 3 a row, 4 detail.
class CPanelBaseUnitSelect : public CUnitSelectList {
 public:
  static constexpr int kTag = 400008;
  static constexpr const char* kLayout = "ui/xml/panelbaseunitselect.xml";
  static constexpr uint16_t eConfirm = 5;
  enum eReport : unsigned long { eClosed = 11, eChosen = 12 };

  static CPanelBaseUnitSelect* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override;

  void SetHandler(ICallBackHandler* handler) { handler_ = handler; }
  // The first enabled row holding the unit is touched.
  void SetSelectUnit(uint64_t dbId);
  void OnConfirm(engine::Ref* sender);
  void UpdateBottom();

  static void ResetSorting() { sorting_ = {eSort_Level}; }

 protected:
  bool initBaseList(CSceneBase* scene, const char* layout);
  SortState& Sorting() override { return sorting_; }
  UnitCardList ListedCards() const override;
  eSort SortForComboTag(int tag) const override;
  uint8_t GetUnitEnableStatus(const CUnitCard& card) const override;
  void OnRowChosen(CUnitMenuItem* row) override;
  void OnListUpdated() override { UpdateBottom(); }
  // Where the listed count shows.
  virtual int CountLabel() const { return 1330; }

 private:
  ICallBackHandler* handler_ = nullptr;  // not owned
  static SortState sorting_;
};

// The limit raise's base list (tag 400011, layout "ui/xml/panellimitraisebaseunitselect.xml"):
// a unit is listed when it is of kind 0 and another candidate shares its spec or is of kind 2
// and its grade (a kind-0 unit at its maximum limit raise is no candidate); the count shows in
// label 1000 > 1300 > 1320; a second touch of the chosen unit clears it, a refused unit leaves
// the choice as it was. The first opening of the process sorts by grade. Tutorial anchors: 46
// the first row, 47 the confirm button.
class CPanelLimitRaiseBaseUnitSelect : public CPanelBaseUnitSelect {
 public:
  static constexpr int kTag = 400011;
  static constexpr const char* kLayout = "ui/xml/panellimitraisebaseunitselect.xml";

  static CPanelLimitRaiseBaseUnitSelect* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  engine::Node* FindChild(int id) override;
  // The tutorial steps on as the rows are made (the lists' base) and as the list leaves.
  void onExitTransitionDidStart() override;

  static void ResetSorting() { sorting_ = {eSort_Level}; }

 protected:
  SortState& Sorting() override { return sorting_; }
  UnitCardList ListedCards() const override;
  void OnRowChosen(CUnitMenuItem* row) override;
  int CountLabel() const override { return 1320; }

 private:
  static SortState sorting_;
};
