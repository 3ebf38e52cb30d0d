/*
 * Takes the login scene through its whole road, from the logo scene's update check to the factory
 * that would build the base camp, and compares the exact requests sent on the way. Most tests use
 * a fake session that logs each request as a line and queues its answer, which Serve or ServeSome
 * then hands to the scene. The last tests put the real session in its place and talk to mock
 * servers over the loopback. Saved settings steer the road, so a case sets them before EnterLogIn
 * and only then presses Start. The scene's step number tells where the login stopped.
 */
#include <chrono>
#include <deque>
#include <thread>
#include <filesystem>
#include <functional>

#include "support/app/AppTestEnv.h"
#include "app/LogInScene.h"
#include "app/LogInSession.h"
#include "app/LogoScene.h"
#include "app/NetworkMgrLogInSession.h"
#include "app/StartupShell.h"
#include "battlescene/scene/BaseCampReturn.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/MockAccountServer.h"
#include "devserver/MockGameServer.h"
#include "devserver/Monitor.h"
#include "devserver/LoopbackHttpServer.h"
#include "devserver/UpdateServerFiles.h"
#include "engine/HttpClient.h"
#include "engine/LabelTTF.h"
#include "engine/Scene.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelModal.h"
#include "platform/popups/PanelPopup.h"
#include "session/NetworkMgr.h"
#include "state/SettingInfoMgr.h"
#include "ui/rows/ServerListMenuItem.h"
#include "state/UserInfoMgr.h"
#include "tutorial/TutorialMgr.h"
#include "update/KelmUpdater.h"

namespace app_test {
namespace {

using test_support::layoutFile;
using test_support::layoutHead;
using test_support::layoutWidget;
using test_support::LoopbackHttpServer;
using test_support::XmlElement;

// The uid is what the tests later look the label up by, as the node's tag.
XmlElement Label(int uid) { return layoutWidget("label", {{"uid", std::to_string(uid)}}); }

// The message popup's styles 1 (OK) and 2 (Cancel, OK) with their title and text labels.
std::string PopupLayout() {
  // The style number becomes the uid of a layer, with the title, text and button menu beneath it
  // under the same uids in both styles.
  auto style = [](int tag, std::vector<XmlElement> buttons) {
    return layoutWidget("layer", {{"uid", std::to_string(tag)}, {"width", "800"}, {"height", "400"}},
                        {Label(102), Label(103),
                         layoutWidget("menu", {{"uid", "104"}, {"width", "400"}, {"height", "80"}},
                                      std::move(buttons))});
  };
  // The uid only places the button in its menu and the event says what it answers: event 1 is OK
  // and event 2 is Cancel. So style 2 has Cancel as button 1 and OK as button 2.
  auto button = [](int uid, int event) {
    return layoutWidget("button", {{"uid", std::to_string(uid)}, {"event", std::to_string(event)}});
  };
  return layoutFile(layoutHead({}, {}),
                    {style(1, {button(1, 1)}), style(2, {button(1, 2), button(2, 1)})});
}

// The version label 1002 and the server name 1003 nested in a layer.
std::string LogInLayout() {
  return layoutFile(layoutHead({}, {}),
                    {layoutWidget("layer", {{"uid", "1"}, {"width", "1280"}, {"height", "720"}},
                                  {Label(CLogInScene::kVersionLabelTag),
                                   Label(CLogInScene::kServerNameTag)})});
}

constexpr int kBaseCampTag = 400000;

// The two servers behind the session, as the login sees them: each request is noted as a line
// and answered one frame later by the rules of the case.
struct ServerRules {
  // False makes the game server's sign-in answer that there is no user, which sends the login
  // through RQ_CreateNewUser.
  bool userExists = true;
  // Counts down with each creation request. A refusal is given as long as the value is above 0
  // before the countdown.
  int createUserRefusals = 0;
  std::vector<int> logInASErrors;  // answered to the first sign-ins in turn
  bool everyAnswerTwice = false;    // each answer and join arrives a second time
};

// Answers are never given inside a request. They wait in the queue until the test delivers them,
// so the scene has finished its own step before the next reply comes, as with a real network.
class FakeSession : public ILogInSession {
 public:
  class AccountProxy : public C2AS::Proxy {
   public:
    explicit AccountProxy(FakeSession& s) : session(s) {}
    bool RQ_CreateAccount(Net::HostID, Net::RmiContext&) override {
      session.Note("RQ_CreateAccount");
      session.Reply([](CLogInScene& scene) { scene.RS_CreateAccount("guest-guid"); });
      return true;
    }
    bool RQ_LogInAS(Net::HostID, Net::RmiContext&, const std::string& id, const int& type,
                    const std::string& reserved) override {
      // The reserved text is put in quotes so that an empty one is visible in the expected lines.
      session.Note("RQ_LogInAS " + id + " " + std::to_string(type) + " '" + reserved + "'");
      auto& errors = session.rules.logInASErrors;
      // Each error is used up by one sign-in. With {10} the first is refused and the second, made
      // with the new guest account, succeeds.
      if (!errors.empty()) {
        const int code = errors.front();
        errors.erase(errors.begin());
        session.Reply([code](CLogInScene& scene) { scene.RS_LogInASError(code); });
      } else {
        session.Reply([](CLogInScene& scene) { scene.RS_LogInAS(); });
      }
      return true;
    }
    bool RQ_GSAddress(Net::HostID, Net::RmiContext&) override {
      session.Note("RQ_GSAddress");
      session.Reply([](CLogInScene& scene) { scene.RS_GSAddress(); });
      return true;
    }
    FakeSession& session;
  };
  class GameProxy : public C2GS::Proxy {
   public:
    explicit GameProxy(FakeSession& s) : session(s) {}
    bool RQ_LogInGS(Net::HostID, Net::RmiContext&, const unsigned int& serial,
                    const Net::Guid& user, const std::string& text,
                    const unsigned char& constant) override {
      // Serial, user, text and constant, separated by single spaces. An empty text leaves two
      // spaces before the constant, as the expected lines have it.
      session.Note("RQ_LogInGS " + std::to_string(serial) + " " + Net::Guid::GetString(user) +
                   " " + text + " " + std::to_string(constant));
      // Copied now, since the answer runs later and should follow the rule in force when the
      // request was made.
      const bool ok = session.rules.userExists;
      session.Reply([ok](CLogInScene& scene) { scene.RS_LogInGS(ok); });
      return true;
    }
    // As the session does with a refusal: repeated twice at most, then its restart notice.
    bool RQ_CreateNewUser(Net::HostID, Net::RmiContext&, const unsigned int& serial) override {
      session.Note("RQ_CreateNewUser " + std::to_string(serial));
      // With 3 refusals the values tested are 3, 2 and 1. The first two failures answer false,
      // which makes the scene ask again, and the third notes the restart notice and sends no
      // answer, so the login stays where it is.
      if (session.rules.createUserRefusals-- <= 0) {
        session.Reply([](CLogInScene& scene) { scene.RS_CreateNewUser(true); });
      } else if (++session.createUserFailures <= 2) {
        session.Reply([](CLogInScene& scene) { scene.RS_CreateNewUser(false); });
      } else {
        session.Note("restart notice");
      }
      return true;
    }
    bool RQ_UserDailyQuestInfo(Net::HostID, Net::RmiContext&, const unsigned int&) override {
      session.Note("RQ_UserDailyQuestInfo");
      session.Reply([](CLogInScene& scene) { scene.RS_DailyQuestInfo({}); });
      return true;
    }
    bool RQ_NotifyInfo(Net::HostID, Net::RmiContext&, const unsigned int&) override {
      session.Note("RQ_NotifyInfo");
      session.Reply([](CLogInScene& scene) { scene.RS_NotifyInfo({}); });
      return true;
    }
    bool RQ_GameServerSettingInfo(Net::HostID, Net::RmiContext&, const unsigned int&) override {
      session.Note("RQ_GameServerSettingInfo");
      session.Reply([](CLogInScene& scene) { scene.RS_GSSettingInfo({}); });
      return true;
    }
    FakeSession& session;
  };

