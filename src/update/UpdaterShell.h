#pragma once

#include <cstdint>

class ICallBackHandler;

// How an update is shown and where it ends.
enum eUpdateMode {
  eUpdateMode_Startup = 0,       // pushes the update scene (progress, tooltips); pops it
  eUpdateMode_InPlace = 1,       // covers the running scene with the download modal; removes it
  eUpdateMode_Battle = 2,        // replaces the running scene by the update scene; then the battle
  eUpdateMode_Presentation = 3,  // pushes the update scene (world-view presentation); pops it
};

// Why an update stopped; each is a popup whose OK ends the app.
enum class eUpdateFailure {
  Connection,  // language texts 100 (title) and 200
  Write,       // language texts 100 and 201: a file cannot be written
};

// What the patch updater asks of the shell around it: the screens of an update, its failure
// popups and the platform's note on downloaded files. The shell installs one with
// CKelmUpdater::SetShell; tests install a recording one. Called on the main thread only; no
// call is made while none is installed.
class IUpdaterShell {
 public:
  virtual ~IUpdaterShell() = default;

  // An update starts. Modes 0 and 3 push the update scene, mode 2 replaces the running scene by
  // it; the update scene then calls CKelmUpdater::RunUpdater once it has entered. Mode 1 adds
  // the download modal (tag 400067) to the running scene's layer, which reports
  // CB_UPDATE_COMPLETE to handler when it leaves; the updater runs at once.
  virtual void BeginUpdate(eUpdateMode mode, ICallBackHandler* handler) = 0;
  // Before each file of modes 0, 2 and 3: done of total files (CUpdateScene::UpdateViewInfo).
  virtual void ShowProgress(uint32_t done, uint32_t total) = 0;
  // The downloads of modes 0, 2 and 3 are over: the update scene lets the tooltip (modes 0 and
  // 2) or the presentation (mode 3, whose skip is enabled) run out and then calls
  // CKelmUpdater::StartFunctionUpdateComplete.
  virtual void DownloadsEnded(eUpdateMode mode) = 0;
  // Mode 3: whether the world-view presentation has reported its end.
  virtual bool IsPresentationFinished() = 0;
  // The update is over, once per BeginUpdate: modes 0 and 3 pop the update scene, mode 2
  // replaces it by the battle scene of the battle being started, mode 1 removes the modal.
  virtual void EndUpdate(eUpdateMode mode) = 0;
  // The update has stopped: the failure popup on the running scene.
  virtual void ShowFailure(eUpdateFailure failure) = 0;
  // After a finished update: downloaded files are kept out of the platform's backups.
  virtual void ExcludeDownloadsFromBackup() = 0;
};
