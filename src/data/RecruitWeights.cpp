#include <array>
#include <cstdint>

#include "data/tables/ShopRecords.h"

namespace {

struct WeightTable {
  unsigned offset;  // in the record
  unsigned weights;
  unsigned rowStride;  // 0 for a table of one row
};

constexpr std::array<WeightTable, 6> kTables = {{
    {14, 3, 0},   // grade 7
    {20, 4, 8},   // grade 6 by the grade-7 count
    {44, 4, 0},   // grade 5
    {52, 5, 10},  // grade 4 by the grade-5 count
    {92, 4, 0},   // grade 1
    {100, 4, 8},  // grade 0 by the grade-1 count
}};

}  // namespace

unsigned _sVIPBenefits::DrawRecruitCount(eRecruitWeightTable table, unsigned row,
                                         unsigned value) const {
  const WeightTable& weights = kTables[table];
  const uint64_t offset = weights.offset + uint64_t{weights.rowStride} * row;
  if (offset + 2 * weights.weights > sizeof(_sVIPBenefits)) return 0;
  unsigned sum = 0;
  for (unsigned n = 0; n < weights.weights; ++n) {
    sum += ReadRecordField<uint16_t>(this, offset + 2 * n);
    if (sum > value) return n;
  }
  return weights.weights;
}
