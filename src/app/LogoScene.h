#pragma once

#include <cstdint>

#include "ui/SceneBase.h"

namespace engine {
class Scene;
}

// The updater's loading screen: it waits until the update server answers over HTTP, asks the
// patch updater whether the app is outdated or which folders have files due, and then starts
// the download (the update scene takes over and, when it pops, this scene goes on to the
// login scene), asks the player to update the app, or goes straight to the login scene. A
// stopped updater shows its own failure popup, whose OK ends the app; this scene then stops
// polling.
class CLogoScene : public CSceneBase {
 public:
  static constexpr int kLayerTag = 200000;
  static constexpr unsigned long kAppUpdateAnswered = 0;
  static constexpr float kPollSeconds = 0.5f;
  static constexpr float kProbeRepeatSeconds = 5.0f;
  static constexpr int kNewAppPopupZ = 100;

  static engine::Scene* scene();
  static CLogoScene* create();

  // The base behaviour, then PlayLogo.
  void onEnterTransitionDidFinish() override;
  // The next step: 2 the loading screen, 3 the HTTP probe, 4 the updater (or the login scene
  // without it), 5 the login scene (back from the update scene).
  void PlayLogo();
  void NextScene();
  // Id 0, the app-update popup: UpdateNewAppVersion. Other ids are ignored.
  void CallbackMethod(unsigned long id, void* data) override;
  // The platform is asked to update the app, then the app ends.
  void UpdateNewAppVersion();

  void CheckHTTPReady(float dt);
  void CheckUpdateReady(float dt);

  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}

  int8_t GetStep() const { return step_; }

 private:
  void ShowLoadingScreen();
  void CheckHTTPStatus();
  void RunUpdater();
  void DownloadDueFiles();
  void OpenNewAppPopup();

  int8_t step_ = 0;
  float pollSeconds_ = 0;
};
