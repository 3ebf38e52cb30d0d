#pragma once

#include "devserver/TempDir.h"

// The operation area's layouts for panel fixtures and the headless program.
namespace test_support {

// "ui/xml/paneloperationinfo.xml": root 1000 holding the labels 1001 to 1004 and the menu 1100
// (record 1, control 1; top ranking 2, control 2; ranking rewards 3, control 3).
void writeOperationInfoLayout(const TempDir& writable);

}  // namespace test_support
