#pragma once

#include "devserver/TempDir.h"

// The base camp scene's layout and the map art it names, written below the writable folder for
// fixtures, benchmarks and the headless program.
namespace test_support {

// Uids of the written layout's nodes (besides the clouds 201 to 211).
struct BaseCampSceneUids {
  static constexpr int kMapRoot = 2;
  static constexpr int kBuildingLayer = 100, kMiddleBack = 101, kBackBack = 102, kArrowLayer = 103;
  static constexpr int kFirstCloud = 201, kClouds = 11;
  static constexpr int kMiddlePicture = 1010, kBackPicture = 1020;
};

// "ui/xml/basecampscene.xml": the map root 2 (a 1280 × 720 layer at the origin) holding the
// back background 102 (3200 × 720, its picture 1020 and the clouds 201 to 211), the middle
// background 101 (2000 × 720, its picture 1010), the building layer 100 (2200 × 720, centred at
// x 645, between the scroll limits) and the arrow layer 103 (1280 × 720), every layer
// transparent. The sheet "ui/image/basecamp/basecamp/ui/bg.plist" holds the two pictures, the
// eleven clouds "image_basecamp_basecamp_ui_bg_cloud_%02d.png" (1 to 11) and the search light;
// beside it the shared icon (with the notice arrow), gauge and headquarters sheets the map loads
// (SharedSheets.h), so that they hold every family's frames before the map reads them. A dropped
// uid (0: none) is left out of the layout with everything inside it.
void writeBaseCampSceneLayout(const TempDir& writable, int droppedUid = 0);

}  // namespace test_support
