/*
 * Puts a loopback HTTP server where the start-up chain expects its download host. The constructor
 * prepares the singletons and the shell, a test then adds its routes and runs the scenes, and
 * ReadWritable and Requests show what reached the disk and the server. The HTTP client is shared
 * by the whole process, so the destructor cancels its requests and gives it back a default
 * configuration.
 */
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/app/AppTestEnv.h"
#include "app/StartupShell.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/LoopbackHttpServer.h"
#include "devserver/UpdateServerFiles.h"
#include "engine/HttpClient.h"
#include "state/SettingInfoMgr.h"
#include "update/BattleSceneMaker.h"
#include "update/UpdateSceneShell.h"

namespace app_test {

// A loopback update server (language folder "kor", quality "high") behind the start-up
// chain's updater, with the real update screens; a battle-mode update ends on the battle of
// the updater's start information.
class UpdateServerTest : public AppTest {
 protected:
  using LoopbackHttpServer = test_support::LoopbackHttpServer;
  // The number in the path stays 10207 whatever version text the document carries, which lets a
  // test serve a mismatch.
  static constexpr const char* kServerListPath = "/root/storage/dsif/10207.xml";

  UpdateServerTest() {
    engine::HttpClientConfig config;
    // Short limits let a route that keeps silent fail within a fraction of a second.
    config.connectTimeoutMs = 300;
    config.transferTimeoutMs = 300;
    engine::HttpClient::getInstance().setConfig(config);
    CSettingInfoMgr* settings = singleton<CSettingInfoMgr>::InstancePtr();
    settings->settings.languageIndex = 1;
    settings->settings.playWorldViewScenario = false;
    singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile();  // as the entry scene does
    StartupShell& shell = startupShell();
    shell.updater.downloadHost = server.url("");
    // The shell is given the address of a member, so it may use it only while this fixture lives.
    shell.updaterShell = &screens;
  }
  ~UpdateServerTest() override {
    engine::HttpClient::getInstance().cancelAllRequests();
    engine::HttpClient::getInstance().setConfig(engine::HttpClientConfig());
  }

  void ServeServerList(const std::string& versionText) {
    server.route(kServerListPath,
                 {LoopbackHttpServer::Reply::Body, 200,
                  test_support::serverListDocument(versionText, server.url("/update/"),
                                                   {{1, "Alpha", "10.0.0.1", 4, 0}})});
  }
  // The list of the files with their right CRC-32, and their bodies (those of `missing` are
  // listed but not served).
  void ServeFiles(const std::vector<std::pair<std::string, std::string>>& files,
                  int headerVersion = 10207, const std::vector<std::string>& missing = {}) {
    std::vector<test_support::UpdateFileEntry> entries;
    for (const auto& [path, bytes] : files) {
      // The entry is added before the check for missing files, so such a file is still announced
      // with its checksum but has no body to download.
      entries.push_back({path, test_support::zlibCrc32(bytes)});
      if (std::find(missing.begin(), missing.end(), path) != missing.end()) continue;
      server.route("/update/kor/high/root/" + path, {LoopbackHttpServer::Reply::Body, 200, bytes});
    }
    server.route("/update/kor/high/tarvesh.clf",
                 {LoopbackHttpServer::Reply::Body, 200,
                  test_support::fileListDocument(headerVersion, kFolders, entries)});
  }
  // A file that cannot be opened reads as an empty string, so an absent file and an empty one look
  // the same.
  std::string ReadWritable(const std::string& name) const {
    std::ifstream in(writable.path() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  size_t Requests(const std::string& path) const {
    const auto paths = server.requestedPaths();
    return static_cast<size_t>(std::count(paths.begin(), paths.end(), path));
  }

  inline static const std::vector<std::pair<std::string, std::string>> kFolders = {
      {"campaign/", "campaign.clf"}, {"data/", "data.clf"}, {"unit/", "unit.clf"}};
  LoopbackHttpServer server;
  CUpdateSceneShell screens;
};

}  // namespace app_test
