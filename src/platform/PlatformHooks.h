#pragma once

// Installs what the lower layers call through their hooks: the toolkit's UI sound and the
// client state's music, effect, notification and tutorial hooks go to the sound manager, the
// Java bridge and the tutorial hook. The program calls it once at start-up; tests call it and
// UninstallPlatformHooks around a case.
void InstallPlatformHooks();
void UninstallPlatformHooks();
