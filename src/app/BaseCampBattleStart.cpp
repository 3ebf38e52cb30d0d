/*
 * Gathers the non-zero unit types named in a raw mission or joint-operation record into one list,
 * repeats kept. Both entry points describe each slot group to Collect as a base, a step and a
 * count, and return an empty list for a null record.
 */
#include "app/BaseCampBattleStart.h"

#include <cstring>

namespace BaseCampBattleStart {
namespace {

// Every non-zero 16-bit value at base + step·i for i < count that lies inside the record.
void Collect(const uint8_t* record, size_t size, size_t base, size_t step, size_t count,
             std::vector<uint16_t>& out) {
  for (size_t i = 0; i < count; ++i) {
    const size_t offset = base + step * i;
    // Offsets only grow, so the first one past the end finishes the group.
    if (offset + sizeof(uint16_t) > size) return;
    uint16_t value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    if (value != 0) out.push_back(value);
  }
}

}  // namespace

std::vector<uint16_t> MissionUnitTypes(const uint8_t* record, size_t size) {
  std::vector<uint16_t> types;
  if (record == nullptr) return types;
  for (size_t wave = 0; wave < 9; ++wave) Collect(record, size, 264 + 514 * wave, 8, 64, types);
  Collect(record, size, 188, 8, 9, types);
  Collect(record, size, 104, 4, 10, types);
  return types;
}

std::vector<uint16_t> JointOperationUnitTypes(const uint8_t* record, size_t size) {
  std::vector<uint16_t> types;
  if (record == nullptr) return types;
  for (size_t stage = 0; stage < 3; ++stage) {
    for (size_t wave = 0; wave < 9; ++wave) {
      // A stage spans nine waves, 770 * 9 = 6930 bytes.
      Collect(record, size, 46 + 770 * wave + 6930 * stage, 12, 64, types);
    }
  }
  return types;
}

}  // namespace BaseCampBattleStart
