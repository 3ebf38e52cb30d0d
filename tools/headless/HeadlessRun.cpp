/*
 * Plays the client headless in one process, from its launch through update, login and base camp to
 * a tour of panels and battles, against servers it starts itself or a real update host. Run sets
 * up folders, servers and settings, launches the app and then calls the stages in order, and the
 * first stage that fails ends the run with its reason. The stages shown wait through Frames, which
 * repeats a done check and Frame until the check holds, the app ends or a wall-clock limit passes.
 * Frame waits for network input, steps the director, then logs what changed and answers what the
 * client asks.
 */
#include "HeadlessRun.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>
#include <utility>

#include "AgencyLabStage.h"
#include "ArmyFeedStage.h"
#include "ArmyStage.h"
#include "ChoiceAnswerer.h"
#include "ClanJoinStage.h"
#include "ClanLeaveStage.h"
#include "ClanWarStage.h"
#include "JointOpStage.h"
#include "NationAnswerer.h"
#include "NodeCast.h"
#include "TimerSlack.h"
#include "ClanStage.h"
#include "FaultPlan.h"
#include "PanelsScript.h"
#include "RunFigures.h"
#include "ShopStage.h"
#include "SocialStage.h"
#include "SupplyStage.h"
#include "TrainingStage.h"
#include "TutorialAnswerer.h"
#include "OptionsStage.h"
#include "ReportingUpdaterShell.h"
#include "app/AppDelegate.h"
#include "app/BaseCampLoadChain.h"
#include "app/BaseCampScene.h"
#include "app/EntryScene.h"
#include "app/LogInScene.h"
#include "app/LogoScene.h"
#include "battlescene/scene/BattleScene.h"
#include "client/InstallClient.h"
#include "data/Singleton.h"
#include "devserver/ClientFiles.h"
#include "devserver/DevServers.h"
#include "devserver/LoopbackHttpServer.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/NodeDump.h"
#include "engine/Scene.h"
#include "net/NetClient.h"
#include "panels/options/ChoiceSteps.h"
#include "platform/PanelRegistry.h"
#include "platform/RecordingJavaPlatform.h"
#include "session/NetworkMgr.h"
#include "state/SettingInfoMgr.h"
#include "system/FileUtils.h"
#include "tutorial/TutorialMgr.h"
#include "update/KelmUpdater.h"
#include "update/UpdateScene.h"

namespace {

using WallClock = std::chrono::steady_clock;

// These two choose the folder the servers fill, the prewritten settings and the answers given on
// the choice screens. They have to stay the same in all three places, or the client would ask for
// a folder that was not filled.
constexpr uint8_t kLanguage = 1;  // the first language with a content folder
constexpr uint8_t kQuality = 0;   // high
// UI and system texts 1 to this: the session's popups (up to system text 3100) read theirs.
constexpr unsigned kServerTexts = 3200;
constexpr const char* kBadCrcFile = "string/ui.xml";  // served wrong under that fault
constexpr int8_t kLogInAwaitsStart = 5;  // the login scene's step once the terms are accepted
constexpr uint8_t kTutorialFinished = 255;  // a tutorial's status byte once it has ended

engine::Director& Director() { return engine::Director::instance(); }

// The recording Java part stands in for the app's, which this run does not have.
CRecordingJavaPlatform g_java;

}  // namespace

// Nothing is started here; Run does the work and depends on its own order of steps.
CHeadlessRun::CHeadlessRun(const HeadlessOptions& options, std::ostream& out)
    : options_(options),
      out_(out),
      pacer_(AppDelegate::kFrameSeconds, options.realtime),
      choices_(kLanguage, kQuality) {}

// The order matters: the app and its session go while the director and the client's wiring still
// exist, outstanding downloads are cancelled next, and the servers stop last, when the client side
// is gone. The data folder is a member and outlives this body, so the servers still have their
// files while they stop. With a real update host servers_ is null and its reset does nothing.
CHeadlessRun::~CHeadlessRun() {
  app_.reset();  // the managers, the session among them
  Director().reset();
  engine::HttpClient::getInstance().cancelAllRequests();
  UninstallClient();
  servers_.reset();
}

const CRecordingJavaPlatform& CHeadlessRun::Java() { return g_java; }

