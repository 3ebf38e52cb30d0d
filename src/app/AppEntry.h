#pragma once

#include "app/AppDelegate.h"

// The renderer entry of the engine's platform glue, as the app's Java side reaches it.
namespace AppEntry {

// The first call (no view set up yet) sets the frame size to width x height pixels, makes the
// application object with the build's settings and runs it. Later calls follow a re-created
// GL context: the stand-in keeps no GL state, so the running scene and every game state stay
// as they are and no game code runs.
void RendererInit(int width, int height, const AppConfig& config);
// Null before the first init.
AppDelegate* Application();
// The process ends: the application object goes, deleting the managers.
void Exit();

}  // namespace AppEntry
