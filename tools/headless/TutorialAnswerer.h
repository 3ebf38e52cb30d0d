#pragma once

#include <string>

#include "engine/RefPtr.h"
#include "tutorial/PanelTutorialView.h"

namespace test_support {
class TempDir;
}

// Plays the tutorials the tutorial engine runs, by touches through its overlay, as a new player
// would: one touch on each overlay (every step builds a new one) that has a highlighted hole (on
// the control the pointer bounces over, which the touch reaches through it) or whose screen
// touch accepts a press (the middle of the screen). The other gates of a script (the nation
// selection, the server's replies) are answered elsewhere. Idle while no tutorial runs.
class CTutorialAnswerer {
 public:
  // The basic tutorial as the packaged script below the assets and the overlay's layout below
  // the writable folder.
  static void Prepare(const test_support::TempDir& assets, const std::string& writable);

  // One touch at most; the line to print, else empty.
  std::string Step();
  // "tutorial 0 to its end in N touches", a line per tutorial ended, joined by ", ".
  const std::string& Summary() const { return summary_; }

 private:
  int running_ = -1;   // the tutorial running at the last step, -1 for none
  int touches_ = 0;    // touches given to it
  engine::RefPtr<CPanelTutorialView> touched_;  // the overlay touched last (held: no other takes its address)
  std::string summary_;
};
