#pragma once

#include <functional>

#include "data/CallBackHandler.h"
#include "update/UpdaterShell.h"

namespace engine {
class Scene;
}
class CUpdateScene;

// The screens of an update as the application shows them: modes 0 and 3 push the update
// scene and pop it at the end, mode 2 replaces the running scene by it and ends on the battle
// scene of the updater's start information (BattleSceneMaker.h); mode 1's download modal comes
// from hooks, as its builder sits above this library (an unset hook skips that screen).
// Failures show on the update scene when it runs, else on a bare one made for the popup.
class CUpdateSceneShell : public IUpdaterShell {
 public:
  struct Hooks {
    std::function<void(ICallBackHandler* handler)> openInPlaceModal;  // mode 1
    std::function<void()> closeInPlaceModal;
    std::function<void()> excludeFromBackup;
  };

  explicit CUpdateSceneShell(Hooks hooks = {}) : hooks_(std::move(hooks)) {}
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  void BeginUpdate(eUpdateMode mode, ICallBackHandler* handler) override;
  void ShowProgress(uint32_t done, uint32_t total) override;
  void DownloadsEnded(eUpdateMode mode) override;
  bool IsPresentationFinished() override;
  void EndUpdate(eUpdateMode mode) override;
  void ShowFailure(eUpdateFailure failure) override;
  void ExcludeDownloadsFromBackup() override;

  // The update scene layer of the running scene, or null.
  static CUpdateScene* RunningUpdateScene();

 private:
  // Answers the failure popup when no update scene runs (mode 1).
  class FailureAnswer : public ICallBackHandler {
   public:
    void CallbackMethod(unsigned long id, void* data) override;
  };

  Hooks hooks_;
  FailureAnswer failureAnswer_;
};
