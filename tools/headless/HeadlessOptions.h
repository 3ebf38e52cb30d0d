#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a headless run is asked to do, from its command line.
struct HeadlessOptions {
  // Faults the development servers show, for the tests of the failure reports.
  // CutInBaseCamp is one the run must survive: a connection cut in the base camp, restored.
  enum class Fault { None, NoAccountServer, RefuseServerList, BadCrc, CutInBaseCamp };

  std::string updateUrl;        // a real update host (no development servers); empty: our own
  uint16_t accountPort = 3601;  // where the account servers listen; 0: a free one (ours only)
  bool serversOnly = false;     // start the servers, print their addresses and wait
  bool realtime = false;        // frames in wall time throughout
  bool dump = false;            // the node tree at each stage's end
  std::string dataDir;          // kept folders of an earlier run; empty: fresh, removed after
  double updateLimitSeconds = 60;  // wall-clock limits of the stages
  double loginLimitSeconds = 60;
  double battleLimitSeconds = 120;  // each of the battle's steps
  Fault fault = Fault::None;
  // The road's faults (FaultPlan.h), with every stage: the run must recover from each.
  bool faults = false;
  // The players the servers make have no nation yet: the run goes from the base camp to the
  // campaign battle, whose return to the base camp asks for one, and ends there.
  bool nationless = false;
  // The tour (everything after the base camp's first load) is played this many times in one
  // process, each round after the first by a new player (HeadlessRun.h).
  unsigned rounds = 1;
  // The run ends at the base camp's first UpdateComplete (the launch benchmark, the first-start
  // tests).
  bool stopAfterBaseCamp = false;
  // The short road of the development runs: the settings file written before the launch (the
  // served language and quality, no world-view scenario, terms not agreed) and a player with a
  // nation and every tutorial done. Without it the run starts from nothing, as a new player.
  bool prewrittenSettings = false;
};

// Reads the flags; the reason of a bad command line in error (and no options).
std::optional<HeadlessOptions> ParseHeadlessOptions(int argc, char** argv, std::string& error);
extern const char* const kHeadlessUsage;
