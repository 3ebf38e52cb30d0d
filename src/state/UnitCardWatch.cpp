#include "state/UnitCardWatch.h"

#include <utility>

#include "state/UnitCard.h"

CUnitCardWatch::~CUnitCardWatch() { Watch(nullptr, nullptr); }

void CUnitCardWatch::Watch(CUnitCard* card, Heard heard) {
  if (card_) card_->Forget(this);
  card_ = card;
  heard_ = card ? std::move(heard) : nullptr;
  if (card_) card_->watches_.push_back(this);
}