  // One session serves all rows of a table, so requests, answers, lock and serial of the row
  // before must go. The serial restarts at 0, which makes the first game request number 1 in each
  // row.
  void Reset(const ServerRules& caseRules) {
    rules = caseRules;
    lines.clear();
    replies.clear();
    locked = false;
    serial = 0;
    createUserFailures = 0;
  }

  void InitNetwork() override { Note("InitNetwork"); }
  // Does not look at the lock: connecting is not a request. The join arrives through the queue
  // like any other answer.
  void ReadyToConnectServer(eServer server) override {
    Note(server == AccountServer ? "connect account" : "connect game");
    Reply([](CLogInScene& scene) { scene.CallbackMethod(CB_SERVER_JOINED, nullptr); });
  }
  void DisconnectServer() override { Note("disconnect"); }
  bool IsLock() const override { return locked; }
  // A refused request is not noted, so a line in the log means that it was really sent. The fake
  // never takes the lock itself; a test sets it.
  bool RequestAS(const AccountRequest& send) override {
    if (locked) return false;
    Net::RmiContext context;
    send(accountProxy, 1, context);
    return true;
  }
  bool RequestGS(const GameRequest& send) override {
    if (locked) return false;
    Net::RmiContext context;
    send(gameProxy, 1, context, ++serial);
    // Left out of the count when locked, as the serial rises only for a request that goes out: the
    // sign-in is 1 and a following user creation 2.
    return true;
  }
  // Fails the test when reached, because the login is expected to send at once or not at all.
  void RequestGSWhenUnlocked(GameRequest) override {
    ADD_FAILURE() << "the login queues no request";
  }
  const Net::Guid& UserGuid() const override { return user; }

  void Note(const std::string& line) { lines.push_back(line); }
  void Reply(std::function<void(CLogInScene&)> reply) {
    // The copy goes in before the original is moved, so both entries hold a working reply.
    if (rules.everyAnswerTwice) replies.push_back(reply);
    replies.push_back(std::move(reply));
  }

  ServerRules rules;
  std::vector<std::string> lines;
  std::deque<std::function<void(CLogInScene&)>> replies;
  bool locked = false;
  uint32_t serial = 0;
  int createUserFailures = 0;
  Net::Guid user;
  // Both proxies keep a reference to this session. A copy of the session would have proxies that
  // still write into the old one, so it must not be copied.
  AccountProxy accountProxy{*this};
  GameProxy gameProxy{*this};
};

// The terms panel: accepts when the test says so.
class FakeTermsPanel : public CPanelBase, public IUseTermsPanel {
 public:
  void HandlerRegisterStep() override {}
  // Keeps the handler and nothing else. The login waits at the terms until the test sends
  // kAccepted through it.
  void OpenForLogIn(ICallBackHandler* handler) override { answerTo = handler; }
  ICallBackHandler* answerTo = nullptr;
};

// The real chain from the logo scene (against a loopback update server listing the account
// servers, nothing due) into the login scene, over the fake session.
class LogInSceneTest : public AppTest {
 protected:
  // Everything the road needs is put in place before a scene runs: data and layout files, the
  // update server, the packaged texts, the settings and the factories. The logo scene reads from
  // the server as soon as it starts, so a route added after that may come too late.
  LogInSceneTest() {
    test_support::writeGameDataSet(writable);
    writable.write(CPanelPopup::kLayout, PopupLayout());
    writable.write(CLogInScene::kLayout, LogInLayout());
    engine::HttpClientConfig config;
    config.connectTimeoutMs = 300;
    config.transferTimeoutMs = 300;
    engine::HttpClient::getInstance().setConfig(config);
    // The fourth value of a row is the server's status. Alpha with 4 is the default, Beta with 0
    // is closed and Gamma with 1 takes only players who already have an account there.
    server.route("/root/storage/dsif/10207.xml",
                 {LoopbackHttpServer::Reply::Body, 200,
                  test_support::serverListDocument(
                      "10207", server.url("/update/"),
                      {{1, "Alpha", "10.0.0.1", 4, 1}, {2, "Beta", "10.0.0.2", 0, 1},
                       {3, "Gamma", "10.0.0.3", 1, 1}})});
    // A file list without files: the update finds nothing to load and the logo goes on to the
    // login.
    server.route("/update/kor/high/tarvesh.clf",
                 {LoopbackHttpServer::Reply::Body, 200,
                  test_support::fileListDocument(10207, {{"data/", "data.clf"}}, {})});
    singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile();
    CSettingInfoMgr* settings = singleton<CSettingInfoMgr>::InstancePtr();
    settings->Load();
    settings->settings.languageIndex = 1;
    StartupShell& shell = startupShell();
    shell.updater.downloadHost = server.url("");
    // Replaces the base camp by an empty recording layer and counts its creations. The count is
    // how the tests know that the login reached its end, and that it did so once.
    InstallBaseCampFactory([this](const std::optional<BattleReturn>&) {
      ++baseCamps;
      RecordingSceneLayer* layer = RecordingSceneLayer::create();
      layer->setTag(kBaseCampTag);
      engine::Scene* scene = engine::Scene::create();
      scene->addChild(layer);
      return scene;
    });
    // The pointer is noted for the test while the scene owns the panel. It stays set after the
    // scene has gone, so it must be cleared before another login in the same test.
    CPanelRegistry::Instance().Register(IUseTermsPanel::kTag, [this](CSceneBase* scene) {
      terms = new FakeTermsPanel();
      terms->initWithSceneBase(scene);
      terms->autorelease();
      return terms;
    });
    SetLogInSession(&session);
  }
  // The session is a member of this fixture and must be taken out before it is destroyed. The HTTP
  // client is shared by the whole program, so its transfers are stopped and its short time-outs
  // put back for later tests.
  ~LogInSceneTest() override {
    SetLogInSession(nullptr);
    engine::HttpClient::getInstance().cancelAllRequests();
    engine::HttpClient::getInstance().setConfig(engine::HttpClientConfig());
  }