// Returns the process's exit code: 0 for a finished run, 1 after printing the stage that failed.
// Each step relies on the one before it, so a new stage belongs after those whose state it needs.
int CHeadlessRun::Run() {
  if (!PrepareFolders()) return 1;
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before the servers' threads start, so that only the wait below takes them.
  if (options_.serversOnly) pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A failure to start is reported like a failed stage, with exit code 1, instead of ending the
  // process through an uncaught exception.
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
    // A signal that arrived since the mask was set stays pending and is taken here at once. Taking
    // it this way lets Run return normally, so the servers are shut down by the destructor and not
    // cut off by the signal.
    sigwait(&signals, &received);
    return 0;
  }
  // Has to come before Launch: it sets the asset and writable roots and, if asked, writes the
  // settings the client reads as it starts.
  PrewriteSettings();
  Launch();
  StageEnd end = Update();
  if (options_.dump) Dump("update");
  if (end.ok) {
    end = LogIn();
    if (options_.dump) Dump("login");
  }
  // Kept now because BaseCamp overwrites end, while the closing OK line still names how the login
  // went.
  const std::string login = end.reason;
  if (end.ok) {
    end = BaseCamp();
    if (options_.dump) Dump("base camp");
  }
  if (end.ok && options_.stopAfterBaseCamp) {
    Line("OK: base camp loaded");
    return 0;
  }
  Tour tour;
  if (end.ok) end = PlayTour(1, tour);
  // Round 1 has been played above, so counting starts at 2, and rounds of 0 or 1 both give a
  // single tour. With rounds at 5 the figures are printed after rounds 2 and 5, two readings that
  // can be compared for growth. Later tours go into a separate Tour, so the OK line describes the
  // first.
  for (unsigned round = 2; end.ok && round <= options_.rounds; ++round) {
    Line("round " + std::to_string(round) + ": a new player");
    end = NewPlayer();
    Tour again;
    if (end.ok) end = PlayTour(round, again);
    if (end.ok && (round == 2 || round == options_.rounds)) {
      Line("figures after round " + std::to_string(round) + ": " + FiguresText(GatherRunFigures()));
    }
  }
  if (!end.ok) {
    Line(end.reason);
    return 1;
  }
  char clock[96];
  std::snprintf(clock, sizeof clock, "%llu frames, %.2f s virtual, %.2f s wall",
                static_cast<unsigned long long>(Director().getFrameCount()), pacer_.virtualSeconds(),
                std::chrono::duration<double>(WallClock::now() - started_).count());
  // Reached by a run that passed every stage asked for; a failed one has returned above without a
  // ledger.
  if (faults_) faults_->PrintLedger();
  const uint32_t files = shell_->FilesDone();
  const CPanelRegistry& registry = CPanelRegistry::Instance();
  Line("OK: update (" + (files ? std::to_string(files) + " files" : std::string("nothing due")) +
       "), login (" + login + "), base camp loaded, " + tour.panels + tour.battle +
       " and back in the base camp, " + tour.versus + tour.jointOperation + "; " +
       (options_.rounds > 1 ? std::to_string(options_.rounds) + " rounds, " : std::string()) + clock +
       ", " + std::to_string(registry.MadeTags().size()) + " panels opened of " +
       std::to_string(registry.Tags().size()) + " registered");
  return 0;
}

// Plays the stages that follow the base camp's first load and collects their summaries in tour.
// Every stage is guarded by end.ok, so after a failure the rest are skipped and end still carries
// the first reason. A nationless run takes the short way: Battle, then NationChosen, and nothing
// else.
CHeadlessRun::StageEnd CHeadlessRun::PlayTour(unsigned round, Tour& tour) {
  StageEnd end{true, ""};
  // A player without a nation goes from the base camp to the battle whose return asks for one.
  const bool everyStage = !options_.nationless;
  if (end.ok && everyStage) end = Panels(tour.panels);
  if (end.ok && everyStage) end = Families(tour.panels);
  if (end.ok && !everyStage) CNationAnswerer::Prepare(writable_);
  if (end.ok) {
    end = Battle();
    if (options_.dump) Dump("battle");
  }
  // Copied straight away because the next stage replaces end. After a failure this holds the
  // failure text instead, which does no harm since Run prints end.reason and leaves the tour
  // unread.
  tour.battle = end.reason;
  if (end.ok && everyStage) end = Challenges();
  if (end.ok) end = everyStage ? VersusBattle() : NationChosen();
  tour.versus = end.reason;
  if (end.ok && everyStage) {
    end = JointOperation();
    tour.jointOperation = ", " + end.reason;
  }
  // After the campaign battle, whose level-up the war battle's experience would take.
  if (end.ok && everyStage) end = ClanWarBattle(tour.panels);
  CClanLeaveStage leave([this](const std::string& text) { Line(text); }, round);  // out of the war's clan
  if (end.ok && everyStage) end = Script("clan leave", leave, tour.panels);
  return end;
}

