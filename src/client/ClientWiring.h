#pragma once

#include <string>

#include "update/UpdateSceneShell.h"

class IJavaPlatform;
class IUpdaterShell;

// What differs between a device, the headless program and the tests that run a whole client;
// everything else InstallClient wires the same for all of them.
struct ClientWiring {
  // The update server's probe and server-list host: "http://host[:port]", no trailing '/'.
  std::string downloadHost;
  // False skips the patch updater: the login scene follows HTTP readiness.
  bool useUpdater = true;
  // The screens of an update. Null: the client's own update screens over updateScreens, whose
  // unset hooks get the application's (the download modal 400067 of in-place updates).
  // Not owned; it must outlive the client's use of it (the headless program's reports).
  IUpdaterShell* updaterShell = nullptr;
  CUpdateSceneShell::Hooks updateScreens;
  // The app's Java part: on a device the JNI adapter over the process's VM, elsewhere a
  // recording stand-in. Null: calls to Java give no answer. Not owned.
  IJavaPlatform* javaPlatform = nullptr;
};
