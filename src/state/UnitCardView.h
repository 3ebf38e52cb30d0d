#pragma once

class CUnitCard;

enum class eUnitCardView { Small, Large };

// A drawing of a unit card that list rows borrow; the card owns it and tells it what to show.
class IUnitCardView {
 public:
  virtual ~IUnitCardView() = default;
  virtual void SetOwner(CUnitCard* card) = 0;
  virtual void SetIsMainUnit(bool on) = 0;
  virtual void SetIsNotify(bool on) = 0;
  virtual void SetIsNew(bool on) = 0;
};
