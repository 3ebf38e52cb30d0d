/*
 * Checks the text helpers of the tutorial and their use by a running script: the rank for a level,
 * the filling of a name and a title into a pattern, and the label that results. The last test runs
 * the whole path, from string table and user profile through the manager to the overlay's label.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TutorialTestEnv.h"
#include "devserver/StringFileWriter.h"
#include "engine/LabelProtocol.h"
#include "tutorial/TutorialText.h"

namespace {

TEST(TutorialText, RankBoundaries) {
  // Most pairs sit at a border between ranks, such as 10 and 11 or 93 and 94. Level 0 has a rank
  // of its own, and the rank stays at 14 up to 255.
  const std::vector<std::pair<int, int>> cases = {{0, 0},   {1, 1},   {10, 1},  {11, 2},  {19, 2},
                                                  {20, 3},  {36, 4},  {37, 5},  {63, 8},  {64, 9},
                                                  {93, 13}, {94, 14}, {100, 14}, {255, 14}};
  for (const auto& [level, rank] : cases) {
    EXPECT_EQ(TutorialRankOfLevel(static_cast<uint8_t>(level)), rank) << level;
  }
}

TEST(TutorialText, OnlyTwoTextConversionsAreFilled) {
  // A pattern is filled only if it has exactly two plain %s; %% is allowed beside them. Other
  // conversions would take the two strings for something else, so such patterns give no result.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"Welcome %s, %s!", "Welcome Tom, Major!"},
      {"100%% sure, %s the %s", "100% sure, Tom the Major"},
      {"%s %s %s", std::nullopt},
      {"%n %s %s", std::nullopt},
      {"%d %s %s", std::nullopt},
      {"Only %s", std::nullopt},
      {"%s %5s", std::nullopt},
      {"%s %s %", std::nullopt},
      {"No pattern", std::nullopt},
  };
  for (const auto& [pattern, expected] : cases) {
    EXPECT_EQ(FormatIdentifyText(pattern, "Tom", "Major"), expected) << pattern;
  }
  const std::string longName(2000, 'n');
  EXPECT_EQ(FormatIdentifyText("%s%s", longName, "")->size(), 1023u);
  // The text is 1024 bytes, one over the limit of 1023. Cutting there would leave half a letter,
  // so the whole letter goes and 1022 bytes remain.
  const std::string wide = std::string(1022, 'a') + "\xC3\xA9";  // a two-byte letter across the cut
  EXPECT_EQ(*FormatIdentifyText("%s%s", wide, ""), std::string(1022, 'a'));
}

TEST(TutorialText, IdentifyNodeShowsNameAndRankTitleOrTheTextUnformatted) {
  TutorialTestEnv env;
  env.dir.write("string/ui.xml",
                test_support::stringTableFile(9, {test_support::entry("Index", 151, {{"NAME", "Lieutenant"}})}));
  // The table must be loaded before Start, because the first node needs the title of rank 2,
  // expected from entry 151, as soon as it is shown.
  ASSERT_NE(singleton<CDataFileMgr>::InstancePtr()->LoadStringFile("string/ui.xml", true), 0);
  std::strncpy(TutorialTestEnv::User().basic.Profile.Name, "Kim", 8);
  TutorialTestEnv::User().basic.Profile.Level = 11;  // rank 2
  ASSERT_TRUE(env.LoadScript({{1, "Welcome %s, %s."}, {2, "Count %d of %s"}},
                             {test_support::tutorialScript(1, {test_support::textNode(1, 1, false, "identify"),
                                                               test_support::textNode(2, 2, false, "identify")})}));
  env.mgr->Start(1);
  // Finds the label anew on every call, so it reads the overlay as it is after each step.
  auto shown = [&] {
    return dynamic_cast<engine::LabelProtocol*>(
               env.View()->getChildByTag(2000)->getChildByTag(2100)->getChildByTag(2120))
        ->getString();
  };
  EXPECT_EQ(shown(), "Welcome Kim, Lieutenant.");
  // Emptied so that the error checked below can only come from the second node.
  env.log.clear();
  env.mgr->NextStep(1);
  // The pattern has %d and just one %s, so it is shown as it stands and the failure is logged with
  // the node's id.
  EXPECT_EQ(shown(), "Count %d of %s");
  EXPECT_EQ(env.log.textsWithTag("TutorialMgr").back(), "String Combine Error - Node ID : 2");
}

}  // namespace
