#pragma once

#include "engine/Ref.h"
#include "state/UnitCard.h"
#include "ui/rows/UnitMenuItem.h"

namespace test_support {

// A unit row without its pictures (which need the rows' sheets): holds the card and is enabled
// exactly when it has one, as the real row does.
class PlainUnitRow : public CUnitMenuItem {
 public:
  static PlainUnitRow* create() { return engine::finishCreate(new PlainUnitRow, true); }
  void SetCard(CUnitCard* card) override {
    card_ = card;
    setEnabled(card != nullptr);
  }
  void PurgeCard() override { SetCard(nullptr); }
};

}  // namespace test_support
