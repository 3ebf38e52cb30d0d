#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"
#include "panels/kit/UnitRows.h"
#include "state/UnitCard.h"

class CCScrollMenu;
class IPanelUnitDetailInfo;

// The base of the army's unit pick lists: one CUnitMenuItem per row of the scroll menu
// 1000 > 1200 > 1210, made once when the units' art is present (callback 9999) and afterwards
// only given other cards; the sort controls under 1000 > 1100 (combo 1110, damage-class tabs
// 1120, unit-type tabs 1130) keep their choice in the list class's own statics; the unit detail
// (400017) of the selected unit, stepped to the previous or next row through its callbacks;
// new units (callback 10000) refill the rows. Touches are claimed on the list's children only.
//
// Each list supplies its listing, eligibility, choice, sort cycle and filters.
class CUnitSelectList : public CKitPanel, public IUnitSlotNotify {
 public:
  // The choice a list class keeps between its openings.
  struct SortState {
    eSort sort = eSort_Default;
    eFilter damageFilter = eFilter{0};
    eFilter typeFilter = eFilter{0};
    bool opened = false;
  };

  void CallbackMethod(unsigned long id, void* data) override;
  void onEnterTransitionDidFinish() override;

  // Every row with a card shows the upgradable badge as the player state tells (also when the
  // options changed the notice).
  void CheckAllUnitSlotNotify() override;
  const UnitRowList& GetRows() const { return rows_; }
  uint64_t GetSelectedUnit() const { return selected_; }
  const SortState& GetSorting() { return Sorting(); }

  // Controls (the layout's event ids).
  enum eControl : uint16_t { eSortItem = 1, eFilterItem = 2, eUnitItem = 3, eDetail = 4 };
  void OnSortItemSelected(engine::Ref* sender);
  void OnFilterItemSelected(engine::Ref* sender);
  void OnUnitItemSelected(engine::Ref* sender);
  void OnOpenUnitDetailInfo(engine::Ref* sender);

 protected:
  // Loads the layout and finds the scroll menu; false when either is missing.
  bool initList(CSceneBase* scene, const char* layout);
  void HandlerRegisterStep() override;

  // ---- What each list supplies.
  virtual SortState& Sorting() = 0;
  // The number of rows (every unit slot by default).
  virtual size_t RowCount() const;
  // The cards the rows take, in slot order (the player's units by default).
  virtual UnitCardList ListedCards() const;
  // The sort a combo entry's tag chooses.
  virtual eSort SortForComboTag(int tag) const;
  // The filter of sorts other than 3 and 5.
  virtual eFilter OtherFilter() const { return eFilter_AttackPower; }
  // 0 usable, 1 blocked, 2 usable with a caution; 0 by default.
  virtual uint8_t GetUnitEnableStatus(const CUnitCard&) const { return 0; }
  // A tap on a row: a single selection that a second tap clears, by default.
  virtual void OnRowChosen(CUnitMenuItem* row);
  // Whether the detail shows its previous and next buttons.
  virtual bool DetailSteps() const { return true; }
  // Whether the detail button plays UI sound 4 (with or without a unit to show).
  virtual bool DetailSounds() const { return false; }
  // After every re-sort (the unit count of the barracks).
  virtual void OnListUpdated() {}

  // ---- Lists that keep their chosen units apart from the focus (the selected unit).
  // The callback id of the caution opened for a unit taken with one; none by default. Its
  // Cancel (answer 2) drops the focused unit: out of CautionedFrom() with UI sound 3, its row
  // unselected, the focus cleared, the list re-sorted.
  virtual std::optional<unsigned long> CautionCallback() const { return std::nullopt; }
  // The chosen units the caution's Cancel takes the focused unit from; null when it only clears
  // the focus.
  virtual std::vector<uint64_t>* CautionedFrom() { return nullptr; }
  // Whether the detail's steps move only the focus, the chosen units kept, and then call
  // OnFocusStepped; otherwise a step is a tap on the row (by default).
  virtual bool StepsFocusOnly() const { return false; }
  virtual void OnFocusStepped() {}

  // ---- The shared steps.
  void InitUnitList();
  void UpdateUnitListView();
  void UpdateUnitList();
  void ChangeComboItemSort(eSort sort);
  void ChangeComboItemFilter(eFilter filter);
  eFilter FilterFor(eSort sort);
  void UpdateUnitEnableStatus();
  // Rows at the end until there are `count`.
  void AddRows(size_t count);
  CUnitMenuItem* MakeRow(size_t index);
  // The detail shows the row before or after the selected unit's; nothing when it is not among
  // the candidates.
  void StepDetail(bool next, IPanelUnitDetailInfo* detail);
  // The caution's answer (see CautionCallback).
  void AnswerCaution(void* data);
  CCScrollMenu* GetMenu() const { return menu_; }
  // The material warning on the scene (kind 0 an error, else a caution), for a touched unit
  // whose enable status is not 0.
  void OpenUnitWarning(uint32_t callbackId, ICallBackHandler* handler, unsigned kind, int value);
  // After every re-sort, once the rows hold their cards and statuses (the lists' lock overlays
  // and their own orders).
  virtual void OnRowsSorted() {}
  // Every row with a card unselected and unlocked, the chosen units' rows locked, the selected
  // unit's row selected.
  void MarkChosen(const std::vector<uint64_t>& chosen);

  UnitRowList rows_;
  uint64_t selected_ = 0;
  size_t cardCount_ = 0;

 private:
  CCScrollMenu* menu_ = nullptr;  // a descendant
  CUnitArtGate art_{this};
};
