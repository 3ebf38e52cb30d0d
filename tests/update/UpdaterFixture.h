#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CallBackHandler.h"
#include "devserver/LoopbackHttpServer.h"
#include "devserver/TempDir.h"
#include "devserver/UpdateServerFiles.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "support/EngineSandbox.h"
#include "system/PlatformLog.h"
#include "update/KelmUpdater.h"

namespace update_test {

// The folders of the served lists: (path, record name).
inline const std::vector<std::pair<std::string, std::string>> kContentFolders = {
    {"campaign/", "campaign.clf"}, {"ui/", "ui.clf"}};

// Notes every call as text; ends mode 1 as the modal would, by reporting 9999 to the handler.
class RecordingShell : public IUpdaterShell {
 public:
  void BeginUpdate(eUpdateMode mode, ICallBackHandler* handler) override {
    calls.push_back("begin " + std::to_string(mode));
    handler_ = handler;
  }
  void ShowProgress(uint32_t done, uint32_t total) override {
    calls.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
  }
  void DownloadsEnded(eUpdateMode mode) override {
    calls.push_back("downloads ended " + std::to_string(mode));
  }
  bool IsPresentationFinished() override { return presentationFinished; }
  void EndUpdate(eUpdateMode mode) override {
    calls.push_back("end " + std::to_string(mode));
    if (mode == eUpdateMode_InPlace && handler_)
      handler_->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
  }
  void ShowFailure(eUpdateFailure failure) override {
    calls.push_back(failure == eUpdateFailure::Connection ? "failure connection" : "failure write");
  }
  void ExcludeDownloadsFromBackup() override { calls.push_back("no backup"); }

  bool Has(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  bool Failed() const { return Has("failure connection") || Has("failure write"); }

  std::vector<std::string> calls;
  bool presentationFinished = false;

 private:
  ICallBackHandler* handler_ = nullptr;
};

// A writable folder inside a sentinel parent that nothing may touch, an update server on the
// loopback, and the updater between them.
class UpdaterTest : public testing::Test {
 protected:
  static constexpr long kHttpTimeoutMs = 300;
  static constexpr int kMaxFrames = 400;  // the bound of every run, in frames of 1/60 s

  UpdaterTest();
  ~UpdaterTest() override;

  // "/update/kor/high/" + rest.
  static std::string Content(const std::string& rest) { return "/update/kor/high/" + rest; }
  void ServeServerList(const std::string& versionText);
  void ServeFileList(const std::string& document) {
    server.route(Content("tarvesh.clf"), {LoopbackHttpServer::Reply::Body, 200, document});
  }
  void ServeFile(const std::string& path, const std::string& bytes) {
    server.route(Content("root/" + path), {LoopbackHttpServer::Reply::Body, 200, bytes});
  }
  // A list of the files (folders kContentFolders) with their right CRC-32, and their bodies.
  void ServeContent(const std::vector<std::pair<std::string, std::string>>& files,
                    int headerVersion = 10207);

  // Steps frames, waiting for the HTTP transfers between them, until done holds; false when it
  // does not within kMaxFrames.
  bool Pump(const std::function<bool()>& done);
  // Probe, server list, file list, comparison: true when a status was set.
  bool Prepare();
  // Everything due in mode 0, as the update scene would drive it: true when the update ended.
  bool UpdateAll();

  std::string Writable(const std::string& name) const { return writableRoot + "/" + name; }
  std::string ReadWritable(const std::string& name) const;
  // The names below the sentinel parent other than the writable folder and the sentinel.
  std::vector<std::string> StrayEntries() const;

  using LoopbackHttpServer = test_support::LoopbackHttpServer;

  engine::LogCapture quiet;
  test_support::EngineSandbox sandbox;
  engine::Director& director = engine::Director::instance();
  engine::HttpClient& client = engine::HttpClient::getInstance();
  test_support::TempDir parent;
  std::string writableRoot;
  LoopbackHttpServer server;
  RecordingShell shell;
  std::unique_ptr<CKelmUpdater> updater;
};

}  // namespace update_test
