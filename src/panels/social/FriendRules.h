#pragma once

#include <cstdint>

namespace engine {
class MenuItem;
}

// The rules the three friend panels share (their caches' 300 s age is the player state's).

// A friend may be deleted once six hours have passed since the deletion guard's time.
constexpr int64_t kFriendDeleteGuardSeconds = 6 * 3600;
bool IsFriendDeletable(int64_t guardTime, int64_t now);

// An offer can be accepted while the player's friends are fewer than the limit.
bool CanAcceptOffer(uint8_t friends, uint8_t limit);

// What offering friendship to a user shows.
enum class eOfferStep {
  AlreadyFriend,  // system text 51013, nothing sent
  TheirListFull,  // 51012, nothing sent
  Ask             // 51002, the offer sent on OK
};
eOfferStep OfferStepFor(bool alreadyFriend, uint8_t theirFriends, uint8_t theirLimit);

// The selection toggle of the friend lists: the pressed row becomes the selection (the one
// before unselected), and pressing the selected row again leaves none. Returns the selection.
engine::MenuItem* ToggleSelection(engine::MenuItem* selected, engine::MenuItem* pressed);
