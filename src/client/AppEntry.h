#pragma once

#include "app/AppDelegate.h"
#include "client/ClientWiring.h"

// The renderer entry of the engine's platform glue, as the app's Java side reaches it.
namespace AppEntry {

// The first call (no view set up yet) wires the client (InstallClient), sets the frame size to
// width x height pixels, makes the application object and runs it. Later calls follow a
// re-created GL context: the stand-in keeps no GL state, so the running scene and every game
// state stay as they are and no game code runs.
void RendererInit(int width, int height, const ClientWiring& wiring);
// Null before the first init.
AppDelegate* Application();
// The process ends: the application object goes, deleting the managers, and the client's
// wiring is taken back.
void Exit();

}  // namespace AppEntry
