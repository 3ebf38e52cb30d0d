/*
 * Checks that TutorialHook calls go to whichever engine is registered and give plain defaults when
 * there is none. The registration is one pointer shared between tests, and the engines here are
 * locals. A test therefore has to leave it null, or the next would start with a pointer to an
 * engine that is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/TutorialHook.h"

namespace {

// Logs the calls that act and gives fixed answers to the queries: tutorial 4 is enabled and 7 is
// current. The test flips running itself, since Start leaves it alone.
class Tutorial : public ITutorialEngine {
 public:
  bool GetEnableTutorial(uint8_t tutorial) override { return tutorial == 4; }
  bool IsRunning() const override { return running; }
  void Start(uint8_t tutorial) override { log.push_back("start " + std::to_string(tutorial)); }
  void NextStep(int steps) override { log.push_back("next " + std::to_string(steps)); }
  void Clear() override { log.push_back("clear"); }
  void Finish(uint8_t tutorial) override { log.push_back("finish " + std::to_string(tutorial)); }
  uint8_t CurrentTutorial() const override { return 7; }
  void PopupRewardUnits(const std::vector<unsigned long long>& ids) override {
    log.push_back("reward " + std::to_string(ids.size()));
  }
  bool running = false;
  std::vector<std::string> log;
};

TEST(TutorialHook, AnswersNoTutorialUntilAnEngineRegisters) {
  EXPECT_FALSE(TutorialHook::GetEnableTutorial(4));
  EXPECT_FALSE(TutorialHook::IsRunning());
  TutorialHook::Start(1);
  TutorialHook::Finish(1);
  TutorialHook::ClearIfRunning();
  TutorialHook::PopupRewardUnits({1});
  EXPECT_EQ(TutorialHook::CurrentTutorial(), 0);

  Tutorial tutorial;
  RegisterTutorialEngine(&tutorial);
  EXPECT_TRUE(TutorialHook::GetEnableTutorial(4));
  EXPECT_FALSE(TutorialHook::GetEnableTutorial(5));
  EXPECT_FALSE(TutorialHook::IsRunning());
  TutorialHook::NextStepIfRunning(1);  // not running: nothing
  TutorialHook::ClearIfRunning();
  tutorial.running = true;
  TutorialHook::NextStepIfRunning(1);
  TutorialHook::ClearIfRunning();
  TutorialHook::Start(2);
  TutorialHook::Finish(2);
  TutorialHook::PopupRewardUnits({5, 6});
  EXPECT_EQ(TutorialHook::CurrentTutorial(), 7);
  EXPECT_TRUE(TutorialHook::IsRunning());
  // The log begins with "next 1": the step and clear asked for while running was false did not
  // reach the engine.
  EXPECT_EQ(tutorial.log, (std::vector<std::string>{"next 1", "clear", "start 2", "finish 2",
                                                     "reward 2"}));

  WithdrawTutorialEngine(&tutorial);
  EXPECT_EQ(RegisteredTutorialEngine(), nullptr);
  EXPECT_FALSE(TutorialHook::GetEnableTutorial(4));
  EXPECT_FALSE(TutorialHook::IsRunning());
  WithdrawTutorialEngine(&tutorial);  // not the registered one: nothing
  RegisterTutorialEngine(&tutorial);
  // Withdrawing clears the registration just when the pointer given is the registered one, so null
  // leaves the engine in place.
  WithdrawTutorialEngine(nullptr);
  EXPECT_EQ(RegisteredTutorialEngine(), &tutorial);
  RegisterTutorialEngine(nullptr);
}


// An engine that overrides nothing answers as no engine does.
TEST(TutorialHook, AnEngineWithTheDefaultsAnswersNoTutorial) {
  // The interface can be created by itself, so its methods have bodies to fall back on.
  ITutorialEngine defaults;
  RegisterTutorialEngine(&defaults);
  EXPECT_FALSE(TutorialHook::GetEnableTutorial(1));
  EXPECT_FALSE(TutorialHook::IsRunning());
  EXPECT_EQ(TutorialHook::CurrentTutorial(), 0);
  EXPECT_FALSE(TutorialHook::FinishPending());
  EXPECT_EQ(TutorialHook::CurrentBattle(), std::nullopt);
  RegisterTutorialEngine(nullptr);
}

}  // namespace
