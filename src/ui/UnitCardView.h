#pragma once

#include <cstdint>

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "state/UnitCardWatch.h"

class CUnitCard;

// One unit drawn as a card: background by grade and limit raise, nation flag, portrait (or the
// unit type's silhouette when the art is missing), limit-raise icon, grade frame and cover,
// level and a second number, and four animated badges (new, main unit, level-up, notice),
// hidden until shown. Children are found by tag (see the kinds' layouts in the .cpp):
//   1 background, 2 flag, 3 silhouette, 4 portrait, 5 limit-raise icon, 6 grade frame,
//   7 grade cover, 8 to 11 badges, 12 level, 13 number, 14 sub-name (large),
//   20 VIP badge and 21 VIP level (VIP).
// Colour and opacity cascade to the children. Missing art never fails a view: the child is
// left out or unchanged. Main thread only.
class CUnitCardView : public engine::Node {
 public:
  struct Layout;

  // Redraws every child for the unit (the number is the supply cost, or a VIP level).
  virtual void Update(uint16_t specId, uint8_t unitType, uint8_t nation, uint8_t level,
                      uint8_t grade, uint8_t limitRaise, uint8_t number);

  // Shows the card's unit and badges (main unit, notice when upgradable, new) and again after
  // each of the card's updates; null forgets the card, as the card's deletion does.
  void SetOwner(CUnitCard* card);
  CUnitCard* GetOwner() const { return watch_.GetCard(); }

  void SetIsNew(bool on);
  void SetIsMainUnit(bool on);
  void SetIsLevelUp(bool on);
  void SetIsNotify(bool on);
  void SetIsVisibleNation(bool on);

  // The background by limit raise: 0 for 0 and 1, 1 for 2 to 4, 2 from 5 on.
  static uint8_t GetBackNumberByLimitRaise(uint8_t limitRaise);

 protected:
  explicit CUnitCardView(const Layout& layout) : layout_(layout) {}
  bool init() override;

 private:
  void showCard(const CUnitCard& card);
  void updatePortrait(uint16_t specId);
  void showChild(int tag, bool on);

  const Layout& layout_;
  CUnitCardWatch watch_;
};

// 144 × 144: the card of unit lists and slots.
class CUnitCardSmallView : public CUnitCardView {
 public:
  static CUnitCardSmallView* create();

 private:
  CUnitCardSmallView();
};

// 184 × 228, with the unit's sub-name.
class CUnitCardLargeView : public CUnitCardView {
 public:
  static CUnitCardLargeView* create();

 private:
  CUnitCardLargeView();
};

// 144 × 144 with a VIP badge and the player's VIP level in place of the supply cost; for
// another player's representative unit.
class CUnitCardVipView : public CUnitCardView {
 public:
  static CUnitCardVipView* create();

 private:
  CUnitCardVipView();
};

enum class eUnitCardView { Small, Large };

// A view of that kind showing the card (see SetOwner), for a row or panel to show; null when
// it cannot be made.
CUnitCardView* MakeUnitCardView(CUnitCard* card, eUnitCardView kind);
