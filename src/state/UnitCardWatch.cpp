/*
 * Links a watch to one card at a time: Watch leaves the old card's list before it joins the new
 * one, and the destructor leaves through the same call.
 */
#include "state/UnitCardWatch.h"

#include <utility>

#include "state/UnitCard.h"

namespace {
size_t g_liveWatches = 0;  // main thread only, as the watches
}  // namespace

CUnitCardWatch::CUnitCardWatch() { ++g_liveWatches; }

CUnitCardWatch::~CUnitCardWatch() {
  Watch(nullptr, nullptr);
  --g_liveWatches;
}

size_t CUnitCardWatch::LiveCount() { return g_liveWatches; }

void CUnitCardWatch::Watch(CUnitCard* card, Heard heard) {
  if (card_) card_->Forget(this);
  card_ = card;
  heard_ = card ? std::move(heard) : nullptr;
  if (card_) card_->watches_.push_back(this);
}
