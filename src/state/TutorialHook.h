#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The battle a tutorial step asked the server for.
struct TutorialBattle {
  uint16_t campaign = 0;
  uint16_t mission = 0;
  bool operator==(const TutorialBattle&) const = default;
};

// The tutorial engine as the client state (the building badges), the toolkit (widgets that hold
// still under a tutorial's pointer), popups, the session and scenes reach it: the one tutorial
// hook. Until an engine registers, it answers "no tutorial loaded": nothing is enabled or
// running and steps go nowhere; each method's default answers the same.
class ITutorialEngine {
 public:
  virtual ~ITutorialEngine() = default;
  virtual bool GetEnableTutorial(uint8_t /*tutorial*/) { return false; }
  // From a tutorial's start until it is cleared.
  virtual bool IsRunning() const { return false; }
  virtual void Start(uint8_t /*tutorial*/) {}
  virtual void NextStep(int /*steps*/) {}
  // The id of the last node run, as a starting sequence sets it: the next NextStep(1) runs the
  // node after it.
  virtual void SetStep(uint16_t /*step*/) {}
  // Ends the running tutorial without finishing it (the session does so before a quit popup).
  virtual void Clear() {}
  // The server confirmed the end of that tutorial.
  virtual void Finish(uint8_t /*tutorial*/) {}
  // The index of the tutorial the engine runs or ran last.
  virtual uint8_t CurrentTutorial() const { return 0; }
  // The tutorial whose end was sent and not yet confirmed; none by default.
  virtual std::optional<uint8_t> PendingFinish() const { return std::nullopt; }
  // The battle the last battle step asked for; none before one ran (and by default).
  virtual std::optional<TutorialBattle> CurrentBattle() const { return std::nullopt; }
  // Shows the units a tutorial step granted, by unit DB id.
  virtual void PopupRewardUnits(const std::vector<unsigned long long>& /*unitDbIds*/) {}
};

// Not owned; null withdraws the registered one. Main thread only.
void RegisterTutorialEngine(ITutorialEngine* engine);
// Withdraws the engine when it is the registered one.
void WithdrawTutorialEngine(const ITutorialEngine* engine);
ITutorialEngine* RegisteredTutorialEngine();

namespace TutorialHook {
bool GetEnableTutorial(uint8_t tutorial);
bool IsRunning();
void Start(uint8_t tutorial);
// NextStep only while a tutorial runs: what popups and panels do once they are on screen.
void NextStepIfRunning(int steps);
// SetStep only while a tutorial runs: a popup that a later step answers sets where it goes on.
void SetStepIfRunning(uint16_t step);
void ClearIfRunning();
void Finish(uint8_t tutorial);
// 0 without an engine.
uint8_t CurrentTutorial();
// Finishes again the tutorial whose end is still unconfirmed (after a restore the end request
// may be lost); false when none is pending.
bool FinishPending();
// The battle of the registered engine's last battle step; none without an engine.
std::optional<TutorialBattle> CurrentBattle();
void PopupRewardUnits(const std::vector<unsigned long long>& unitDbIds);
}  // namespace TutorialHook
