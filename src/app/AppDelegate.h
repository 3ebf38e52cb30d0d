#pragma once

#include "engine/Application.h"
#include "update/UpdateSceneShell.h"

class CSceneBase;

// The hooks left unset filled with the application's screens: the download modal 400067 of
// in-place updates on the running scene layer (its leaving reports CB_UPDATE_COMPLETE to the
// update's handler).
CUpdateSceneShell::Hooks WithAppUpdateScreens(CUpdateSceneShell::Hooks hooks);

// The one object through which the platform glue starts, suspends, resumes and ends the game.
// Launching configures the director and runs the entry scene, over what the client's wiring
// installed before (InstallClient). Background and foreground reach the running scene layer
// with CB_APP_BACKGROUND and CB_APP_FOREGROUND; going, it deletes the manager singletons. One
// per process; main thread only.
class AppDelegate : public engine::Application {
 public:
  static constexpr float kDesignWidth = 1280;
  static constexpr float kDesignHeight = 720;
  static constexpr float kFrameSeconds = 1.0f / 60;

  AppDelegate() = default;
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  bool applicationDidFinishLaunching() override;
  // Stops the frame loop and pauses the music; schedules the local notifications, disconnects
  // the chat, then tells the scene layer.
  void applicationDidEnterBackground() override;
  // Starts the frame loop and resumes the music; reconnects the chat, then tells the scene
  // layer.
  void applicationWillEnterForeground() override;

  // The running scene's first child when it is a scene layer (not during a transition), or
  // null.
  static CSceneBase* RunningSceneLayer();
};
