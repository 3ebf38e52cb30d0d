#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/records/UnitRecords.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"
#include "state/UnitCard.h"

class CCScrollMenu;
class CMuseumMenuItem;

// The unit-kind books' base (the museum and the season list): a card per kind, owned and freed
// with the panel, from a template record (DB id with all bits set, level 1, no reserved upgrade
// slot) in a CMuseumMenuItem row of the scroll menu 1000 > 1200 > 1210; filtered by unit type
// (5 all) and nation (8 all) and ordered as the museum orders; a touched kind's art first, then
// its detail (400017) in the book's mode.
class CMuseumCardList : public CKitPanel {
 public:
  static constexpr uint8_t kAllTypes = 5;
  static constexpr uint8_t kAllNations = 8;
  enum eControl : uint16_t { eUnit = 1, eTypeFilter = 2, eNationFilter = 3 };

  ~CMuseumCardList() override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;

  // Keeps the cards of the nation filter (unless 8: 0, 1, 3, 4 and 6 that nation, 7 the others,
  // any other value all) and the type filter (unless 5: cards with a DB id of that type); stable
  // orders leave grade descending, then type, sub type, nation and spec id ascending.
  static void SortUnitList(UnitCardList& cards, uint8_t type, uint8_t nation);
  // The nation combo's entry tag → the nation filter, and the filter → the entry shown.
  static uint8_t NationForComboTag(int tag);
  static int ComboEntryForNation(uint8_t nation);

  void OnUnitSelected(engine::Ref* sender);
  void OnTypeFilterSelected(engine::Ref* sender);
  void OnNationFilterSelected(engine::Ref* sender);
  void ChangeComboItemType(uint8_t type);
  void ChangeComboItemNation(uint8_t nation);
  virtual void UpdateUnitList();

  const std::vector<CMuseumMenuItem*>& GetRows() const { return rows_; }
  CMuseumMenuItem* GetSelectedRow() const { return selected_; }
  uint8_t GetTypeFilter() const { return type_; }
  uint8_t GetNationFilter() { return NationFilter(); }

 protected:
  bool initBook(CSceneBase* scene, const char* layout);
  // Cards and rows anew for these spec ids, in order.
  void MakeCards(const std::vector<uint16_t>& specs);
  // The filtered, ordered cards the rows show now.
  UnitCardList Shown();
  void OpenDetailInfo();

  // ---- What each book supplies.
  virtual uint8_t& NationFilter() = 0;
  virtual uint8_t DetailMode() const = 0;
  virtual ICallBackHandler* DetailHandler() { return nullptr; }
  // Paths of the type tabs and the nation combo (under 1000 > 1100).
  virtual int TypeTabs() const = 0;
  virtual int NationCombo() const = 0;
  virtual void OnTypeChanged() {}

  std::vector<std::unique_ptr<CUnitCard>> cards_;
  std::vector<CMuseumMenuItem*> rows_;  // the scroll menu's
  CMuseumMenuItem* selected_ = nullptr;
  _sDBUnitInfo template_{};
  CCScrollMenu* menu_ = nullptr;
  uint8_t type_ = kAllTypes;

 private:
  CUnitArtGate art_{this};
};
