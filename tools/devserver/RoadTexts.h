#pragma once

#include <span>

// The UI and system texts that the client shows on the headless run's default road above the
// numbered ones of a data set (GameDataSetShape::texts): titles, messages, labels and formats of
// every panel family the run visits, each with a short development text. A format names the
// conversions its callers pass (the client refuses one that asks for more), or none.
namespace test_support {

struct RoadText {
  unsigned id;
  const char* text;
};

std::span<const RoadText> roadUiTexts();
std::span<const RoadText> roadSystemTexts();

}  // namespace test_support
