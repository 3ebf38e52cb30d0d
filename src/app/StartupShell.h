#pragma once

#include <functional>

#include "update/KelmUpdater.h"

namespace engine {
class Scene;
}
class IUpdaterShell;

// What the scenes of the start-up chain take from the application, which fills it at launch
// (tests fill their own). Main thread only.
struct StartupShell {
  UpdaterConfig updater;                  // the download host of every new updater
  IUpdaterShell* updaterShell = nullptr;  // not owned: the screens of an update
  bool useUpdater = true;                 // false: the login scene follows HTTP readiness
  // The base camp scene, which the base camp's library installs; unset, the login scene stays
  // (logged).
  std::function<engine::Scene*()> makeBaseCampScene;
};
StartupShell& startupShell();

// The updater singleton (made when absent, as after a restart) with the shell's download host
// and screens.
CKelmUpdater& PreparedUpdater();
