#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The rank (0 to 14) of a player level, whose title is UI text 149 + rank: 0 → 0, 1–10 → 1,
// 11–19 → 2, … 88–93 → 13, 94 and above → 14.
uint8_t TutorialRankOfLevel(uint8_t level);

// The "identify" text: the script text as a pattern filled with the player's name and rank
// title, cut to 1,023 bytes (on a character boundary). Only a pattern whose conversions are
// exactly two "%s" (besides "%%") is filled; any other yields nothing, as does an empty result.
std::optional<std::string> FormatIdentifyText(const std::string& pattern, const std::string& name,
                                              const std::string& rankTitle);
