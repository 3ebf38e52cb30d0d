#pragma once

#include <cstdint>
#include <optional>

#include "session/Session.h"
#include "state/UserInfoMgr.h"

// The pieces of the base camp's data load chain and entry sequence that depend on nothing but
// their arguments.
namespace BaseCampLoadChain {

// The timed-reward window of a local clock time: 1 from 12:00 to 14:00, 2 from 18:00 to 20:00,
// 3 from 20:58 to 23:00 (both ends included), else 0.
uint8_t RewardWindow(int hour, int minute);

// Queues the request that reloads a player-state block (the check-all-reward request carries
// the local time and the window).
void RequestBlock(ISession& session, eNeedsLoad block, int64_t localSeconds,
                  uint8_t rewardWindow);
// The request's name, for logs and tests.
const char* BlockRequestName(eNeedsLoad block);

// The banner review: a day runs from 05:00 to 05:00. Given the day of the month and the hour
// now and the day the banner was last shown, the day to store when the banner is due now, else
// nothing.
std::optional<uint8_t> EventBannerReviewDay(int dayOfMonth, int hour, uint8_t lastPopupDay);

}  // namespace BaseCampLoadChain
