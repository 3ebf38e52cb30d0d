#pragma once

#include "devserver/TempDir.h"

namespace test_support {

// Below an asset folder, the packaged "updater/panelworldviewscenario.xml": the stage 1 with the
// skip button 1 > 21000 (control 1) and the scene layers 1 > s × 1000 (s = 1..14) with the
// pictures their scenes move (scene 6's pins 6002..6015 each with its ring 6200) and, when
// `captions`, the caption layers s × 1000 + 100 with their labels (two in scenes 1, 5, 6 and 11,
// three in 13, none in 14, one in the others: nineteen, texts 301..319). Pictures use the
// updater's packaged sheet.
void writeWorldViewScenarioLayout(const TempDir& assets, bool captions = true);

}  // namespace test_support
