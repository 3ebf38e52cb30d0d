#pragma once

#include <cstdint>
#include <string>

struct _sVIPBenefits;

constexpr uint8_t kTopVipLevel = 15;
constexpr unsigned kVipBenefitRows = 17;

// The player's VIP status line: level L (above 15 read as 15), the gauge toward L + 1 and
// its label, the points still needed and the next level; at the top level the gauge is full,
// the label shows the points alone and the next-level figures are hidden. Points below the
// level's threshold count as none gathered.
struct VipProgress {
  uint8_t level;
  float percent;
  std::string progress;
  uint32_t needed;
  uint8_t next;
  bool top;
};
VipProgress VipProgressOf(uint8_t level, uint32_t points);

// Benefit row j of a level: hidden, its name only, or its name with a value and a unit. The
// unit is a UI text id, or 0 for the literal ")" of the bonus-gold hours.
enum class eBenefitShown { Hidden, NameOnly, Value };
struct BenefitLine {
  eBenefitShown shown = eBenefitShown::Hidden;
  std::string value;
  int unitUiText = 0;
  int valueUiText = 0;  // row 14 shows a UI text as its value
};
BenefitLine BenefitLineOf(const _sVIPBenefits& row, unsigned j);
