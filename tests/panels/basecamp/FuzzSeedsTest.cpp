#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"
#include "support/FuzzCorpus.h"

TEST(PanelsFuzzSeeds, EverySeedDrivesThePanelsCleanly) {
  EXPECT_GT(test_support::RunFuzzSeeds(std::filesystem::path(PANELS_FUZZ_CORPUS) / "panels",
                                       fuzz_targets::FuzzPanels),
            0);
}