// Starts the client over as a new player in the same process, then takes it through the same three
// stages as the first launch. The account must be forgotten and saved before the restart, or the
// login would find the old guest id and carry on as the old player.
CHeadlessRun::StageEnd CHeadlessRun::NewPlayer() {
  // The guest id kept in setting.xml is forgotten, so that the login creates a new account;
  // the restart reads the file afresh.
  CSettingInfoMgr& settings = *singleton<CSettingInfoMgr>::InstancePtr();
  if (CSettingInfoMgr::_sAccountInfo* account = settings.GetAccountInfo(settings.settings.currentAccountServerIndex)) {
    account->accountIds.erase(CLogInScene::eGuest);
    account->lastAccountType = 0;
  }
  settings.Save();
  RestartAtEntryScene();
  configured_ = nullptr;  // the restart deletes the session; the next may reuse its address
  // Otherwise a failure in this round could quote a popup from the round before.
  lastPopup_.clear();
  StageEnd end = Update();
  if (end.ok) end = LogIn();
  if (end.ok) end = BaseCamp();
  return end;
}

// Gives base_, assets_ and writable_ their values, which StartServers and PrewriteSettings build
// their paths on, so it has to succeed first.
bool CHeadlessRun::PrepareFolders() {
  std::error_code error;
  base_ = options_.dataDir.empty()
              ? std::make_unique<test_support::TempDir>()
              : std::make_unique<test_support::TempDir>(
                    std::filesystem::absolute(options_.dataDir, error).string());
  assets_ = base_->path() + "/assets";
  writable_ = base_->path() + "/writable";
  const test_support::TempDir assets(assets_);
  // Existing folders are no error here, which lets a kept data folder be used again.
  std::filesystem::create_directories(writable_, error);
  if (error) {
    Line("FAILED at folders: " + writable_ + ": " + error.message());
    return false;
  }
  test_support::writePackagedClientFiles(assets);
  Line("folders: " + base_->path() + (options_.dataDir.empty() ? " (removed after the run)" : " (kept)"));
  return true;
}

// Sets updateUrl_ and accountPort_, the two addresses the client is given later. With a real
// update host it returns early and servers_ stays null, so code that reads the servers has to
// check for that. Exceptions from the servers' start are left to Run.
void CHeadlessRun::StartServers() {
  accountPort_ = options_.accountPort;
  if (!options_.updateUrl.empty()) {
    updateUrl_ = options_.updateUrl;
    return;
  }
  devserver::DevServersOptions servers;
  servers.accountPort = options_.accountPort;
  // Both lie under the data folder, so a kept folder holds the accounts next to the client's own
  // settings, and a fresh one takes both away with it.
  servers.servedFolder = base_->path() + "/served";
  servers.accountsFile = base_->path() + "/accounts.txt";
  servers.content = std::string(CKelmUpdater::LanguageFolder(kLanguage)) + "/" +
                    CKelmUpdater::QualityFolder(kQuality);
  servers.shape.texts = kServerTexts;
  servers.shape.roadTexts = true;
  servers.shape.growthFundRewards = true;
  servers.shape.buildingDevelopments = true;
  servers.shape.playerLevelUps = true;
  servers.shape.armyFeed = true;
  servers.shape.shopCurrencies = true;
  servers.shape.armyLab = true;
  servers.clanWorld = true;
  servers.nationless = options_.nationless;
  // A new player meets the basic tutorial; the nationless road's player has done it.
  servers.freshPlayers = !options_.prewrittenSettings && !options_.nationless;
  servers.refuseServerList = options_.fault == HeadlessOptions::Fault::RefuseServerList;
  if (options_.fault == HeadlessOptions::Fault::BadCrc) servers.badCrcFile = kBadCrcFile;
  servers.cutInBaseCamp = options_.fault == HeadlessOptions::Fault::CutInBaseCamp;
  servers_ = std::make_unique<devserver::DevServers>(servers);
  // The plan works on our own game server, so with a real update host the faults option has no
  // effect.
  if (options_.faults) {
    faults_ = std::make_unique<CFaultPlan>(servers_->Game(), [this](const std::string& text) { Line(text); });
  }
  updateUrl_ = servers_->UpdateUrl();
  // Asked of the server and not copied from the options, since port 0 there means one chosen at
  // the start. For NoAccountServer the client is pointed at a closed port instead, while the
  // account server itself still runs.
  accountPort_ = options_.fault == HeadlessOptions::Fault::NoAccountServer
                     ? test_support::LoopbackHttpServer::closedPort()
                     : servers_->AccountPort();
  Line("servers: update " + updateUrl_ + "/, account 127.0.0.1:" + std::to_string(accountPort_) +
       ", game 127.0.0.1:" + std::to_string(servers_->GamePort()) +
       (servers_->HasBattleStandIn() ? " with the battle stand-in" : " (battles by the mock's judge)"));
}

