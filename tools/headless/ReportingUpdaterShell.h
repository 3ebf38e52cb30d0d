#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/AppDelegate.h"
#include "update/UpdateSceneShell.h"

// The application's update screens with a progress line for each step: the mode when an
// update starts, files n/m, the end, and the failure whose popup follows.
class CReportingUpdaterShell : public IUpdaterShell {
 public:
  using Report = std::function<void(const std::string& line)>;
  explicit CReportingUpdaterShell(Report report) : report_(std::move(report)) {}

  void BeginUpdate(eUpdateMode mode, ICallBackHandler* handler) override;
  void ShowProgress(uint32_t done, uint32_t total) override;
  void DownloadsEnded(eUpdateMode mode) override;
  bool IsPresentationFinished() override { return screens_.IsPresentationFinished(); }
  void EndUpdate(eUpdateMode mode) override;
  void ShowFailure(eUpdateFailure failure) override;
  void ExcludeDownloadsFromBackup() override { screens_.ExcludeDownloadsFromBackup(); }

  // Empty while the update has not failed.
  const std::string& Failure() const { return failure_; }
  // Files fetched by every update so far.
  uint32_t FilesDone() const { return files_; }

 private:
  Report report_;
  CUpdateSceneShell screens_{WithAppUpdateScreens({})};
  std::string failure_;
  uint32_t files_ = 0;
};
