/*
 * Turns a booster's remaining seconds into text and a player's experience into a gauge percentage,
 * with no state beyond the level table.
 */
#include "panels/basecamp/PlayerInfoRules.h"

#include <cstdio>

#include "data/PlayerLevels.h"

namespace player_info {

std::string BoosterCountdown(int64_t remainingSeconds) {
  const long long days = static_cast<long long>(remainingSeconds / 86400);
  // 90000 seconds are 25 hours, so 1 day and 25 % 24 = 1 hour: "1D:01H".
  const long long hours = static_cast<long long>(remainingSeconds / 3600 % 24);
  char text[32];
  if (days >= 1) {
    std::snprintf(text, sizeof text, "%lldD:%02lldH", days, hours);
  } else if (remainingSeconds < 60) {
    std::snprintf(text, sizeof text, "%02d:%02d", 0, 1);
  } else {
    std::snprintf(text, sizeof text, "%02lld:%02lld", hours, static_cast<long long>(remainingSeconds / 60 % 60));
  }
  return text;
}

}  // namespace player_info


namespace player_info {

uint32_t ExperienceNeeded(unsigned level) {
  // Level 99 reads entry 100, the highest this function asks for.
  return level >= 100 ? 0 : player_levels::Experience(level + 1);
}

float ExperiencePercent(uint32_t experience, uint32_t needed) {
  return needed == 0 ? 100.0f : static_cast<float>(experience) / static_cast<float>(needed) * 100.0f;
}

}  // namespace player_info