  // Null while the logo or the base camp runs, which lets callers wait for the login or notice
  // that it has ended.
  CLogInScene* LogIn() const {
    engine::Scene* running = director.getRunningScene();
    return running ? dynamic_cast<CLogInScene*>(running->getChildByTag(CLogInScene::kLayerTag))
                   : nullptr;
  }
  // Logo, then login up to its wait for Start (terms accepted when asked).
  void EnterLogIn() {
    director.runWithScene(CLogoScene::scene());
    ASSERT_TRUE(Pump([&] { return LogIn() != nullptr; }));
    director.step();
    // Set only when the scene really made the panel, that is when the terms were not yet accepted
    // in the settings.
    if (terms) {
      ASSERT_EQ(LogIn()->GetStep(), 4);  // waiting on the terms
      terms->answerTo->CallbackMethod(IUseTermsPanel::kAccepted, nullptr);
    }
    ASSERT_EQ(LogIn()->GetStep(), 5);  // waiting for Start
  }
  // Delivers the servers' answers one a frame until none is left.
  void Serve() {
    // The bound ends the loop if the login keeps asking, for example by repeating a refused
    // request without end.
    for (int frame = 0; frame < 200 && !session.replies.empty(); ++frame) {
      // Taken out of the queue before it runs, because the reply usually makes the scene send its
      // next request, which adds to the same queue.
      auto reply = std::move(session.replies.front());
      session.replies.pop_front();
      // After the change to the base camp the login scene is gone, and the answers still queued
      // are dropped.
      if (CLogInScene* scene = LogIn()) reply(*scene);
      director.step();
    }
  }
  // The settings of a new case: defaults, the language of the served folder, terms as given.
  static CSettingInfoMgr& FreshSettings(bool termsAccepted) {
    // Changes the manager the scene will use, so it has to run before EnterLogIn. The constructor
    // has already created the instance.
    CSettingInfoMgr& settings = *singleton<CSettingInfoMgr>::s_Instance;
    settings.Init();
    settings.settings.languageIndex = 1;
    settings.settings.useTerms = termsAccepted;
    return settings;
  }
  // The real session against the mock servers, the account server listed at 127.0.0.1.
  void UseMockServers(devserver::MockAccountServer& account, devserver::MockGameServer& game) {
    // The account server hands out the game server's address, so it must know the mock's port
    // before the login asks. The new list route has to be there before the logo scene runs, hence
    // this call comes before EnterLogIn.
    account.SetGameServer("127.0.0.1", game.GetPort());
    server.route("/root/storage/dsif/10207.xml",
                 {LoopbackHttpServer::Reply::Body, 200,
                  test_support::serverListDocument("10207", server.url("/update/"),
                                                   {{1, "Local", "127.0.0.1", 4, 1}})});
    SessionSettings sessionSettings;
    sessionSettings.accountServerPort = account.GetPort();
    // The ports of the mocks change from run to run, so the session gets the account server's port
    // here, while the address comes from the list.
    singleton<CNetworkMgr>::InstancePtr()->SetSettings(sessionSettings);
    SetLogInSession(&realSession);
  }
  // Frames of no time while the network's real time passes, until done holds; false when it
  // does not within a generous bound.
  bool Settle(const std::function<bool()>& done) {
    // The deadline uses real time, as sockets and server threads do not follow the director's
    // clock. Steps of 0 run the frame's work without bringing the game's own time-outs any nearer.
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      director.step(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // A table row is over: the scene and its transfers go.
  void EndCase() {
    // Transfers stop first, so none of them can report to a scene that the reset has destroyed.
    engine::HttpClient::getInstance().cancelAllRequests();
    director.reset();
  }
  std::string AccountId(uint8_t serverIndex, uint8_t type) const {
    return singleton<CSettingInfoMgr>::s_Instance->GetAccountID(serverIndex, type);
  }
  std::string LabelText(int tag) const {
    // The labels lie one level down, inside the layer built by LogInLayout, so each child of the
    // scene is asked for the tag.
    for (engine::Node* layer : LogIn()->getChildren()) {
      if (auto* label = dynamic_cast<engine::LabelTTF*>(layer->getChildByTag(tag)))
        return label->getString();
    }
    return "<none>";
  }
  // The servers' answers are held; `count` of them are delivered.
  void ServeSome(size_t count) {
    // Unlike Serve it runs no frames and takes the login scene for granted, so it suits only stops
    // before the base camp. It ends early when the queue is empty.
    for (size_t i = 0; i < count && !session.replies.empty(); ++i) {
      auto reply = std::move(session.replies.front());
      session.replies.pop_front();
      reply(*LogIn());
    }
  }
  // The rows lie at an unknown depth below the list, so the whole tree is walked. A row's tag is
  // its server index. Null means that the list is closed or has no such row.
  CServerListMenuItem* ServerRow(int index) const {
    engine::Node* list = LogIn()->getChildByTag(CLogInScene::kListTag);
    CServerListMenuItem* found = nullptr;
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
      for (engine::Node* child : node->getChildren()) {
        auto* row = dynamic_cast<CServerListMenuItem*>(child);
        if (row && row->getTag() == index) found = row;
        walk(child);
      }
    };
    if (list) walk(list);
    return found;
  }
  // Gives the popup's callback id as text, which tells the popups apart without reading their
  // wording: the id says which question the scene will take the answer for.
  std::string PopupText() const {
    auto* popup = LogIn() ? dynamic_cast<CPanelPopup*>(LogIn()->getChildByTag(CLogInScene::kPopupTag))
                          : nullptr;
    return popup ? std::to_string(popup->GetCallbackId()) : "none";
  }

  LoopbackHttpServer server;
  FakeSession session;
  CNetworkMgrLogInSession realSession;
  FakeTermsPanel* terms = nullptr;
  int baseCamps = 0;
};

// The game server's part of the road for an existing user. Only the sign-in carries a serial in
// its line, and it is 1 as the first game request after a Reset.
const std::vector<std::string> kGameRoad = {"connect game", "RQ_LogInGS 1 " +
                                                Net::Guid::GetString(Net::Guid()) + "  1",
                                            "RQ_UserDailyQuestInfo", "RQ_NotifyInfo",
                                            "RQ_GameServerSettingInfo"};

// Takes the head by value, so the shared lists it is called with stay unchanged.
std::vector<std::string> Joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Each row sets up saved accounts and server rules, presses Start once and compares everything
// sent. The first difference in the lines shows the step at which the login took another way.
TEST_F(LogInSceneTest, LoginTable) {
  struct Case {
    const char* name;
    std::function<void(CSettingInfoMgr&)> setup;
    ServerRules rules;
    std::vector<std::string> requests;  // after InitNetwork
    bool baseCamp;
    // Looked at only when the login does not reach the base camp, because otherwise there is no
    // login scene left to ask. The 17 in those rows is not compared.
    int8_t finalStep;
    // Runs before EndCase, while the login scene and its popups can still be read.
    std::function<void()> check;
  };
  const auto none = [](CSettingInfoMgr&) {};
  const std::vector<std::string> start = {"InitNetwork", "disconnect", "connect account"};
  const std::vector<Case> cases = {
      {"first run: a guest account is made and saved as type 1",
       none, {}, Joined(Joined(start, {"RQ_CreateAccount", "RQ_LogInAS guest-guid 1 ''", "RQ_GSAddress"}), kGameRoad),
       true, 17,
       [this] {
         // The manager in use is checked first, then a second one loaded from the file, which
         // proves that the new account was also written.
         EXPECT_EQ(AccountId(1, CLogInScene::eGuest), "guest-guid");
         CSettingInfoMgr saved;
         saved.Load();
         EXPECT_EQ(saved.GetAccountID(1, CLogInScene::eGuest), "guest-guid");
         EXPECT_EQ(saved.settings.currentAccountServerIndex, 1);  // the default server
       }},
      {"the saved id of the last type signs in",
       [](CSettingInfoMgr& s) {
         s.settings.useTerms = true;
         // Gamma accepts only existing accounts. The id saved for server 3 is what lets this login
         // through, and its type 3 is repeated in the request.
         s.settings.currentAccountServerIndex = 3;
         s.SetAccountID(3, CLogInScene::eGoogle, "google-id");
       },
       {}, Joined(Joined(start, {"RQ_LogInAS google-id 3 ''", "RQ_GSAddress"}), kGameRoad), true, 17,
       nullptr},
      {"a last type without its id sends no sign-in",
       [](CSettingInfoMgr& s) {
         // The last type is Facebook but only a guest id is saved. The login joins the account
         // server, finds no id of that type and returns to step 5 instead of signing in with the
         // guest account.
         s.settings.currentAccountServerIndex = 1;
         s.SetAccountID(1, CLogInScene::eGuest, "guest-id");
         s.SetLastAccountType(CLogInScene::eFacebook);
       },
       {}, start, false, 5, nullptr},
      {"a closed current server asks to quit", [](CSettingInfoMgr& s) { s.settings.currentAccountServerIndex = 2; },
       {}, {"InitNetwork"}, false, 5,
       [this] { EXPECT_EQ(PopupText(), "1"); }},
      {"a new user is made on the game server", none, {false, 0, {}},
       Joined(Joined(start, {"RQ_CreateAccount", "RQ_LogInAS guest-guid 1 ''", "RQ_GSAddress",
                             "connect game", "RQ_LogInGS 1 " + Net::Guid::GetString(Net::Guid()) + "  1",
                             "RQ_CreateNewUser 2"}),
              {"RQ_UserDailyQuestInfo", "RQ_NotifyInfo", "RQ_GameServerSettingInfo"}),
       true, 17, nullptr},
      {"a user creation refused three times ends in the session's notice", none, {false, 3, {}},
       Joined(start, {"RQ_CreateAccount", "RQ_LogInAS guest-guid 1 ''", "RQ_GSAddress",
                      "connect game", "RQ_LogInGS 1 " + Net::Guid::GetString(Net::Guid()) + "  1",
                      "RQ_CreateNewUser 2", "RQ_CreateNewUser 3", "RQ_CreateNewUser 4",
                      "restart notice"}),
       false, 18, nullptr},
      {"sign-in error 10 without a pending sign-in makes a new guest",
       [](CSettingInfoMgr& s) {
         // The server does not accept the saved guest, so the login asks for a new account, signs
         // in with it and overwrites the old id.
         s.settings.currentAccountServerIndex = 1;
         s.SetAccountID(1, CLogInScene::eGuest, "old-guest");
       },
       {true, 0, {10}},
       Joined(Joined(start, {"RQ_LogInAS old-guest 1 ''", "RQ_CreateAccount",
                             "RQ_LogInAS guest-guid 1 ''", "RQ_GSAddress"}),
              kGameRoad),
       true, 17, [this] { EXPECT_EQ(AccountId(1, CLogInScene::eGuest), "guest-guid"); }},
      {"a missing server-group file asks to quit",
       [this](CSettingInfoMgr& s) {
         s.settings.currentAccountServerIndex = 1;
         s.SetAccountID(1, CLogInScene::eGuest, "guest-id");
         // The file is needed only after the game server's sign-in, so the road gets as far as the
         // second line of kGameRoad and then stops with the quit popup. The check writes the files
         // back.
         std::filesystem::remove(writable.path() + "/data/seasonunitlist_1.dat");
       },
       {}, Joined(start, {"RQ_LogInAS guest-id 1 ''", "RQ_GSAddress", kGameRoad[0], kGameRoad[1]}),
       false, 13,
       [this] {
         EXPECT_EQ(PopupText(), "1");
         test_support::writeGameDataSet(writable);  // back for the rows after
       }},
      {"sign-in error 9 without a pending sign-in asks the outside service again",
       [](CSettingInfoMgr& s) {
         s.settings.currentAccountServerIndex = 1;
         s.SetAccountID(1, CLogInScene::eGoogle, "google-id");
       },
       {true, 0, {9}}, Joined(start, {"RQ_LogInAS google-id 3 ''"}), false, 9,
       [this] {
         // The login covers itself with a modal panel and hands the question to the Java side, for
         // account type 3. As no result comes back, it stays at step 9.
         EXPECT_NE(dynamic_cast<CPanelModal*>(LogIn()->getChildByTag(CLogInScene::kListTag)), nullptr);
         EXPECT_EQ(java.CallLines().back(), "Authorize(3)");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Defaults first, then the row's own changes, so a setup overrides the terms or the server
    // when it needs to.
    CSettingInfoMgr& settings = FreshSettings(false);
    c.setup(settings);
    session.Reset(c.rules);
    // A row whose terms are already accepted makes no panel. With the old pointer left in place
    // EnterLogIn would wait for step 4 and answer a panel that no longer exists.
    terms = nullptr;
    baseCamps = 0;
    java.SetAnswer(eJavaMethod::Authorize, true);
    EnterLogIn();
    LogIn()->OnStart(nullptr);
    Serve();
    EXPECT_EQ(session.lines, c.requests);
    EXPECT_EQ(baseCamps, c.baseCamp ? 1 : 0);
    if (!c.baseCamp) {
      ASSERT_NE(LogIn(), nullptr);
      EXPECT_EQ(LogIn()->GetStep(), c.finalStep);
    }
    if (c.check) c.check();
    EndCase();
  }
}

// A reply or a join counts only in the step that waits for it: one that comes twice, or in
// another step (a recovered connection joins again), moves nothing and sends nothing.
TEST_F(LogInSceneTest, RepliesOutsideTheirStepAreIgnored) {
  // Each of these would move the login on if its step were the current one: "no user" would send a
  // user creation and "sign-in error 10" a new guest account.
  const std::vector<std::pair<const char*, std::function<void(CLogInScene&)>>> strays = {
      {"joined", [](CLogInScene& s) { s.CallbackMethod(CB_SERVER_JOINED, nullptr); }},
      {"account made", [](CLogInScene& s) { s.RS_CreateAccount("stray-guid"); }},
      {"signed in", [](CLogInScene& s) { s.RS_LogInAS(); }},
      {"sign-in error 10", [](CLogInScene& s) { s.RS_LogInASError(10); }},
      {"address", [](CLogInScene& s) { s.RS_GSAddress(); }},
      {"no user", [](CLogInScene& s) { s.RS_LogInGS(false); }},
      {"user made", [](CLogInScene& s) { s.RS_CreateNewUser(true); }},
      {"quests", [](CLogInScene& s) { s.RS_DailyQuestInfo({}); }},
      {"notices", [](CLogInScene& s) { s.RS_NotifyInfo({}); }},
      {"settings", [](CLogInScene& s) { s.RS_GSSettingInfo({}); }},
  };
  FreshSettings(true).SetAccountID(1, CLogInScene::eGuest, "guest-id");
  session.Reset({});
  EnterLogIn();
  for (const auto& [name, stray] : strays) {
    SCOPED_TRACE(name);
    stray(*LogIn());
    EXPECT_EQ(LogIn()->GetStep(), 5);
    EXPECT_EQ(session.lines, std::vector<std::string>{"InitNetwork"});
    // "stray-guid" must not have replaced the saved id.
    EXPECT_EQ(AccountId(1, CLogInScene::eGuest), "guest-id");
  }
  EndCase();

  for (bool savedAccount : {false, true}) {
    SCOPED_TRACE(savedAccount);
    CSettingInfoMgr& settings = FreshSettings(true);
    if (savedAccount) settings.SetAccountID(1, CLogInScene::eGuest, "guest-id");
    ServerRules twice;
    // The saved account also exists on the game server and the new guest does not, so the two
    // passes cover the sign-in with and without RQ_CreateNewUser.
    twice.userExists = savedAccount;
    twice.everyAnswerTwice = true;
    session.Reset(twice);
    baseCamps = 0;
    EnterLogIn();
    LogIn()->OnStart(nullptr);
    Serve();
    const std::vector<std::string> account =
        savedAccount ? std::vector<std::string>{"RQ_LogInAS guest-id 1 ''", "RQ_GSAddress"}
                     : std::vector<std::string>{"RQ_CreateAccount", "RQ_LogInAS guest-guid 1 ''",
                                                "RQ_GSAddress"};
    std::vector<std::string> game = kGameRoad;
    // Goes in after the connect and the sign-in, at position 2. It is the second game request,
    // hence serial 2.
    if (!savedAccount) game.insert(game.begin() + 2, "RQ_CreateNewUser 2");
    EXPECT_EQ(session.lines,
              Joined(Joined({"InitNetwork", "disconnect", "connect account"}, account), game));
    // The doubled last answer must not open a second base camp.
    EXPECT_EQ(baseCamps, 1);
    EndCase();
  }
}

// Until the terms are accepted neither Start nor an outside sign-in gets past them.
TEST_F(LogInSceneTest, NothingSignsInBeforeTheTermsAreAccepted) {
  FreshSettings(false).SetAccountID(1, CLogInScene::eGuest, "guest-id");
  session.Reset({});
  java.SetAnswer(eJavaMethod::Authorize, true);
  // EnterLogIn would accept the terms on its own, so the way into the scene is written out here
  // and stops at step 4.
  director.runWithScene(CLogoScene::scene());
  ASSERT_TRUE(Pump([&] { return LogIn() != nullptr; }));
  director.step();
  ASSERT_NE(terms, nullptr);
  ASSERT_EQ(LogIn()->GetStep(), 4);
  // The Java side has already been called on the way here, so only a rise in the count would show
  // an attempt to sign in.
  const size_t javaCalls = java.CallLines().size();
  LogIn()->OnStart(nullptr);
  LogIn()->OnLoginGoogle(nullptr);
  Serve();
  ASSERT_NE(LogIn(), nullptr);
  EXPECT_EQ(LogIn()->GetStep(), 4);
  // Not even InitNetwork has been called. It follows the acceptance, as the check further down
  // shows.
  EXPECT_TRUE(session.lines.empty());
  EXPECT_EQ(java.CallLines().size(), javaCalls);
  EXPECT_EQ(LogIn()->GetPendingSignIn(), 0);
  EXPECT_EQ(LogIn()->getChildByTag(CLogInScene::kListTag), nullptr);
  terms->answerTo->CallbackMethod(IUseTermsPanel::kAccepted, nullptr);
  EXPECT_EQ(session.lines, std::vector<std::string>{"InitNetwork"});
  EXPECT_EQ(LogIn()->GetStep(), 5);
}

// A terms panel that cannot be made never holds the login: it goes on, the terms unagreed.
TEST_F(LogInSceneTest, WithoutATermsPanelTheLoginGoesOnAndTheTermsStayUnagreed) {
  FreshSettings(false);
  session.Reset({});
  // Takes away the registration made by the fixture, so the login finds no way to build the panel.
  CPanelRegistry::Instance().Clear();
  director.runWithScene(CLogoScene::scene());
  ASSERT_TRUE(Pump([&] { return LogIn() != nullptr; }));
  director.step();
  EXPECT_EQ(terms, nullptr);
  EXPECT_EQ(LogIn()->GetStep(), 5);
  EXPECT_EQ(session.lines, std::vector<std::string>{"InitNetwork"});
  // Going on without the panel must not count as agreement, or the player would not be asked at
  // the next start.
  EXPECT_FALSE(singleton<CSettingInfoMgr>::s_Instance->settings.useTerms);
  EXPECT_EQ(quiet.textsWithTag("PanelRegistry"),
            std::vector<std::string>{"panel " + std::to_string(IUseTermsPanel::kTag) + " is not registered"});
}

// Rows of the downloaded list that name no server (index 0) or repeat an index are not
// offered: a choice of one would not survive the next start.
TEST_F(LogInSceneTest, TheServerListOffersEachServerIndexOnceAndReplacesAServerNoLongerListed) {
  // Zero has index 0 and Shadow repeats index 1, so only Alpha and Beta may be offered. Of the two
  // rows with index 1 the first one wins.
  server.route("/root/storage/dsif/10207.xml",
               {LoopbackHttpServer::Reply::Body, 200,
                test_support::serverListDocument(
                    "10207", server.url("/update/"),
                    {{0, "Zero", "10.0.0.9", 4, 1}, {1, "Alpha", "10.0.0.1", 4, 1},
                     {1, "Shadow", "10.0.0.8", 2, 1}, {2, "Beta", "10.0.0.2", 2, 1}})});
  FreshSettings(true);
  session.Reset({});
  EnterLogIn();
  EXPECT_EQ(LabelText(CLogInScene::kServerNameTag), "Alpha");
  EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance->settings.currentAccountServerIndex, 1);
  // A saved server the list no longer names gives way to the default one.
  director.reset();
  // Index 9 is not in the list. The login falls back to Alpha, the row with status 4, for the
  // label as well as for the address it will connect to.
  FreshSettings(true).settings.currentAccountServerIndex = 9;
  EnterLogIn();
  EXPECT_EQ(LabelText(CLogInScene::kServerNameTag), "Alpha");
  EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance->GetAccountServerInfo().address, "10.0.0.1");
  LogIn()->MakeServerList();
  std::vector<std::string> rows;
  std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
    for (engine::Node* child : node->getChildren()) {
      if (auto* row = dynamic_cast<CServerListMenuItem*>(child)) rows.push_back(row->GetName());
      walk(child);
    }
  };
  walk(LogIn()->getChildByTag(CLogInScene::kListTag));
  EXPECT_EQ(rows, (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(LogInSceneTest, EnteringShowsTheVersionAndTheDefaultServerAndStartRespectsTheLock) {
  EnterLogIn();
  EXPECT_NE(singleton<CTutorialMgr>::s_Instance, nullptr);  // made and started
  // The number 10207 of the served documents reads 1.02.07 here: the last two pairs of digits keep
  // their leading zero.
  EXPECT_EQ(LabelText(CLogInScene::kVersionLabelTag), "Version 1.02.07");
  EXPECT_EQ(LabelText(CLogInScene::kServerNameTag), "Alpha");  // the status-4 server
  EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance->GetAccountServerInfo().address, "10.0.0.1");
  // The app going away and coming back changes nothing here.
  LogIn()->CallbackMethod(CB_APP_BACKGROUND, nullptr);
  LogIn()->CallbackMethod(CB_APP_FOREGROUND, nullptr);
  EXPECT_EQ(LogIn()->GetStep(), 5);
  session.locked = true;  // a request is outstanding
  LogIn()->OnStart(nullptr);
  LogIn()->OnStart(nullptr);
  // Start disconnects first and then finds the lock held, so no connect follows. Each press gives
  // one more disconnect and the login does not move on.
  EXPECT_EQ(session.lines, (std::vector<std::string>{"InitNetwork", "disconnect", "disconnect"}));
}

// The answers come in the order joined, signed in, address, joined to the game server. After 3 the
// game connection is only asked for, so the sign-in can be repeated where the login stands; after
// 4 it has left the account server and must go back.
TEST_F(LogInSceneTest, StartResumesAtTheSignInOnlyOnTheAccountServer) {
  struct Case {
    const char* name;
    size_t answers;  // of the servers before Start is pressed again
    std::vector<std::string> afterStart;
  };
  const std::vector<Case> cases = {
      {"joined to the account server: the sign-in again", 3, {"RQ_LogInAS guest-id 1 ''"}},
      {"joined to the game server: back to the account server", 4,
       {"disconnect", "connect account"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSettingInfoMgr& settings = FreshSettings(true);
    settings.SetAccountID(1, CLogInScene::eGuest, "guest-id");
    session.Reset({});
    EnterLogIn();
    LogIn()->OnStart(nullptr);
    ServeSome(c.answers);
    ASSERT_GT(LogIn()->GetStep(), 6);
    // Clears the log for the second press and throws away the answers still queued for the first.
    session.lines.clear();
    session.replies.clear();
    LogIn()->OnStart(nullptr);
    EXPECT_EQ(session.lines, c.afterStart);
    EndCase();
  }
}

TEST_F(LogInSceneTest, TheServerListKeepsAReselectedRowAndRefusesClosedAndExistingOnlyServers) {
  EnterLogIn();
  LogIn()->MakeServerList();
  ASSERT_NE(dynamic_cast<CPanelModal*>(LogIn()->getChildByTag(CLogInScene::kListTag)), nullptr);
  ASSERT_NE(ServerRow(1), nullptr);
  EXPECT_TRUE(ServerRow(1)->isSelected());
  EXPECT_EQ(LogIn()->GetSelection().status, 4);
  // A second choice of the same row must not switch it off or empty the selection, or a confirm
  // right after it would have no server.
  LogIn()->OnSelectServer(ServerRow(1));  // the selected row again keeps its values
  EXPECT_EQ(LogIn()->GetSelection().status, 4);
  EXPECT_TRUE(ServerRow(1)->isSelected());

  struct Case {
    int row;
    bool accountSaved;
    uint8_t currentAfter;
  };
  // Beta is closed and refused, Gamma is refused without an account and accepted once one is
  // saved. A refusal leaves server 1 current.
  for (const Case& c : {Case{2, false, 1}, Case{3, false, 1}, Case{3, true, 3}}) {
    SCOPED_TRACE(c.row);
    if (c.accountSaved) singleton<CSettingInfoMgr>::s_Instance->SetAccountID(3, 1, "guest-3");
    // After a refusal the list is still open and its rows can be used again, so it is made only
    // when the row is not there.
    if (!ServerRow(c.row)) LogIn()->MakeServerList();
    LogIn()->OnSelectServer(ServerRow(c.row));
    EXPECT_TRUE(ServerRow(c.row)->isSelected());
    EXPECT_FALSE(ServerRow(1)->isSelected());
    LogIn()->OnSelectAccountServerConfirm(nullptr);
    EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance->settings.currentAccountServerIndex,
              c.currentAfter);
    // True when the choice was taken: the list closes without a popup. Otherwise the list stays
    // and a popup with callback id 0 gives the reason.
    const bool closed = c.currentAfter != 1;
    EXPECT_EQ(LogIn()->getChildByTag(CLogInScene::kListTag) == nullptr, closed);
    EXPECT_EQ(PopupText(), closed ? "none" : "0");
    // Removed so that the next case sees its own popup and not this one.
    LogIn()->removeChildByTag(CLogInScene::kPopupTag);
  }
  EXPECT_EQ(LabelText(CLogInScene::kServerNameTag), "Gamma");
  EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance->GetAccountServerInfo().address, "10.0.0.3");
}

TEST_F(LogInSceneTest, OutsideSignInsAndTheirErrors) {
  struct Case {
    const char* name;
    bool javaHasSignIn;
    bool savedId;
    // 0 means that the outside service signed in and 2 that the player cancelled. A 0 with an
    // empty account id is treated like a failure.
    int authorizeCode;
    std::vector<int> errors;
    int8_t finalStep;
    uint8_t pendingAfter;
    std::string popup;  // the callback id of the popup shown, or "none"
    std::u16string accountId = u"google-new";
  };
  const std::vector<Case> cases = {
      {"no sign-in on this device: no cover is left behind", false, false, 0, {}, 5, 0, "none"},
      {"cancelled", true, false, 2, {}, 5, 0, "none"},
      {"an empty id counts as a failed sign-in", true, false, 0, {}, 5, 0, "none", u""},
      {"error 10 with no saved id", true, false, 0, {10}, 7, CLogInScene::eGoogle, "0"},
      {"error 10 with a saved id", true, true, 0, {10}, 7, CLogInScene::eGoogle, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSettingInfoMgr& settings = FreshSettings(true);
    if (c.savedId) settings.SetAccountID(1, CLogInScene::eGuest, "guest-id");
    session.Reset({true, 0, c.errors});
    // Set in both directions for each row, since the setting would otherwise carry over from the
    // row before.
    java.SetMissing(eJavaMethod::Authorize, !c.javaHasSignIn);
    java.SetAnswer(eJavaMethod::Authorize, true);
    EnterLogIn();
    LogIn()->OnLoginGoogle(nullptr);
    if (c.javaHasSignIn) {
      ASSERT_NE(dynamic_cast<CPanelModal*>(LogIn()->getChildByTag(CLogInScene::kListTag)), nullptr);
      EXPECT_EQ(LogIn()->GetPendingSignIn(), CLogInScene::eGoogle);
      // Stands for the Java side reporting its result: account type, result code, a text left
      // empty here, and the account id.
      ASSERT_TRUE(CRecordingJavaPlatform::Fire(
          eJavaExport::RuntimeBridgeAuthorizeResult,
          {int32_t{CLogInScene::eGoogle}, int32_t{c.authorizeCode}, std::u16string(u""),
           c.accountId}));
      director.step();  // the export's work runs on the main thread
    }
    // The cover must be gone whichever way the sign-in ended, otherwise it would block the login's
    // buttons.
    EXPECT_EQ(LogIn()->getChildByTag(CLogInScene::kListTag), nullptr);
    Serve();
    ASSERT_NE(LogIn(), nullptr);
    EXPECT_EQ(LogIn()->GetStep(), c.finalStep);
    EXPECT_EQ(LogIn()->GetPendingSignIn(), c.pendingAfter);
    EXPECT_EQ(PopupText(), c.popup);
    // The refused Google account must not become the last type: it stays 1 where a guest was saved
    // and 0 where nothing was.
    EXPECT_EQ(singleton<CSettingInfoMgr>::s_Instance->GetLastAccountType(), c.savedId ? 1 : 0);
    if (!c.errors.empty()) {
      EXPECT_EQ(session.lines.back(), "RQ_LogInAS google-new 3 ''");
      // The saved accounts are untouched by a refused sign-in.
      EXPECT_EQ(AccountId(1, CLogInScene::eGoogle), "");
    }
    EndCase();
  }
}

TEST_F(LogInSceneTest, AnotherAccountWarnsAGuestFirstAndBackAsksToQuitOnce) {
  struct Case {
    bool guestSaved;
    const char* popup;
  };
  for (const Case& c : {Case{false, "none"}, Case{true, "11"}}) {
    SCOPED_TRACE(c.guestSaved);
    CSettingInfoMgr& settings = FreshSettings(true);
    if (c.guestSaved) settings.SetAccountID(1, CLogInScene::eGuest, "guest-id");
    session.Reset({});
    EnterLogIn();
    // Without a guest the account list opens at once. With one, popup 11 comes first and the list
    // waits for its OK.
    LogIn()->OnAnoherAccount(nullptr);
    EXPECT_EQ(PopupText(), c.popup);
    if (c.guestSaved) {
      EXPECT_EQ(LogIn()->getChildByTag(CLogInScene::kListTag), nullptr);
      int ok = ePopupResult_OK;
      // The answer is sent straight to the scene without pressing the popup's button, so the test
      // removes whatever popup is left further down.
      LogIn()->CallbackMethod(CLogInScene::kGuestWarningAnswered, &ok);
    }
    engine::Node* list = LogIn()->getChildByTag(CLogInScene::kListTag);
    ASSERT_NE(dynamic_cast<CPanelModal*>(list), nullptr);
    EXPECT_NE(list->getChildByTag(2000), nullptr);  // the account layer
    LogIn()->OnClostAnotherAccount(nullptr);
    EXPECT_EQ(LogIn()->getChildByTag(CLogInScene::kListTag), nullptr);
    LogIn()->removeChildByTag(CLogInScene::kPopupTag);

    director.keypadDispatcher().dispatchBackClicked();
    EXPECT_EQ(PopupText(), "1");
    auto* first = LogIn()->getChildByTag(CLogInScene::kPopupTag);
    // Comparing the node with the first one shows that the popup was neither replaced nor closed.
    director.keypadDispatcher().dispatchBackClicked();  // a popup is open: nothing more
    EXPECT_EQ(LogIn()->getChildByTag(CLogInScene::kPopupTag), first);
    EndCase();
  }
}

// The whole road against the mock account and game servers over the real session.
TEST_F(LogInSceneTest, TheRoadAgainstTheMockServersReachesTheBaseCamp) {
  struct Case {
    const char* name;
    bool savedAccount;  // a Google account the account server knows
    std::vector<std::string> accountRequests;
    std::vector<std::string> gameRequests;
  };
  const std::vector<Case> cases = {
      {"first run: a guest account and a new user", false,
       {"RQ_CreateAccount", "RQ_LogInAS", "RQ_GSAddress"},
       {"RQ_LogInGS", "RQ_CreateNewUser", "RQ_UserDailyQuestInfo", "RQ_NotifyInfo",
        "RQ_GameServerSettingInfo"}},
      {"the saved account of the last type", true, {"RQ_LogInAS", "RQ_GSAddress"},
       {"RQ_LogInGS", "RQ_CreateNewUser", "RQ_UserDailyQuestInfo", "RQ_NotifyInfo",
        "RQ_GameServerSettingInfo"}},
  };
  const auto names = [](devserver::MockServer& mock) {
    std::vector<std::string> list;
    for (const auto& request : mock.Requests()) list.push_back(request.name);
    return list;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New servers for each row: their request lists start empty and exactly one account is
    // expected at the end. They know no user either, so both rows create one.
    devserver::MockGameServer game;
    devserver::MockAccountServer account;
    UseMockServers(account, game);
    CSettingInfoMgr& settings = FreshSettings(true);
    if (c.savedAccount) {
      // The account server must know the id before the sign-in, and the settings must hold the
      // same one for type Google.
      account.AddAccount("google-id");
      settings.SetAccountID(1, CLogInScene::eGoogle, "google-id");
    }
    baseCamps = 0;
    EnterLogIn();
    LogIn()->OnStart(nullptr);
    ASSERT_TRUE(Settle([&] { return baseCamps == 1; }));
    EXPECT_EQ(names(account), c.accountRequests);
    EXPECT_EQ(names(game), c.gameRequests);
    const auto accounts = account.Accounts();
    ASSERT_EQ(accounts.size(), 1u);
    // What the server stored is the reference: id, user and session text must have reached the
    // settings and the network manager unchanged. The name session hides the fixture's fake one
    // inside this loop.
    const auto& [id, session] = *accounts.begin();
    EXPECT_EQ(AccountId(1, c.savedAccount ? CLogInScene::eGoogle : CLogInScene::eGuest), id);
    EXPECT_EQ(singleton<CNetworkMgr>::s_Instance->UserGuid(), session.userId);
    EXPECT_EQ(settings.GetSessionText(), session.text);
    // The real session is dropped while its mock servers still run, and the next row makes a new
    // one with new ports.
    singleton<CNetworkMgr>::DestroyInstance();
    EndCase();
  }
}

// Once signed in, the tutorials' requests go out through the real session: one made while
// another request holds the lock goes out once, when the lock is free, and the server's end
// confirmation marks the tutorial finished.
TEST_F(LogInSceneTest, TutorialRequestsGoOutAsTheSessionsQueuedSends) {
  devserver::MockGameServer game;
  devserver::MockAccountServer account;
  UseMockServers(account, game);
  FreshSettings(true);
  baseCamps = 0;
  EnterLogIn();
  LogIn()->OnStart(nullptr);
  ASSERT_TRUE(Settle([&] { return baseCamps == 1; }));
  CNetworkMgr& session = *singleton<CNetworkMgr>::s_Instance;
  // Picks the recorded requests by name, so the requests of the login itself do not disturb the
  // counts.
  const auto sent = [&](const std::string& name) {
    std::vector<devserver::MockRequest> found;
    for (const auto& request : game.Requests()) {
      if (request.name == name) found.push_back(request);
    }
    return found;
  };
  ISession& requests = ServerSession();  // as the tutorial engine has it
  // Takes the lock by hand, as an outstanding request would, so that the next one has to wait in
  // the queue.
  session.Lock();
  requests.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_StartPVEBattle, 5, 1, 2);
  EXPECT_EQ(session.QueuedRequestCount(), 1u);
  session.UnLock();  // the kept request goes out and takes the lock
  // Both conditions are needed: the lock is free for a moment before the request goes out, and the
  // request is recorded before its answer frees the lock again.
  ASSERT_TRUE(Settle([&] { return !session.IsLock() && !sent("RQ_StartPVEBattle").empty(); }));
  const std::vector<devserver::MockRequest> battles = sent("RQ_StartPVEBattle");
  ASSERT_EQ(battles.size(), 1u);
  uint32_t serial = 0;
  uint8_t kind = 0;
  uint16_t campaign = 0;
  uint16_t mission = 0;
  // The values must be read in the order they were written, the serial first and then the three
  // arguments 5, 1 and 2.
  ASSERT_TRUE(battles[0].Read(serial, kind, campaign, mission));
  EXPECT_EQ(serial, session.RequestSerial());
  EXPECT_EQ(kind, 5);
  EXPECT_EQ(campaign, 1);
  EXPECT_EQ(mission, 2);

  requests.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_TutorialEnd, 3);
  ASSERT_TRUE(Settle([&] { return !session.IsLock() && !sent("RQ_TutorialEnd").empty(); }));
  // 255 marks tutorial 3 as finished. It is set by the server's confirmation, which is why the
  // test waits for the lock to be released first.
  EXPECT_EQ(singleton<CUserInfoMgr>::InstancePtr()->tutorial.States[3], 255);
  singleton<CNetworkMgr>::DestroyInstance();
  EndCase();
}

TEST_F(LogInSceneTest, AConnectionDroppedDuringTheSignInEndsInTheSessionsQuitPopup) {
  devserver::MockGameServer game;
  devserver::MockAccountServer account;
  // Set before the login starts, so the very first sign-in meets the closed connection.
  account.SetAnswer("RQ_LogInAS", devserver::answers::Disconnect());
  UseMockServers(account, game);
  FreshSettings(true).SetAccountID(1, CLogInScene::eGuest, "guest-id");
  account.AddAccount("guest-id");
  EnterLogIn();
  LogIn()->OnStart(nullptr);
  // Waits in real time only until the request has arrived. The game's clock has hardly moved, so
  // the time-out is still to come.
  ASSERT_TRUE(Settle([&] { return !account.Requests().empty(); }));
  ASSERT_EQ(account.Requests().size(), 1u);  // the sign-in, answered by a closed connection
  // The background and foreground of the app meanwhile change nothing in the login.
  LogIn()->CallbackMethod(CB_APP_BACKGROUND, nullptr);
  LogIn()->CallbackMethod(CB_APP_FOREGROUND, nullptr);
  // Here game time has to pass, which Settle does not do: 12 seconds let the request run out.
  director.runFor(12);  // past the request's time-out
  EXPECT_EQ(baseCamps, 0);
  ASSERT_NE(LogIn(), nullptr);
  EXPECT_EQ(LogIn()->GetStep(), 9);
  // This popup belongs to the session and lies under the popup class's own tag, not under the
  // login's kPopupTag. The login itself stays at step 9, and the lock must be free again.
  EXPECT_NE(dynamic_cast<CPanelPopup*>(LogIn()->getChildByTag(CPanelPopup::kTag)), nullptr);
  EXPECT_FALSE(singleton<CNetworkMgr>::s_Instance->IsLock());
}

}  // namespace
}  // namespace app_test
