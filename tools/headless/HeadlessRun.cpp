#include "HeadlessRun.h"

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>

#include "ReportingUpdaterShell.h"
#include "ScriptedLogIn.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/ClientFiles.h"
#include "devserver/DevServers.h"
#include "devserver/LoopbackHttpServer.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/NodeDump.h"
#include "engine/Scene.h"
#include "platform/JavaPlatform.h"
#include "platform/PlatformHooks.h"
#include "platform/RecordingJavaPlatform.h"
#include "session/NetworkMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/TooltipMgr.h"
#include "system/FileUtils.h"
#include "update/KelmUpdater.h"
#include "update/UpdateScene.h"

namespace {

using WallClock = std::chrono::steady_clock;

constexpr float kFrameSeconds = 1.0f / 60;
constexpr double kProbeRepeatSeconds = 5;  // the probe of the download host is sent again
constexpr uint8_t kLanguage = 1;           // the first language with a content folder
constexpr uint8_t kQuality = 0;            // high
// UI and system texts 1 to this: the session's popups (up to system text 3100) read theirs.
constexpr unsigned kServerTexts = 3200;
constexpr const char* kBadCrcFile = "string/ui.xml";  // served wrong under that fault

engine::Director& Director() { return engine::Director::instance(); }
CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }
CNetworkMgr* Session() { return singleton<CNetworkMgr>::s_Instance; }

template <class T>
void Drop() {
  delete singleton<T>::s_Instance;
  singleton<T>::s_Instance = nullptr;
}

// The recording Java part stands in for the app's, which this run does not have.
CRecordingJavaPlatform g_java;

}  // namespace

CHeadlessRun::CHeadlessRun(const HeadlessOptions& options, std::ostream& out)
    : options_(options), out_(out), pacer_(kFrameSeconds, options.realtime) {}

CHeadlessRun::~CHeadlessRun() {
  if (CNetworkMgr* session = Session()) {
    session->DisconnectServer();
    delete session;
    singleton<CNetworkMgr>::s_Instance = nullptr;
  }
  Director().reset();
  engine::HttpClient::getInstance().cancelAllRequests();
  singleton<CKelmUpdater>::s_Instance = nullptr;
  updater_.reset();
  Drop<CTooltipMgr>();
  Drop<CSettingInfoMgr>();
  Drop<CDataFileMgr>();
  UninstallPlatformHooks();
  InstallJavaPlatform(nullptr);
  servers_.reset();
}

int CHeadlessRun::Run() {
  if (!PrepareFolders()) return 1;
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before the servers' threads start, so that only the wait below takes them.
  if (options_.serversOnly) pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    StartServers();
  } catch (const std::exception& error) {  // a port taken, a folder not writable
    Line(std::string("FAILED at servers: ") + error.what());
    return 1;
  }
  if (options_.serversOnly) {
    Line("update server " + updateUrl_ + "/, account server 127.0.0.1:" +
         std::to_string(accountPort_) + ", game server 127.0.0.1:" +
         std::to_string(servers_ ? servers_->GamePort() : 0) + "; waiting (Ctrl-C ends)");
    int received = 0;
    sigwait(&signals, &received);
    return 0;
  }
  SetUpClient();
  started_ = WallClock::now();
  StageEnd end = Update();
  if (options_.dump) Dump("update");
  if (end.ok) {
    end = LogIn();
    if (options_.dump) Dump("login");
  }
  ListRequests();
  if (!end.ok) {
    Line(end.reason);
    return 1;
  }
  char clock[96];
  std::snprintf(clock, sizeof clock, "; %llu frames, %.2f s virtual, %.2f s wall",
                static_cast<unsigned long long>(Director().getFrameCount()), pacer_.virtualSeconds(),
                std::chrono::duration<double>(WallClock::now() - started_).count());
  Line("OK: update (" + (filesUpdated_ ? std::to_string(filesUpdated_) + " files" : std::string("nothing due")) +
       "), login (" + (guestCreated_ ? "guest created" : "account id reused") + ")" + clock);
  return 0;
}

bool CHeadlessRun::PrepareFolders() {
  std::error_code error;
  base_ = options_.dataDir.empty()
              ? std::make_unique<test_support::TempDir>()
              : std::make_unique<test_support::TempDir>(
                    std::filesystem::absolute(options_.dataDir, error).string());
  assets_ = base_->path() + "/assets";
  writable_ = base_->path() + "/writable";
  const test_support::TempDir assets(assets_);
  std::filesystem::create_directories(writable_, error);
  if (error) {
    Line("FAILED at folders: " + writable_ + ": " + error.message());
    return false;
  }
  test_support::writePackagedClientFiles(assets);
  Line("folders: " + base_->path() + (options_.dataDir.empty() ? " (removed after the run)" : " (kept)"));
  return true;
}