// Sets the file roots in either case, then either leaves the settings unwritten and prepares the
// answerers for a first start, or writes the file for the short road. The roots come first because
// Load and Save below work on the writable folder.
void CHeadlessRun::PrewriteSettings() {
  engine::FileUtils::instance().setAssetRoot(assets_);
  engine::FileUtils::instance().setWritableRoot(writable_);
  if (!options_.prewrittenSettings) {
    // From nothing: the entry scene asks for the language and quality, the download plays the
    // world view, the login shows the terms, and the first base camp runs the basic tutorial
    // with its nation selection; every one is answered as it shows (Frame).
    CTutorialAnswerer::Prepare(test_support::TempDir(assets_), writable_);
    // The nationless road's selection shows on the battle's return, prepared there.
    if (!options_.nationless) CNationAnswerer::Prepare(writable_);
    Line("settings: none written before the launch");
    return;
  }
  // The language and quality of the served folder and no world-view scenario are written
  // before the first start; the terms are answered through their panel at the login.
  CSettingInfoMgr settings;
  settings.Load();
  // A file that loads is left untouched, so a kept data folder keeps its guest id and LogIn can
  // report the account id as reused. Writing happens on the first run in a folder, or when the
  // file could not be loaded.
  if (settings.GetLoadResult() == CSettingInfoMgr::eLoad::Loaded) return;
  settings.settings.languageIndex = kLanguage;
  settings.settings.graphicQualityIndex = kQuality;
  settings.settings.useTerms = false;
  settings.settings.playWorldViewScenario = false;
  settings.Save();
  Line("settings: " + std::string(CSettingInfoMgr::kFileName) + " written");
}

// Wires the client and starts the app; the first frame is run later, by Update. The wiring is
// installed before AppDelegate is made, so that the app finds the download host, shell and Java
// part in place. The wiring holds a plain pointer to the shell, which is why shell_ is a member
// that lives past UninstallClient.
void CHeadlessRun::Launch() {
  engine::HttpClientConfig http;
  // With the default stage limits of 60 s, a request that hangs gives up after 5 or 10 s, leaving
  // time for the client to show its own failure before the stage times out.
  http.connectTimeoutMs = 5'000;
  http.transferTimeoutMs = 10'000;
  engine::HttpClient::getInstance().setConfig(http);
  // The update screens with progress lines.
  shell_ = std::make_unique<CReportingUpdaterShell>([this](const std::string& line) { Line(line); });
  ClientWiring wiring;
  wiring.downloadHost = updateUrl_;
  wiring.updaterShell = shell_.get();
  wiring.javaPlatform = &g_java;
  InstallClient(wiring);
  app_ = std::make_unique<AppDelegate>();
  // Taken before the app's start-up call, so that its work counts in the time to the base camp.
  started_ = WallClock::now();
  framesAtLaunch_ = Director().getFrameCount();
  app_->applicationDidFinishLaunching();
  NoteScene();
}

// Runs frames until the login scene is the running layer, whatever screens come before it. On
// failure the reason adds the shell's last failure and, with our own servers, the last path
// requested, which shows how far the download got.
CHeadlessRun::StageEnd CHeadlessRun::Update() {
  const auto login = [] { return dynamic_cast<CLogInScene*>(AppDelegate::RunningSceneLayer()); };
  return Frames("update", options_.updateLimitSeconds, [&] { return login() != nullptr; },
                [this]() -> std::string {
                  std::string last = shell_->Failure();
                  if (servers_) {
                    const std::vector<std::string> paths = servers_->Http().requestedPaths();
                    if (!paths.empty()) last += (last.empty() ? "" : ", ") + ("last file " + paths.back());
                  }
                  return last;
                });
}

