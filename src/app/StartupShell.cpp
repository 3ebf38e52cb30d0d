/*
 * Holds the start-up wiring in one object made on first use, and applies it to the updater on
 * request.
 */
#include "app/StartupShell.h"

#include "data/Singleton.h"

StartupShell& startupShell() {
  static StartupShell shell;
  return shell;
}

CKelmUpdater& PreparedUpdater() {
  CKelmUpdater& updater = *singleton<CKelmUpdater>::InstancePtr();
  const StartupShell& shell = startupShell();
  updater.SetConfig(shell.updater);
  updater.SetShell(shell.updaterShell);
  return updater;
}
