#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

namespace {

constexpr unsigned kRounds = 20;

// The figures of a "figures after round <n>: <name> <number>, …" line of the output, by name;
// empty when the line is missing.
std::map<std::string, unsigned long long> Figures(const std::string& output, unsigned round) {
  std::map<std::string, unsigned long long> figures;
  const std::string head = "figures after round " + std::to_string(round) + ": ";
  const size_t at = output.find(head);
  if (at == std::string::npos) return figures;
  const std::string line = output.substr(at + head.size(), output.find('\n', at) - at - head.size());
  static const std::regex pair("([a-zA-Z -]+) ([0-9]+)(, |$)");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), pair); it != std::sregex_iterator(); ++it) {
    figures[(*it)[1]] = std::stoull((*it)[2]);
  }
  return figures;
}

// Twenty rounds of the tour in one process, each by a new player after the client's restart,
// must hold everything the client keeps where it stood after round 2 (round 1 fills the caches
// and the one-time state: the download, the kept sheets, the development data set's files).
// Every count (sheets, frames, textures and their bytes, nodes, callbacks, delegates, watches,
// subscriptions) ends each round in the same base camp after the same road, so it may not grow
// at all. Resident memory may grow by 12 MiB: the development servers in the same process keep
// every request and player they were sent, by design, for the tests' ledgers (some 300
// requests a round: a Release run grew 5.1 MiB from round 2 to 20), and the allocator keeps
// freed pages. The bound catches a leak of some 700 KiB a round or more; smaller leaks of
// engine objects show in the counts.
TEST(HeadlessSoak, TwentyRoundsHoldTheFiguresOfTheSecond) {
  const std::string command =
      std::string(HEADLESS_PROGRAM) + " --account-port 0 --rounds " + std::to_string(kRounds) + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ASSERT_EQ(::pclose(pipe), 0) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);

  const auto second = Figures(output, 2);
  const auto last = Figures(output, kRounds);
  ASSERT_EQ(second.size(), 12u) << output;
  ASSERT_EQ(last.size(), second.size()) << output;
  constexpr unsigned long long kResidentSlackKiB = 12 * 1024;
  for (const auto& [name, value] : second) {
    const unsigned long long bound = name == "resident KiB" ? value + kResidentSlackKiB : value;
    EXPECT_LE(last.at(name), bound) << name << " after round 2: " << value;
  }
}

}  // namespace