void CHeadlessRun::StartServers() {
  accountPort_ = options_.accountPort;
  if (!options_.updateUrl.empty()) {
    updateUrl_ = options_.updateUrl;
    return;
  }
  devserver::DevServersOptions servers;
  servers.accountPort = options_.accountPort;
  servers.servedFolder = base_->path() + "/served";
  servers.accountsFile = base_->path() + "/accounts.txt";
  servers.content = std::string(CKelmUpdater::LanguageFolder(kLanguage)) + "/" +
                    CKelmUpdater::QualityFolder(kQuality);
  servers.shape.texts = kServerTexts;
  servers.refuseServerList = options_.fault == HeadlessOptions::Fault::RefuseServerList;
  if (options_.fault == HeadlessOptions::Fault::BadCrc) servers.badCrcFile = kBadCrcFile;
  servers_ = std::make_unique<devserver::DevServers>(servers);
  updateUrl_ = servers_->UpdateUrl();
  accountPort_ = options_.fault == HeadlessOptions::Fault::NoAccountServer
                     ? test_support::LoopbackHttpServer::closedPort()
                     : servers_->AccountPort();
  Line("servers: update " + updateUrl_ + "/, account 127.0.0.1:" + std::to_string(accountPort_) +
       ", game 127.0.0.1:" + std::to_string(servers_->GamePort()) +
       (servers_->HasBattleStandIn() ? " with the battle stand-in" : " (battles by the mock's judge)"));
}

void CHeadlessRun::SetUpClient() {
  engine::FileUtils::instance().setAssetRoot(assets_);
  engine::FileUtils::instance().setWritableRoot(writable_);
  InstallJavaPlatform(&g_java);
  InstallPlatformHooks();
  engine::HttpClientConfig http;
  http.connectTimeoutMs = 5'000;
  http.transferTimeoutMs = 10'000;
  engine::HttpClient::getInstance().setConfig(http);

  // The language, quality, terms and world-view panels come later: their answers are written
  // before the first start.
  CSettingInfoMgr& settings = Settings();
  settings.Load();
  if (settings.GetLoadResult() != CSettingInfoMgr::eLoad::Loaded) {
    settings.settings.languageIndex = kLanguage;
    settings.settings.graphicQualityIndex = kQuality;
    settings.settings.useTerms = true;
    settings.settings.playWorldViewScenario = false;
    settings.Save();
    Line("settings: " + std::string(CSettingInfoMgr::kFileName) + " written");
  }
  singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile();
  singleton<CTooltipMgr>::InstancePtr();

  engine::Scene* scene = engine::Scene::create();
  Director().runWithScene(scene);
  Director().step(0);
  NoteScene();
}

CHeadlessRun::StageEnd CHeadlessRun::Update() {
  shell_ = std::make_unique<CReportingUpdaterShell>([this](const std::string& line) { Line(line); });
  updater_ = std::make_unique<CKelmUpdater>();
  singleton<CKelmUpdater>::s_Instance = updater_.get();
  updater_->SetConfig({updateUrl_});
  updater_->SetShell(shell_.get());
  updater_->InitUpdater();
  updater_->CheckHTTPStatus();

  const auto failure = [this]() -> std::string {
    if (!Director().isEnded() && !quit_) return "";
    return shell_->Failure().empty() ? "the app ended" : shell_->Failure();
  };
  const auto last = [this]() -> std::string {
    if (!servers_) return "";
    const std::vector<std::string> paths = servers_->Http().requestedPaths();
    return paths.empty() ? "" : "last file " + paths.back();
  };
  double nextProbe = pacer_.virtualSeconds() + kProbeRepeatSeconds;
  StageEnd end = Frames("update", options_.updateLimitSeconds, [&] {
    if (updater_->IsHTTPReady()) return true;
    if (pacer_.virtualSeconds() >= nextProbe) {
      nextProbe = pacer_.virtualSeconds() + kProbeRepeatSeconds;
      updater_->CheckHTTPStatus();
    }
    return false;
  }, failure, last);
  if (!end.ok) return end;
  updater_->ReadyToUpdater();
  end = Frames("update", options_.updateLimitSeconds,
               [this] { return updater_->GetUpdateStatus() != CKelmUpdater::eStatus_Unknown; },
               failure, last);
  if (!end.ok) return end;
  if (updater_->GetUpdateStatus() == CKelmUpdater::eStatus_NewAppRequired) {
    return {false, "FAILED at update: the server list asks for a newer app"};
  }
  const int due = updater_->CreateUFL("", false);
  Line("update: " + std::to_string(due) + " files due");
  if (due == 0) return {true, ""};
  updater_->StartUpdate(eUpdateMode_Startup, nullptr);
  end = Frames("update", options_.updateLimitSeconds,
               [this] { return shell_->Ended() && !CUpdateSceneShell::RunningUpdateScene(); },
               failure, last);
  filesUpdated_ = size_t(due);
  return end;
}

