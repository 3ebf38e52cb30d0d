#pragma once

#include "update/KelmUpdater.h"

class IUpdaterShell;

// What the scenes of the start-up chain take from the client's wiring, which fills it at launch
// (tests fill their own). Main thread only.
struct StartupShell {
  UpdaterConfig updater;                  // the download host of every new updater
  IUpdaterShell* updaterShell = nullptr;  // not owned: the screens of an update
  bool useUpdater = true;                 // false: the login scene follows HTTP readiness
};
StartupShell& startupShell();

// The updater singleton (made when absent, as after a restart) with the shell's download host
// and screens.
CKelmUpdater& PreparedUpdater();
