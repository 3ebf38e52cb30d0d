/*
 * Decisions made from the arguments alone, with no player state read; only ToggleSelection changes
 * anything, namely the look of the rows it is handed.
 */
#include "panels/social/FriendRules.h"

#include "engine/MenuItem.h"
#include "state/Saturate.h"

bool IsFriendDeletable(int64_t guardTime, int64_t now) {
  // The comparison is strict: a guard time of 1000 gives 22600, so deletion opens at 22601.
  return SaturatedSum(guardTime, kFriendDeleteGuardSeconds) < now;
}

bool CanAcceptOffer(uint8_t friends, uint8_t limit) { return friends < limit; }

eOfferStep OfferStepFor(bool alreadyFriend, uint8_t theirFriends, uint8_t theirLimit) {
  if (alreadyFriend) return eOfferStep::AlreadyFriend;
  return theirFriends >= theirLimit ? eOfferStep::TheirListFull : eOfferStep::Ask;
}

engine::MenuItem* ToggleSelection(engine::MenuItem* selected, engine::MenuItem* pressed) {
  if (selected) selected->unselected();
  // The old row is already unselected here, so a null or repeated press needs nothing more.
  if (pressed == nullptr || pressed == selected) return nullptr;
  pressed->selected();
  return pressed;
}
