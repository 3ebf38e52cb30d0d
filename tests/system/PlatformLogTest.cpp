/*
 * Checks that a LogCapture keeps each platform log line with its priority and formatted text,
 * searchable by tag, and that message boxes stay recorded in the order shown until they are
 * cleared.
 */
#include <gtest/gtest.h>

#include "system/MessageBox.h"
#include "system/PlatformLog.h"

namespace {

TEST(PlatformLogTest, CaptureKeepsLinesByTag) {
  engine::LogCapture capture;
  engine::platformLogf(engine::LogPriority::Info, "NET_LOG", "value=%d", 7);
  engine::platformLog(engine::LogPriority::Error, "OTHER", "x");
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0].priority, engine::LogPriority::Info);
  EXPECT_EQ(capture.textsWithTag("NET_LOG"), std::vector<std::string>{"value=7"});
  capture.clear();
  EXPECT_TRUE(capture.lines().empty());
}

TEST(PlatformLogTest, MessageBoxesAreRecordedInOrder) {
  // The record of boxes is not tied to an object of this test, so it is emptied first; a box left
  // from elsewhere would break the count of two.
  engine::clearMessageBoxes();
  engine::LogCapture capture;
  engine::messageBox("Data File is empty", "TutorialMgr error");
  engine::messageBox("second", "t");
  const auto shown = engine::shownMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Data File is empty");
  EXPECT_EQ(shown[0].title, "TutorialMgr error");
  EXPECT_EQ(shown[1].title, "t");
  engine::clearMessageBoxes();
  EXPECT_TRUE(engine::shownMessageBoxes().empty());
}

}  // namespace
