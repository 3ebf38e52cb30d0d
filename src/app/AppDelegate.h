#pragma once

#include <string>

#include "app/NetworkMgrLogInSession.h"
#include "engine/Application.h"
#include "update/UpdateSceneShell.h"

class CSceneBase;

// The settings of a build that the application hands to the start-up chain.
struct AppConfig {
  // The update server's probe and server-list host: "http://host[:port]", no trailing '/'.
  std::string downloadHost;
  // False skips the patch updater: the login scene follows HTTP readiness.
  bool useUpdater = true;
  // The screens of an update that libraries above this one build: mode 1's download modal (by
  // default the modal 400067 on the running scene layer) and mode 2's battle scene (by default
  // the battle of the updater's start information).
  CUpdateSceneShell::Hooks updateScreens;
};

// The hooks left unset filled with the application's screens: the download modal 400067 of
// in-place updates on the running scene layer (its leaving reports CB_UPDATE_COMPLETE to the
// update's handler) and the battle of the updater's start information after a battle-mode one.
CUpdateSceneShell::Hooks WithAppUpdateScreens(CUpdateSceneShell::Hooks hooks);

// The one object through which the platform glue starts, suspends, resumes and ends the game.
// Launching configures the director, installs the shell's hooks (the platform's, the entry
// scene factory of the restart path, the update screens, the login scene's
// session) and runs the entry scene. Background and foreground reach the running scene layer with CB_APP_BACKGROUND and
// CB_APP_FOREGROUND; going, it deletes the manager singletons. One per process; main thread
// only.
class AppDelegate : public engine::Application {
 public:
  static constexpr float kDesignWidth = 1280;
  static constexpr float kDesignHeight = 720;
  static constexpr float kFrameSeconds = 1.0f / 60;

  explicit AppDelegate(AppConfig config);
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

 private:
  AppConfig config_;
  CUpdateSceneShell updateScreens_;
  CNetworkMgrLogInSession logInSession_;
};
