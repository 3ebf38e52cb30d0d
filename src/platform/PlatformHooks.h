#pragma once

// Installs what the lower layers call through their hooks: the toolkit's UI sound and the
// client state's music, effect and notification hooks go to the sound manager and the Java
// bridge, and its tooltip manager gets the tooltip view. The program calls it once at
// start-up; tests call it and UninstallPlatformHooks around a case.
void InstallPlatformHooks();
void UninstallPlatformHooks();
