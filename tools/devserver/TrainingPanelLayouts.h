#pragma once

#include "devserver/TempDir.h"

// The training centre's layouts as its panels read them, with their sheets.
namespace test_support {

// "ui/xml/paneltrainingmission.xml": five mission items (control 1) in 1000 > 1200 > 1210,
// each with its lock, title, status, gauge, remaining time and badge, and their frames.
void writeTrainingMissionLayout(const TempDir& dir);
// "ui/xml/paneltrainingunitdeploy.xml": the type and time tabs, four unit menus of three
// buttons, the reward gauges and credit, the countdown, progress, confirm, cancel and close, the
// notices 0..2 and the VIP bonus labels, all under 1000.
void writeTrainingUnitDeployLayout(const TempDir& dir);

}  // namespace test_support
