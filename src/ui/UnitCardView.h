#pragma once

#include <cstdint>

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "state/UnitCardView.h"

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

  // Shows the card's unit; null only forgets the card.
  void SetOwner(CUnitCard* card);
  CUnitCard* GetOwner() const { return owner_; }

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
  void updatePortrait(uint16_t specId);
  void showChild(int tag, bool on);

  const Layout& layout_;
  CUnitCard* owner_ = nullptr;  // not owned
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

// What a card owns of one of its views: a retained reference, through which the card tells the
// view what to show. On release the view forgets the card, so a view still shown by a row never
// points at a deleted card.
class CUnitCardViewHandle final : public IUnitCardView {
 public:
  explicit CUnitCardViewHandle(CUnitCardView* view) : view_(view) {}
  ~CUnitCardViewHandle() override;
  CUnitCardView* GetView() const { return view_.get(); }

  void SetOwner(CUnitCard* card) override { view_->SetOwner(card); }
  void SetIsMainUnit(bool on) override { view_->SetIsMainUnit(on); }
  void SetIsNotify(bool on) override { view_->SetIsNotify(on); }
  void SetIsNew(bool on) override { view_->SetIsNew(on); }

 private:
  engine::RefPtr<CUnitCardView> view_;
};

// The node that rows borrow from a card's view; null for views that are not card views.
CUnitCardView* GetCardView(IUnitCardView* view);

// Makes every unit card build its small and large view from these kinds (the application at
// start-up, tests in their fixture).
void InstallUnitCardViews();