// Accepts the terms, presses Start once and waits for the base camp scene. It expects the login
// scene to be running already, as it is after a successful Update, and uses it without a null
// check.
CHeadlessRun::StageEnd CHeadlessRun::LogIn() {
  auto* scene = dynamic_cast<CLogInScene*>(AppDelegate::RunningSceneLayer());
  // Holds the scene for the whole stage: the base camp replaces it before the stage is over, and
  // both lambdas below still read it.
  const engine::RefPtr<CLogInScene> login(scene);
  const CSettingInfoMgr& settings = *singleton<CSettingInfoMgr>::InstancePtr();
  // Read before Start is pressed, because the login itself stores an id and would make every
  // account look like a kept one.
  const bool kept =
      !settings.GetAccountID(settings.settings.currentAccountServerIndex, CLogInScene::eGuest).empty();
  // The terms are answered when they show; Start is pressed once the scene waits for it and
  // nothing is outstanding.
  CTermsAnswerer terms([this](const std::string& line) { Line(line); });
  std::string termsFailure;
  bool pressed = false;
  StageEnd end = Frames("login", options_.loginLimitSeconds,
                        [&] {
                          // A failure of the terms ends the wait as if the stage were done;
                          // termsFailure, checked after Frames, turns that into a failed stage
                          // without waiting for the limit.
                          if (!terms.Step(*login, termsFailure)) return true;
                          if (!pressed && login->getParent() && login->isRunning() &&
                              login->GetStep() == kLogInAwaitsStart &&
                              !singleton<CNetworkMgr>::InstancePtr()->IsLock()) {
                            pressed = true;
                            startPressed_ = WallClock::now();
                            framesAtStart_ = Director().getFrameCount();
                            if (servers_) {
                              // The counts before the login's own traffic, so that the requests
                              // caused by Start can be told from earlier ones.
                              requestsBeforeStart_ = {servers_->Account().RequestCount(),
                                                      servers_->Game().RequestCount()};
                            }
                            Line("login: Start pressed");
                            ConfigureSession();  // the session made just now connects at once
                            login->OnStart(nullptr);
                          }
                          return dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer()) != nullptr;
                        },
                        [&] {
                          std::string last = "login step " + std::to_string(login->GetStep());
                          if (servers_) last += ", last request " + LastRequest();
                          return last;
                        });
  if (end.ok && !termsFailure.empty()) return {false, "FAILED at login: terms: " + termsFailure};
  if (end.ok) {
    end.reason = kept ? "account id reused" : "guest created";
    if (!terms.Summary().empty()) end.reason += ", " + terms.Summary();
  }
  return end;
}

// Waits until the player can really use the camp, then records frames and wall time twice: from
// the launch and from the press of Start.
CHeadlessRun::StageEnd CHeadlessRun::BaseCamp() {
  // The load chain runs while the scene is entering; its end is the first UpdateComplete. A new
  // player's basic tutorial starts there: the camp is the player's once it has ended, the end
  // confirmed by the server.
  StageEnd end = Frames("base camp", options_.loginLimitSeconds,
                        [] {
                          auto* camp = dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer());
                          const CTutorialMgr* tutorials = singleton<CTutorialMgr>::s_Instance;
                          // All must hold: the blocks are loaded, no tutorial is running and the
                          // first tutorial's status is 255. Without a tutorial manager the second
                          // counts as met, and the status alone decides. The status check also
                          // keeps the stage from ending in the moment before a new player's
                          // tutorial starts.
                          return camp && camp->EntriesLoaded() > 0 && !(tutorials && tutorials->IsRunning()) &&
                                 singleton<CUserInfoMgr>::InstancePtr()->tutorial.States[0] == kTutorialFinished;
                        },
                        [&] { return servers_ ? "last request " + LastRequest() : std::string(); });
  if (end.ok) {
    toBaseCamp_.frames = Director().getFrameCount() - framesAtLaunch_;
    toBaseCamp_.wallSeconds = std::chrono::duration<double>(WallClock::now() - started_).count();
    fromLogInStart_.frames = Director().getFrameCount() - framesAtStart_;
    fromLogInStart_.wallSeconds =
        std::chrono::duration<double>(WallClock::now() - startPressed_).count();
    Line("base camp: blocks loaded");
    std::string firstStart;
    for (const std::string& part : {choices_.Summary(), worldView_.Summary(), tutorials_.Summary()}) {
      if (!part.empty()) firstStart += (firstStart.empty() ? "" : ", ") + part;
    }
    if (!firstStart.empty()) Line("first start: " + firstStart);
  }
  return end;
}

// Runs any stage object that has Step, Waiting and Failure, with one Step before each frame until
// it returns true. Summary is optional and is added as "name (text), "; the trailing separator is
// what joins the pieces in the OK line.
template <class Stage>
CHeadlessRun::StageEnd CHeadlessRun::Script(const char* stage, Stage& script, std::string& summary) {
  bool left = false;  // the base camp is no longer the running scene
  StageEnd end = Frames(stage, options_.loginLimitSeconds,
                        [&] {
                          auto* camp = dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer());
                          // Step needs a camp, so its disappearance ends the wait too and is
                          // reported below as a failure of this stage.
                          left = camp == nullptr;
                          return left || script.Step(*camp);
                        },
                        [&] { return script.Waiting(); });
  if (end.ok && left) end = {false, "FAILED at " + std::string(stage) + ": the base camp left"};
  if (end.ok && !script.Failure().empty()) end = {false, "FAILED at " + std::string(stage) + ": " + script.Failure()};
  if constexpr (requires { script.Summary(); }) summary += std::string(stage) + " (" + script.Summary() + "), ";
  return end;
}

