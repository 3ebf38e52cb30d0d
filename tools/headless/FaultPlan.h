#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>

namespace devserver {
class MockGameServer;
}
class AppDelegate;

// The faults a run meets on its road (--faults), and what the game server's ledger made of
// them. The game server cuts the client's link at the transport four times: between two block
// requests of the base camp's first load chain (after a block's reply), in the campaign
// battle's phase exchange (the first phase run answered, its reply lost) and twice between a
// store purchase and its confirmation (the request lost, so that the receipt keeper sends it
// again; then that one granted and its reply lost, which the retransmit brings); the session
// restores each and retransmits. At the end of each stage, and once in the next battle while its
// phase run is outstanding, the app goes to the background and comes back, as the platform calls
// the application object. Each fault prints a "fault: …" line when it happens.
class CFaultPlan {
 public:
  using LineOut = std::function<void(const std::string&)>;

  // Plans the game server's cuts.
  CFaultPlan(devserver::MockGameServer& game, LineOut line);

  // Each frame, once `noted` of the game server's requests have their lines: a line for each
  // cut made after one of them. Once the battle's cut is made, the next battle's first phase run
  // outstanding sends the app to the background and back (the versus battle's).
  void Frame(size_t noted, AppDelegate& app);
  // A stage's end (once for each stage name): background and back, then frames until the
  // session holds no request (a restore answered), within a bound.
  void StageDone(const std::string& stage, AppDelegate& app, const std::function<void()>& frame);
  // "ledger: …" lines: each receipt's requests and grants, each battle's result requests and
  // results counted.
  void PrintLedger();

 private:
  // A line for each cut made after one of the first `noted` requests, not yet told.
  void NoteCuts(size_t noted);

  devserver::MockGameServer& game_;
  LineOut line_;
  size_t cutsSeen_ = 0;
  std::set<std::string> stagesPaused_;
  unsigned battlesEntered_ = 0;
  bool inBattle_ = false;
  unsigned cutBattle_ = 0;  // the battle the phase exchange's cut came in, from 1
  bool pausedInPhase_ = false;
};
