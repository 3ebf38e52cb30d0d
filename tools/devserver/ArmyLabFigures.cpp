#include "devserver/ArmyLabFigures.h"

namespace test_support {

void addArmyLabFigures(RecordEdits& edits) {
  // The agency: grades at 616 + 16g (credit, steps − 1 at +10, gold at +12), levels at 726 + 18L.
  for (unsigned g = 0; g < 8; ++g) {
    edits.set(kAgencyTable, 0, 616 + 16 * g, uint32_t(kAgencyCredits * (g + 1)))
        .set(kAgencyTable, 0, 626 + 16 * g, uint16_t(kAgencyAnalyses - 1))
        .set(kAgencyTable, 0, 628 + 16 * g, uint16_t(kAgencyGold * (g + 1)));
  }
  for (unsigned level = 1; level <= 15; ++level) edits.set(kAgencyTable, 0, 726 + 18 * level, kAgencyPositions);
  // The lab: grades at 616 + 12g (units, main level, research material, credit at +4, retry gold
  // for 3, 2, 1 left at +8), levels at 696 + 4L (reduction, credit, retry and material percent).
  for (unsigned g = 0; g < 7; ++g) {
    const size_t at = 616 + 12 * g;
    edits.set(kLabTable, 0, at, uint8_t{2}).set(kLabTable, 0, at + 1, uint8_t{1}).set(kLabTable, 0, at + 2, uint8_t{1});
    edits.set(kLabTable, 0, at + 4, uint32_t(kLabCredits * (g + 1)));
    for (uint8_t r = 0; r < 3; ++r) edits.set(kLabTable, 0, at + 8 + r, uint8_t(kLabRetryGold - 10 * r));
  }
  for (unsigned level = 1; level <= 15; ++level) {
    for (size_t field = 1; field < 4; ++field) edits.set(kLabTable, 0, 696 + 4 * level + field, uint8_t{100});
  }
}

}  // namespace test_support