CHeadlessRun::StageEnd CHeadlessRun::Panels(std::string& summary) {
  CPanelsScript::Prepare(writable_);
  CPanelsScript script([this](const std::string& line) { Line(line); });
  return Script("panels", script, summary);
}

// Plays the base camp's feature stages one after another in the same camp, so each finds the state
// the earlier ones left. The files are all prepared before the first stage runs. The order is part
// of the script: the army stage counts on an earlier level-up, and the clan war needs the clan
// joined just before it.
CHeadlessRun::StageEnd CHeadlessRun::Families(std::string& summary) {
  const auto line = [this](const std::string& text) { Line(text); };
  CSocialStage::Prepare(writable_);
  CSupplyStage::Prepare(writable_);
  CArmyStage::Prepare(writable_);
  CJointOpStage::Prepare(writable_);
  CClanJoinStage::Prepare(writable_);
  CClanWarStage::Prepare(writable_);
  CShopStage::Prepare(writable_);
  CTrainingStage::Prepare(writable_);
  CArmyFeedStage::Prepare(writable_);
  CAgencyLabStage::Prepare(writable_);
  CClanStage::Prepare(writable_);
  CSocialStage social(line);
  CSupplyStage supply(line);
  COptionsScript options(line, Java());
  CArmyStage army(line);  // after the headquarters' level-up
  CJointOpStage jointOp(line);
  CTrainingStage training(line);
  CArmyFeedStage feed(line);
  CClanStage clan(line);
  StageEnd end = Script("social", social, summary);
  if (end.ok) end = Script("supply", supply, summary);
  if (end.ok) end = Script("options", options, summary);
  if (end.ok) end = Script("army", army, summary);
  if (end.ok) end = Script("training", training, summary);
  if (end.ok) end = Script("army feed", feed, summary);
  CAgencyLabStage agencyLab(line);
  if (end.ok) end = Script("agency and lab", agencyLab, summary);
  if (end.ok) end = Script("joint operation", jointOp, summary);
  // The game server is handed over as a pointer because there is none with a real update host.
  CShopStage shop(line, Java(), servers_ ? &servers_->Game() : nullptr);
  if (end.ok) end = Script("shop", shop, summary);
  if (end.ok) end = Script("clan", clan, summary);
  CClanJoinStage join(line);  // last: it leaves the player in a clan
  if (end.ok) end = Script("clan join", join, summary);
  CClanWarStage war(line);  // in the clan just joined
  if (end.ok) end = Script("clan war", war, summary);
  return end;
}

// The one waiting loop of the stages. The limit is wall time, not the virtual time of the frames,
// so a stuck stage ends however fast frames run. A failure reads like "FAILED at login: time-out
// after 60 s, login step 5, last request ...", with the last popup at the end if there was one.
CHeadlessRun::StageEnd CHeadlessRun::Frames(const char* stage, double limitSeconds,
                                           const std::function<bool()>& done,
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
    // Checked before the app's end and the limit, so a condition already true costs no frame, and
    // one met by the very last frame still passes.
    if (done()) {
      // The plan is given Frame itself, so it can run further frames before the next stage begins.
      if (faults_ && app_) faults_->StageDone(stage, *app_, [this] { Frame(); });
      return {true, ""};
    }
    if (Director().isEnded()) return failed("the app ended");
    if (WallClock::now() > deadline) {
      char limit[32];
      std::snprintf(limit, sizeof limit, "%g", limitSeconds);
      return failed("time-out after " + std::string(limit) + " s");
    }
    Frame();
  }
}

