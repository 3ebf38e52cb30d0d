#pragma once

// Whether a tutorial is running: the tutorial engine sets it from its start until it is
// cleared; the widgets that must hold still under a tutorial's pointer read it. Main thread only.
void SetTutorialRunning(bool running);
bool IsTutorialRunning();
