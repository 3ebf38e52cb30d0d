/*
 * Sets up a writable folder, a loopback server, a recording shell and an updater for each test,
 * and checks on the way out that nothing was written beside the folder. Tests first set the served
 * lists and files, then call Prepare, which takes the updater up to a status, and UpdateAll, which
 * downloads. Both rely on Pump, which alternates between waiting for transfers and stepping the
 * director.
 */
#include "UpdaterFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/Singleton.h"
#include "engine/Scene.h"
#include "state/SettingInfoMgr.h"
#include "system/FileUtils.h"

namespace update_test {

UpdaterTest::UpdaterTest() {
  // The folder sits one level down, so a write that climbs out of it lands in the parent, where
  // the destructor looks.
  writableRoot = parent.path() + "/writable";
  std::filesystem::create_directory(writableRoot);
  parent.write("sentinel.txt", "sentinel");
  engine::FileUtils::instance().setWritableRoot(writableRoot);
  // Language 1 and quality 0 select "kor/high", the folder that Content() puts into the served
  // paths.
  singleton<CSettingInfoMgr>::InstancePtr()->settings.languageIndex = 1;
  singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex = 0;
  engine::HttpClientConfig config;
  config.connectTimeoutMs = kHttpTimeoutMs;
  config.transferTimeoutMs = kHttpTimeoutMs;
  client.setConfig(config);
  director.runWithScene(engine::Scene::create());
  director.step();
  updater = std::make_unique<CKelmUpdater>();
  updater->SetConfig({server.url("")});
  updater->SetShell(&shell);
}

// The updater goes first, while the shell and the client it uses still exist. The sentinel checks
// come last, when no request can write a file any more.
UpdaterTest::~UpdaterTest() {
  updater.reset();
  client.cancelAllRequests();
  client.setConfig(engine::HttpClientConfig());
  singleton<CSettingInfoMgr>::DestroyInstance();
  EXPECT_EQ(StrayEntries(), std::vector<std::string>());
  std::ifstream sentinel(parent.path() + "/sentinel.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sentinel), {}), "sentinel");
}

void UpdaterTest::ServeServerList(const std::string& versionText) {
  // The path keeps 10207 whatever versionText says, so a test can serve a list whose version
  // differs from the one asked for.
  server.route("/root/storage/dsif/10207.xml",
               {LoopbackHttpServer::Reply::Body, 200,
                test_support::serverListDocument(
                    versionText, server.url("/update/"),
                    {{1, "Alpha", "10.0.0.1", 4, 0}, {2, "Beta", "10.0.0.2", 0, 1}})});
}

void UpdaterTest::ServeContent(const std::vector<std::pair<std::string, std::string>>& files,
                               int headerVersion) {
  std::vector<test_support::UpdateFileEntry> entries;
  for (const auto& [path, bytes] : files) {
    // The CRC is taken from the very bytes served; a test that wants a mismatch sets another route
    // afterwards.
    entries.push_back({path, test_support::zlibCrc32(bytes)});
    ServeFile(path, bytes);
  }
  ServeFileList(test_support::fileListDocument(headerVersion, kContentFolders, entries));
}

bool UpdaterTest::Pump(const std::function<bool()>& done) {
  for (int frame = 0; frame < kMaxFrames; ++frame) {
    // Checked before stepping, so a condition that already holds uses no frame; the check after
    // the loop covers the last step.
    if (done()) return true;
    // Waiting here keeps slow transfers from using up the frames. With nothing pending, 400 frames
    // are about 6.7 seconds of scene time.
    if (client.pendingRequests() > 0) client.waitForResponse(std::chrono::seconds(10));
    director.step();
  }
  return done();
}

bool UpdaterTest::Prepare() {
  updater->InitUpdater();
  updater->CheckHTTPStatus();
  if (!Pump([&] { return updater->IsHTTPReady(); })) return false;
  updater->ReadyToUpdater();
  // A failure also ends the pumping, hence the second look at the status: a failure without a
  // status gives false.
  return Pump([&] { return updater->GetUpdateStatus() != 0 || shell.Failed(); }) &&
         updater->GetUpdateStatus() != 0;
}

bool UpdaterTest::UpdateAll() {
  updater->CreateUFL("", false);
  updater->StartUpdate(eUpdateMode_Startup, nullptr);
  updater->RunUpdater();
  if (!Pump([&] { return shell.Has("downloads ended 0") || shell.Failed(); })) return false;
  // A failure is an end too, so callers have to ask shell.Failed() to tell it from success.
  if (shell.Failed()) return true;
  updater->StartFunctionUpdateComplete();
  return shell.Has("end 0");
}

std::string UpdaterTest::ReadWritable(const std::string& name) const {
  // A missing file reads as an empty string, so tests that expect content also prove that the file
  // exists.
  std::ifstream in(Writable(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> UpdaterTest::StrayEntries() const {
  std::vector<std::string> stray;
  for (const auto& entry : std::filesystem::directory_iterator(parent.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "writable" && name != "sentinel.txt") stray.push_back(name);
  }
  return stray;
}

}  // namespace update_test
