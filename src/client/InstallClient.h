#pragma once

#include "client/ClientWiring.h"

// Wires the whole client, the one place where anything is installed: the Java part and the
// lower layers' platform hooks, the start-up chain's settings and entry scene, the session
// objects of the login, the base camp and the battle, the makers of the base camp and battle
// scenes, and the panels of every built family. Calling it again replaces each piece by the
// same one (a changed wiring takes effect); the renderer entry calls it before the launch.
// Main thread only.
void InstallClient(const ClientWiring& wiring);

// Takes back everything InstallClient installed (the panel registry emptied), for the end of
// a process or a test.
void UninstallClient();
