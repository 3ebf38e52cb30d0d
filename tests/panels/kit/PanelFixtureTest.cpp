#include <gtest/gtest.h>

#include "panels/kit/PanelTexts.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

class PanelFixtureTest : public PanelFixture {};

// The data set names its texts 1 to 20 "UI n" and "System n"; a text set takes the place of
// the loaded one, and the ids it leaves out keep theirs, whether set before or the data set's.
TEST_F(PanelFixtureTest, SetTextsReplacesTheTextsOfItsIds) {
  ASSERT_EQ(SystemText(5), "System 5");
  ASSERT_EQ(UiText(5), "UI 5");
  SetTexts("system", {{5, "five"}, {12402, "new id"}});
  EXPECT_EQ(SystemText(5), "five");
  EXPECT_EQ(SystemText(12402), "new id");
  EXPECT_EQ(SystemText(6), "System 6");
  SetTexts("system", {{6, "six"}, {12402, "newer"}});
  EXPECT_EQ(SystemText(5), "five");
  EXPECT_EQ(SystemText(6), "six");
  EXPECT_EQ(SystemText(12402), "newer");
  EXPECT_EQ(UiText(5), "UI 5") << "the other table stays";
  SetTexts("ui", {{5, "ui five"}});
  EXPECT_EQ(UiText(5), "ui five");
  EXPECT_EQ(SystemText(5), "five");
}

}  // namespace
