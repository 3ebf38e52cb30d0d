#pragma once

#include <cstdint>
#include <string>

// The player information sheet's rules that depend on nothing but their inputs.
namespace player_info {

// A timed booster's remaining time (seconds, positive): "%dD:%02dH" from a day on, "00:01"
// under a minute, else "%02d:%02d" of hours and minutes.
std::string BoosterCountdown(int64_t remainingSeconds);

// A VIP bonus in hundredths of a percent as the whole percent shown.
inline unsigned BonusPercent(uint16_t hundredths) { return hundredths / 100u; }

}  // namespace player_info

namespace player_info {

// The experience that takes a player at `level` to the next one (entry level + 1 of the
// player experience table); 0 where the table has no entry (level 100 and above), which the
// gauges show full.
uint32_t ExperienceNeeded(unsigned level);
// The gauge's percentage: full without a need.
float ExperiencePercent(uint32_t experience, uint32_t needed);

}  // namespace player_info
