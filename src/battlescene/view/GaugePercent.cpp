#include "battlescene/view/GaugePercent.h"

#include <algorithm>

int32_t GaugePercent(int64_t value, int64_t maximum) {
  if (maximum <= 0) return 0;
  // Values come from 32-bit fields, so value × 100 cannot overflow 64 bits.
  return static_cast<int32_t>(std::clamp<int64_t>(value * 100 / maximum, 0, 100));
}

int32_t PreviewPercent(int64_t durability, int64_t maximumDurability, int64_t minimumDamage,
                       int64_t maximumDamage) {
  return GaugePercent(durability - (minimumDamage + maximumDamage) / 2, maximumDurability);
}