// One turn of the client, in a fixed order: wait, step, configure, log, answer. Logging comes
// after the step so that it sees the step's result, and the answers take effect in the next one.
void CHeadlessRun::Frame() {
  engine::HttpClient& http = engine::HttpClient::getInstance();
  const CNetworkMgr* session = singleton<CNetworkMgr>::s_Instance;
  const bool busy = http.pendingRequests() > 0 || (session && session->IsLock());
  pacer_.beforeFrame(busy, [this](std::chrono::milliseconds limit) { return WaitForArrival(limit); });
  // Taken before the step on purpose: bytes that arrive while the step runs then differ from this
  // record and end the next wait at once. Taken afterwards, they would be part of it and the wait
  // would run on.
  sessionSeen_ = SessionNow();  // what changes from here on ends the next frame's wait
  Director().step(pacer_.frameSeconds());
  pacer_.afterFrame();
  // A session made during this step gets its port here, before the next step can use it.
  ConfigureSession();
  NoteScene();
  NoteRequests();
  NoteBlocks();
  for (const std::string& text : popups_.AnswerAll(Director().getRunningScene())) {
    Line("popup: " + text + " (OK)");
    lastPopup_ = text;
  }
  // All four steps run, in this order, while the list is built; the lines are printed afterwards.
  // An empty line means there is nothing to report.
  for (const std::string& line : {choices_.Step(Director().getRunningScene()),
                                   worldView_.Step(Director().getRunningScene()),
                                   nations_.Step(dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer())),
                                   tutorials_.Step()}) {
    if (!line.empty()) Line(line);
  }
  // Uses the game request count that NoteRequests has just brought up to date, so it has to stay
  // after it.
  if (faults_ && app_) faults_->Frame(gameRequests_, *app_);
}

// Returns true as soon as an HTTP response or a change in the session is seen, and false when the
// limit runs out. A limit of zero returns false without looking.
bool CHeadlessRun::WaitForArrival(std::chrono::milliseconds limit) {
  // The network client has no wait of its own: it is looked at between short waits, a few
  // times a loopback round trip at first, growing to a millisecond once the wait runs long.
  constexpr std::chrono::microseconds kSlice(10), kLastSlice(1000), kFineSpell(2000);
  const CShortTimerSlack slack;  // a slice as short as asked
  engine::HttpClient& http = engine::HttpClient::getInstance();
  const WallClock::time_point start = WallClock::now(), deadline = start + limit;
  std::chrono::microseconds slice = kSlice;
  for (WallClock::time_point now = start; now < deadline; now = WallClock::now()) {
    // Cut to the time left, so the last slice does not run past the deadline.
    const auto wait =
        std::min(slice, std::chrono::duration_cast<std::chrono::microseconds>(deadline - now));
    // The slice stays at 10 µs for the first 2 ms, then doubles on each pass: 20, 40, 80, 160,
    // 320, 640 and from then on 1000 µs. The wait above was worked out already, so a new slice
    // counts from the next pass.
    if (now - start > kFineSpell) slice = std::min(2 * slice, kLastSlice);
    // With a download outstanding the slice is spent waiting on the HTTP client, which can end it
    // early. The session is looked at after either kind of wait, so neither source hides the
    // other.
    if (http.pendingRequests() > 0) {
      if (http.waitForResponse(wait)) return true;
    } else {
      std::this_thread::sleep_for(wait);
    }
    if (SessionNow() != sessionSeen_) {
      WaitForQueuedWork();
      return true;
    }
  }
  return false;
}

void CHeadlessRun::WaitForQueuedWork() const {
  // The client's worker counts what it read before it queues it for the frame; what it read
  // may also be none of the frame's business (a ping's answer): the wait for it is short.
  constexpr std::chrono::microseconds kSlice(5), kLimit(200);
  const CNetworkMgr* session = singleton<CNetworkMgr>::s_Instance;
  Net::CNetClient* client = session ? session->NetClient() : nullptr;
  if (!client) return;
  const WallClock::time_point deadline = WallClock::now() + kLimit;
  // Looks first and sleeps between looks, so work already queued costs no delay. A connection
  // state other than the recorded one ends the wait too, since such a change need not bring any
  // queued work. After 200 µs it gives up and the frame runs anyway.
  for (Net::CClientWorkerInfo worker; WallClock::now() < deadline;
       std::this_thread::sleep_for(kSlice)) {
    client->GetWorkerState(worker);
    if (worker.finalWorkItemCount > 0 ||
        static_cast<int>(worker.connectionState) != sessionSeen_.connection)
      return;
  }
}

// A small record of the session that is compared for equality. The received bytes show arriving
// data, the state shows a connect or a cut, and the client's address shows a new session even if
// its counters match the old one's. Without a session or client the record is empty.
CHeadlessRun::SessionSeen CHeadlessRun::SessionNow() {
  const CNetworkMgr* session = singleton<CNetworkMgr>::s_Instance;
  Net::CNetClient* client = session ? session->NetClient() : nullptr;
  if (!client) return {};
  Net::CNetClientStats stats;
  client->GetStats(stats);
  Net::CServerConnectionState connection;
  return {client, static_cast<int>(client->GetServerConnectionState(connection)),
          stats.totalTcpReceiveBytes + stats.totalUdpReceiveBytes};
}

