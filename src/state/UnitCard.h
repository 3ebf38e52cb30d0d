#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/BattleUnitRevision.h"
#include "data/records/UnitRecords.h"

struct _sUnit_Spec_Data;
class CUnitCardWatch;

// The client object of one owned unit: its server record, its battle values worked out from it,
// and the flags that lists show. The player state (CUserInfoMgr) owns one per unit; whatever
// draws a card makes its own drawing and watches the card (CUnitCardWatch) for updates.
class CUnitCard {
 public:
  enum eUsage : uint32_t { eUsage_Free = 0, eUsage_OOB = 1, eUsage_Training = 2, eUsage_Support = 3 };

  static std::unique_ptr<CUnitCard> create(const _sDBUnitInfo& unit);
  virtual ~CUnitCard();
  CUnitCard(const CUnitCard&) = delete;
  CUnitCard& operator=(const CUnitCard&) = delete;

  // Copies the record, works out the revision anew (server level cap, no combat support) and
  // runs Update.
  void SetDBInfo(const _sDBUnitInfo& unit);
  // Recomputes the flags from the player state and tells the watches.
  void Update();

  const _sDBUnitInfo& GetDBInfo() const { return dbInfo_; }
  const CBattleUnitRevision& GetRevision() const { return revision_; }
  // Copies a revision in; flags and views stay.
  void SetRevision(const CBattleUnitRevision& revision) { revision_ = revision; }
  void SetReservedUpgradeSlot(uint8_t slot);

  // Spec values, 0 without a spec record.
  uint8_t GetGrade() const;
  uint8_t GetType() const;
  uint16_t GetSpecID() const;
  uint8_t GetSupplyPoint() const;
  uint8_t GetMaxLimitRaise() const;
  // min(maximum level at the card's limit raise, the server's unit level cap); 0 without spec.
  uint8_t GetMaxLevel() const;

  // The level with that much more experience, up to 200 and not capped by GetMaxLevel.
  uint8_t GetGainLevelInfoByExp(uint32_t extraExp) const;
  // Adds the experience in full (stopping at the 32-bit maximum) and raises the level, capped
  // at GetMaxLevel; the revision is not recomputed. Returns the new level.
  uint8_t GainExp(uint32_t extraExp);

  bool IsMainUnit() const { return isMainUnit_; }
  bool IsMaxLimitRaise() const { return isMaxLimitRaise_; }
  bool IsUpgradable() const { return isUpgradable_; }
  bool IsNew() const { return isNew_; }
  eUsage GetUsage() const { return usage_; }

 protected:
  CUnitCard() = default;

 private:
  friend class CUnitCardWatch;

  const _sUnit_Spec_Data* LookUpSpec() const;
  void Forget(const CUnitCardWatch* watch);

  _sDBUnitInfo dbInfo_;
  CBattleUnitRevision revision_;
  bool isMainUnit_ = false;
  bool isMaxLimitRaise_ = false;
  bool isUpgradable_ = false;
  bool isNew_ = false;
  eUsage usage_ = eUsage_Free;
  std::vector<CUnitCardWatch*> watches_;  // not owned; each unlists itself
};

// Orders for the unit lists (used with stable sorts); a card without a spec counts 0 for every
// spec value.
bool lesserDBID(const CUnitCard* a, const CUnitCard* b);
bool lesserLevel(const CUnitCard* a, const CUnitCard* b);
bool greaterLevel(const CUnitCard* a, const CUnitCard* b);
bool lesserGrade(const CUnitCard* a, const CUnitCard* b);
bool greaterGrade(const CUnitCard* a, const CUnitCard* b);
bool lesserType(const CUnitCard* a, const CUnitCard* b);
bool lesserSpecID(const CUnitCard* a, const CUnitCard* b);
bool lesserSp(const CUnitCard* a, const CUnitCard* b);
bool greaterHp(const CUnitCard* a, const CUnitCard* b);
bool greaterDamage(const CUnitCard* a, const CUnitCard* b);
bool greaterTankDmg(const CUnitCard* a, const CUnitCard* b);
bool greaterPersonnelDmg(const CUnitCard* a, const CUnitCard* b);
bool greaterArtilleryDmg(const CUnitCard* a, const CUnitCard* b);
bool greaterAirCraftDmg(const CUnitCard* a, const CUnitCard* b);
bool greaterSurfaceDmg(const CUnitCard* a, const CUnitCard* b);

enum eSort : uint32_t {
  eSort_Default = 0,
  eSort_Level = 1,
  eSort_Grade = 2,
  eSort_Damage = 3,
  eSort_Durability = 4,
  eSort_UnitType = 5,
  eSort_SupplyPoint = 6
};
// With sort 3: 0 to 4 the damage against that unit type, 5 the attack power; with sort 5: a unit
// type; with sort 1: 6 turns the order ascending. Panels pass 7 for none.
enum eFilter : uint32_t { eFilter_AttackPower = 5, eFilter_Ascending = 6, eFilter_None = 7 };

using UnitCardList = std::vector<CUnitCard*>;

// Upgradable cards (asked of the player state now) first, each group in its order.
void ShiftUpgradAble(UnitCardList& cards);
// Cards of that unit type first.
void ShiftTypes(UnitCardList& cards, eFilter type);
// The unit panels' list orders; a sort above 6 leaves the list as it is.
void SortByOption(UnitCardList& cards, eSort sort, eFilter filter);
void SortByOption(UnitCardList& cards, eSort sort);
