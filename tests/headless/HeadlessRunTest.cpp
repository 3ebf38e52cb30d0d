#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "devserver/TempDir.h"

extern char** environ;

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output; the platform log on standard error is dropped
  std::string LastLine() const {
    const size_t end = output.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const size_t start = output.rfind('\n', end);
    return output.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
  }
  bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// The program with these flags (and a free account port), to its end; every stage of it has a
// wall-clock limit, so the run ends.
RunResult RunHeadless(std::vector<std::string> flags) {
  flags.insert(flags.begin(), {HEADLESS_PROGRAM, "--account-port", "0"});
  std::vector<char*> argv;
  for (std::string& flag : flags) argv.push_back(flag.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  RunResult result;
  char buffer[4096];
  for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    result.output.append(buffer, size_t(n));
  }
  ::close(out[0]);
  int status = 0;
  if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

// A fresh run downloads everything and creates a guest; a second run on the kept folders finds
// nothing to update and signs in with the kept account id.
TEST(HeadlessRun, SecondRunOnKeptFoldersReusesTheAccountAndSkipsTheUpdate) {
  const test_support::TempDir data;
  const RunResult first = RunHeadless({"--data", data.path() + "/kept"});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(first.LastLine().rfind("OK: ", 0), 0u) << first.output;
  EXPECT_TRUE(first.Has("scene: start -> update")) << first.output;
  EXPECT_TRUE(first.Has("login: guest created")) << first.output;
  EXPECT_TRUE(first.Has("RQ_CreateAccount")) << first.output;
  EXPECT_TRUE(first.Has("RQ_CreateNewUser")) << first.output;

  const RunResult second = RunHeadless({"--data", data.path() + "/kept"});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.LastLine().rfind("OK: ", 0), 0u) << second.output;
  EXPECT_TRUE(second.Has("update: 0 files due")) << second.output;
  EXPECT_FALSE(second.Has("-> update")) << second.output;
  EXPECT_TRUE(second.Has("login: account id reused")) << second.output;
  EXPECT_FALSE(second.Has("RQ_CreateAccount")) << second.output;
  EXPECT_FALSE(second.Has("RQ_CreateNewUser")) << second.output;
}

// Each fault ends the run in its stage, naming what failed and the popup that ended it.
TEST(HeadlessRun, FaultsEndTheRunInTheirStageNamingTheCause) {
  struct Case {
    const char* fault;
    const char* failure;  // the start of the last line
    const char* cause;    // also on it
  };
  for (const Case& c : {
           Case{"no-account-server", "FAILED at login: the quit popup ended the app",
                "last step connect to the account server"},
           Case{"refuse-server-list", "FAILED at update: the connection failed",
                "last file /root/storage/dsif/10207.xml"},
           Case{"bad-crc", "FAILED at update: the connection failed",
                "last file /update/kor/high/root/string/ui.xml"},
       }) {
    const RunResult run = RunHeadless({"--fault", c.fault, "--update-limit", "60", "--login-limit", "60"});
    EXPECT_EQ(run.exitCode, 1) << c.fault << "\n" << run.output;
    const std::string last = run.LastLine();
    EXPECT_EQ(last.rfind(c.failure, 0), 0u) << c.fault << "\n" << run.output;
    EXPECT_NE(last.find(c.cause), std::string::npos) << c.fault << "\n" << last;
    EXPECT_NE(last.find("popup \""), std::string::npos) << c.fault << "\n" << last;
  }
}

// A stage past its limit ends the run with the time-out, not a hang.
TEST(HeadlessRun, StageLimitEndsTheRun) {
  const RunResult run = RunHeadless({"--update-limit", "0.1"});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(run.LastLine().rfind("FAILED at update: time-out after 0.1 s", 0), 0u) << run.output;
}

TEST(HeadlessRun, BadCommandLineIsRefused) {
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"--nope"}, {"--account-port", "70000"}, {"--fault", "x"}, {"--data"}}) {
    EXPECT_EQ(RunHeadless(flags).exitCode, 2) << flags[0];
  }
}

}  // namespace
