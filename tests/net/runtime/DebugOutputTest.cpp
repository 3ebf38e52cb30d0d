/*
 * Captures the platform log and checks what debug text and misuse reports write to it, with the
 * AllowOutputDebugString switch on and off.
 */
#include <gtest/gtest.h>

#include "net/runtime/DebugOutput.h"
#include "net/runtime/NetConfig.h"
#include "system/PlatformLog.h"

namespace {

class DebugOutputTest : public testing::Test {
 protected:
  // The switch is global, so it is turned back on after each test, even one that failed partway.
  ~DebugOutputTest() override { Net::CNetConfig::AllowOutputDebugString = true; }

  engine::LogCapture capture_;
};

TEST_F(DebugOutputTest, DebugTextAndMisuseReportsReachThePlatformLog) {
  // The percent signs must come through unformatted.
  Net::CFakeWin32::OutputDebugStringA("value=%d 100%");
  Net::ShowUserMisuseError("misuse");
  const std::vector<engine::LogLine> lines = capture_.lines();
  ASSERT_EQ(lines.size(), 2u);
  for (const engine::LogLine& line : lines) {
    EXPECT_EQ(line.priority, engine::LogPriority::Info);
    EXPECT_EQ(line.tag, "NET_LOG");
  }
  EXPECT_EQ(lines[0].text, "value=%d 100%");
  EXPECT_EQ(lines[1].text, "misuse");
}

TEST_F(DebugOutputTest, NothingIsWrittenWhenDebugOutputIsOff) {
  Net::CNetConfig::AllowOutputDebugString = false;
  Net::CFakeWin32::OutputDebugStringA("hidden");
  Net::ShowUserMisuseError("hidden misuse");
  EXPECT_TRUE(capture_.lines().empty());
}

}  // namespace
