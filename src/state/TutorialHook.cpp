/*
 * Holds one pointer to the registered tutorial engine and forwards calls to it. While the pointer
 * is null, queries answer false, 0 or none and actions do nothing, so callers need no check of
 * their own.
 */
#include "state/TutorialHook.h"

namespace {
ITutorialEngine* g_engine = nullptr;
}  // namespace

void RegisterTutorialEngine(ITutorialEngine* engine) { g_engine = engine; }

void WithdrawTutorialEngine(const ITutorialEngine* engine) {
  // An engine that was already replaced must not remove its successor.
  if (g_engine == engine) RegisterTutorialEngine(nullptr);
}

ITutorialEngine* RegisteredTutorialEngine() { return g_engine; }

namespace TutorialHook {

bool GetEnableTutorial(uint8_t tutorial) { return g_engine && g_engine->GetEnableTutorial(tutorial); }

bool IsRunning() { return g_engine && g_engine->IsRunning(); }

void Start(uint8_t tutorial) {
  if (g_engine) g_engine->Start(tutorial);
}

void NextStepIfRunning(int steps) {
  // IsRunning is false without an engine, so g_engine is not null past this check.
  if (IsRunning()) g_engine->NextStep(steps);
}

void SetStepIfRunning(uint16_t step) {
  if (IsRunning()) g_engine->SetStep(step);
}

void ClearIfRunning() {
  if (IsRunning()) g_engine->Clear();
}

void Finish(uint8_t tutorial) {
  if (g_engine) g_engine->Finish(tutorial);
}

uint8_t CurrentTutorial() { return g_engine ? g_engine->CurrentTutorial() : 0; }

bool FinishPending() {
  // Kept before Finish runs, so the result tells whether one was pending beforehand.
  const std::optional<uint8_t> pending = g_engine ? g_engine->PendingFinish() : std::nullopt;
  if (pending) g_engine->Finish(*pending);
  return pending.has_value();
}

std::optional<TutorialBattle> CurrentBattle() {
  return g_engine ? g_engine->CurrentBattle() : std::nullopt;
}

void PopupRewardUnits(const std::vector<unsigned long long>& unitDbIds) {
  if (g_engine) g_engine->PopupRewardUnits(unitDbIds);
}

}  // namespace TutorialHook