CHeadlessRun::StageEnd CHeadlessRun::LogIn() {
  if (!singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles()) {
    return {false, "FAILED at load: the downloaded tables or strings did not load"};
  }
  Line("load: tables and strings loaded");
  const std::vector<_sAccountServerInfo>& list = updater_->GetAccountServers();
  const _sAccountServerInfo* open = nullptr;
  for (const _sAccountServerInfo& server : list) {
    if (server.status == 4) {
      open = &server;
      break;
    }
  }
  if (!open) return {false, "FAILED at login: the server list names no open account server"};
  Settings().SetAccountServerInfo(*open);
  Settings().settings.currentAccountServerIndex = open->index;
  Line("login: account server " + open->name + " at " + open->address + ":" +
       std::to_string(accountPort_));

  CNetworkMgr* session = singleton<CNetworkMgr>::InstancePtr();
  SessionSettings sessionSettings;
  sessionSettings.accountServerPort = accountPort_;
  session->SetSettings(sessionSettings);
  session->SetQuitHook([this] { quit_ = true; });
  session->InitNetwork();

  engine::RefPtr<CScriptedLogIn> login =
      CScriptedLogIn::create([this](const std::string& line) {
        if (line == "login: guest created") guestCreated_ = true;
        Line(line);
      });
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(login.get());
  Director().replaceScene(scene);
  return Frames("login", options_.loginLimitSeconds, [&] { return login->IsDone(); },
                [&]() -> std::string {
                  if (!login->Failure().empty()) return login->Failure();
                  return quit_ || Director().isEnded() ? "the quit popup ended the app" : "";
                },
                [&] { return login->LastStep().empty() ? "" : "last step " + login->LastStep(); });
}

CHeadlessRun::StageEnd CHeadlessRun::Frames(const char* stage, double limitSeconds,
                                           const std::function<bool()>& done,
                                           const std::function<std::string()>& failure,
                                           const std::function<std::string()>& last) {
  const auto deadline = WallClock::now() + std::chrono::duration_cast<WallClock::duration>(
                                               std::chrono::duration<double>(limitSeconds));
  const auto failed = [&](const std::string& why) {
    std::string reason = "FAILED at " + std::string(stage) + ": " + why;
    const std::string lastOne = last();
    if (!lastOne.empty()) reason += ", " + lastOne;
    if (!lastPopup_.empty()) reason += ", popup \"" + lastPopup_ + "\"";
    return StageEnd{false, reason};
  };
  for (;;) {
    if (done()) return {true, ""};
    const std::string why = failure();
    if (!why.empty()) return failed(why);
    if (WallClock::now() > deadline) {
      char limit[32];
      std::snprintf(limit, sizeof limit, "%g", limitSeconds);
      return failed("time-out after " + std::string(limit) + " s");
    }
    Frame();
  }
}

void CHeadlessRun::Frame() {
  engine::HttpClient& http = engine::HttpClient::getInstance();
  const CNetworkMgr* session = Session();
  const bool busy = http.pendingRequests() > 0 || (session && session->IsLock());
  pacer_.beforeFrame(busy, [&http](std::chrono::milliseconds limit) {
    if (http.pendingRequests() > 0) http.waitForResponse(limit);
    else std::this_thread::sleep_for(limit);
  });
  Director().step(pacer_.frameSeconds());
  pacer_.afterFrame();
  NoteScene();
  for (const std::string& text : popups_.AnswerAll(Director().getRunningScene())) {
    Line("popup: " + text + " (OK)");
    lastPopup_ = text;
  }
}

void CHeadlessRun::NoteScene() {
  engine::Scene* running = Director().getRunningScene();
  std::string name = "none";
  if (running) {
    name = "start";
    for (engine::Node* child : running->getChildren()) {
      if (dynamic_cast<CUpdateScene*>(child)) name = "update";
      else if (dynamic_cast<CScriptedLogIn*>(child)) name = "login";
    }
  }
  if (name == scene_) return;
  Line("scene: " + (scene_.empty() ? "" : scene_ + " -> ") + name);
  scene_ = name;
}

void CHeadlessRun::ListRequests() {
  if (!servers_) return;
  const auto names = [](const std::vector<devserver::MockRequest>& requests) {
    std::string list;
    for (const devserver::MockRequest& request : requests) list += (list.empty() ? "" : " ") + request.name;
    return list.empty() ? std::string("none") : list;
  };
  Line("requests: account server " + names(servers_->Account().Requests()) + "; game server " +
       names(servers_->Game().Requests()));
}

void CHeadlessRun::Dump(const char* stage) {
  out_ << "dump after " << stage << ":\n";
  if (engine::Scene* running = Director().getRunningScene()) out_ << engine::dumpNodeTree(*running);
  out_.flush();
}