// Gives each new session the account server's port and leaves its other settings as they are. It
// runs every frame, so configured_ remembers which session was done; that pointer is compared, not
// followed.
void CHeadlessRun::ConfigureSession() {
  CNetworkMgr* session = singleton<CNetworkMgr>::s_Instance;
  if (!session || session == configured_) return;
  SessionSettings settings = session->Settings();
  settings.accountServerPort = accountPort_;
  session->SetSettings(settings);
  configured_ = session;
}

// Logs a change of scene once, for example "scene: login -> base camp", or just the new name the
// first time. The name comes from the running scene's children, the last known one winning;
// "start" means a scene with none of them, "none" no scene at all.
void CHeadlessRun::NoteScene() {
  engine::Scene* running = Director().getRunningScene();
  std::string name = "none";
  if (running) {
    name = "start";
    for (engine::Node* child : running->getChildren()) {
      if (NodeAs<CEntryScene>(child)) name = "entry";
      else if (NodeAs<CLogoScene>(child)) name = "logo";
      else if (NodeAs<CUpdateScene>(child)) name = "update";
      else if (NodeAs<CLogInScene>(child)) name = "login";
      else if (NodeAs<CBaseCampScene>(child)) name = "base camp";
      else if (NodeAs<CBattleScene>(child)) name = "battle";
    }
  }
  if (name == scene_) return;
  Line("scene: " + (scene_.empty() ? "" : scene_ + " -> ") + name);
  scene_ = name;
}

// Needs servers_, so callers check it first. A request at the game server is preferred whenever
// there is one, even if the account server was asked later.
std::string CHeadlessRun::LastRequest() const {
  const auto last = [](devserver::MockServer& server) {
    const size_t count = server.RequestCount();
    // With 7 requests this asks from index 6; with none it asks from 0, as 0 - 1 would wrap to a
    // huge index. More may arrive between the two calls, so the last of the tail is taken.
    const std::vector<devserver::MockRequest> tail = server.RequestsFrom(count ? count - 1 : 0);
    return tail.empty() ? std::string() : tail.back().name;
  };
  if (const std::string game = last(servers_->Game()); !game.empty()) return game + " (game server)";
  const std::string account = last(servers_->Account());
  return account.empty() ? std::string("none (no server reached)") : account + " (account server)";
}

void CHeadlessRun::NoteRequests() {
  if (!servers_) return;
  // seen is the index of the first request not yet logged: at 4, with 6 requests received, two
  // lines are printed and it becomes 6. It is a reference, so the member moves along.
  const auto note = [this](devserver::MockServer& server, size_t& seen, const char* name) {
    for (const devserver::MockRequest& request : server.RequestsFrom(seen)) {
      Line("request: " + request.name + " (" + name + ")");
      ++seen;
    }
  };
  note(servers_->Account(), accountRequests_, "account server");
  note(servers_->Game(), gameRequests_, "game server");
}

// Compares each block's due flag with the frame before: a block that was due and no longer is has
// been loaded. One that falls due and is loaded within a single frame goes unnoticed.
void CHeadlessRun::NoteBlocks() {
  const CUserInfoMgr* user = singleton<CUserInfoMgr>::s_Instance;
  if (!user) return;
  for (int block = 0; block < eNeedsLoad_Count; ++block) {
    const bool due = user->IsNeedsLoad(eNeedsLoad(block));
    // A block due again after a full count starts a new load, so the next one loaded is logged as
    // block 1 again and the count does not run past the total.
    if (due && !blocksDue_[block] && blocksLoaded_ == size_t(eNeedsLoad_Count)) blocksLoaded_ = 0;
    if (!due && blocksDue_[block]) {
      ++blocksLoaded_;
      Line("base camp: block " + std::to_string(blocksLoaded_) + "/" +
           std::to_string(int(eNeedsLoad_Count)) + " loaded (" +
           BaseCampLoadChain::BlockRequestName(eNeedsLoad(block)) + ")");
    }
    blocksDue_[block] = due;
  }
}

// Writes the heading even when no scene is running. The flush puts the whole tree out before the
// next stage begins, so it is there if that stage ends the process.
void CHeadlessRun::Dump(const char* stage) {
  out_ << "dump after " << stage << ":\n";
  if (engine::Scene* running = Director().getRunningScene()) out_ << engine::dumpNodeTree(*running);
  out_.flush();
}
