#pragma once

#include "devserver/TempDir.h"

// The joint operation's panels' layouts below a writable folder, as tag tables, with the sheets
// of their stamps, gauges and season pictures ("ui/image/basecamp/ui/battlelist/jointoperation.plist"
// also holds the status plate's three state frames here).
namespace test_support {

// "ui/xml/paneljointoperation.xml": the plate 1000 > 2000 (2001, 2002), main tabs
// 1000 > 3000 > 3100 > 1..3 (controls 1..3), the pages 1000 > 4000 > 1..3 with their labels, the
// reward tabs 4400 > 1, 2 (controls 4, 5), the ranking tabs 4700 > 1, 2 (controls 6, 7), the
// ranking lists 4820 and 4821, the previous-result button 1000 > 5000 > 5100 > 5101 (control 8)
// and the enter button 5102 (control 9).
void writeJointOperationLayout(const TempDir& writable);
// "ui/xml/paneljointoperationbrief.xml": 2 > 1000 (1100, 1200, 1400, 1500 > 1501 > 1502 / 1503)
// and 2 > 2000 (the gauge image 2001, the pointer 2002 at x 100, labels 2100..2110); buttons
// 2 > 3000 > 1..4 (controls alike).
void writeJointOperationBriefLayout(const TempDir& writable);
// "ui/xml/paneljointoperation_prevresult.xml", "ui/xml/paneljointoperation_reward.xml" and
// "ui/xml/paneljointoperationresult.xml" with the nodes their panels name.
void writeJointOperationResultLayouts(const TempDir& writable);
// All of the above.
void writeJointOperationLayouts(const TempDir& writable);

}  // namespace test_support
