/*
 * Keeps one process-wide flag, false until a caller sets it.
 */
#include "ui/TutorialState.h"

namespace {

bool g_tutorialRunning = false;

}  // namespace

void SetTutorialRunning(bool running) { g_tutorialRunning = running; }

bool IsTutorialRunning() { return g_tutorialRunning; }
