#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "HeadlessOptions.h"
#include "PopupAnswerer.h"
#include "engine/FramePacer.h"

namespace devserver {
class DevServers;
}
namespace test_support {
class TempDir;
}
class CKelmUpdater;
class CReportingUpdaterShell;

// One headless run of the client on the engine stand-in: its folders, the development servers,
// and the stages the scripted player goes through, each under its wall-clock limit. Every line
// it prints goes to out; the last is "OK: …" or "FAILED at <stage>: <reason>".
class CHeadlessRun {
 public:
  CHeadlessRun(const HeadlessOptions& options, std::ostream& out);
  ~CHeadlessRun();
  CHeadlessRun(const CHeadlessRun&) = delete;
  CHeadlessRun& operator=(const CHeadlessRun&) = delete;

  // The process's exit code: 0 after the success line.
  int Run();

 private:
  struct StageEnd {
    bool ok = false;
    std::string reason;
  };

  bool PrepareFolders();
  void StartServers();
  void SetUpClient();
  StageEnd Update();
  StageEnd LogIn();
  // Frames until done holds, a failure shows (a non-empty text) or the stage's limit passes.
  StageEnd Frames(const char* stage, double limitSeconds, const std::function<bool()>& done,
                  const std::function<std::string()>& failure, const std::function<std::string()>& last);
  void Frame();
  void Line(const std::string& text) { out_ << text << std::endl; }
  void NoteScene();
  // The names of the requests each development server received, in order.
  void ListRequests();
  void Dump(const char* stage);

  HeadlessOptions options_;
  std::ostream& out_;
  std::unique_ptr<test_support::TempDir> base_;
  std::string assets_;
  std::string writable_;
  std::unique_ptr<devserver::DevServers> servers_;
  std::string updateUrl_;
  uint16_t accountPort_ = 0;
  std::unique_ptr<CReportingUpdaterShell> shell_;
  std::unique_ptr<CKelmUpdater> updater_;
  engine::FramePacer pacer_;
  CPopupAnswerer popups_;
  std::string lastPopup_;
  std::string scene_;
  bool quit_ = false;
  size_t filesUpdated_ = 0;
  bool guestCreated_ = false;
  std::chrono::steady_clock::time_point started_;  // the client's launch
};
