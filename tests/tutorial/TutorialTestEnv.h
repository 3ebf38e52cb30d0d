/*
 * Gives tutorial tests a small engine to run in and keeps a record of what the tutorial does to
 * its surroundings. The manager hands its requests to RecordingRequests, which runs them against a
 * proxy that turns them into text; scene actions reach FakeSceneLayer, which lists them in order;
 * node runs are read back from the captured log. TutorialTestEnv ties these together, building the
 * scene before it fetches the manager and dropping the manager while the recorders still exist.
 * Tests must set up player state before Start, since that is when the first node is chosen.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/TempDir.h"
#include "devserver/TutorialScriptWriter.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "platform/JavaPlatform.h"
#include "platform/PanelRegistry.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/RuntimeBridge.h"
#include "platform/SceneHost.h"
#include "platform/SoundManager.h"
#include "session/Session.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "system/MessageBox.h"
#include "system/PlatformLog.h"
#include "tutorial/PanelTutorialView.h"
#include "tutorial/TutorialMgr.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"
#include "ui/UnitCardView.h"

// Records the tutorial's requests as the session's queued sends would deliver them: while the
// lock is held they wait, and each goes out once when it is released. A request is written as
// the proxy call it makes; the tutorial sends nothing else.
class RecordingRequests : public ISession {
 public:
  bool IsLock() const override { return locked; }
  bool RequestGS(const GameRequest&) override { return Unexpected(); }
  bool RequestAS(const AccountRequest&) override { return Unexpected(); }
  // The function is run at once even under a lock, and the lock merely decides which list the text
  // goes to. The numbers recorded are therefore those at the time of the request, not at the
  // release.
  void RequestGSWhenUnlocked(GameRequest send) override {
    Net::RmiContext context;
    send(proxy, Net::HostID_Server, context, 0);
  }
  const Net::Guid& UserGuid() const override { return guid; }

  void Lock() { locked = true; }
  // Appends the waiting requests in the order they were made, after what was sent already.
  // Clearing the list afterwards makes a second release add nothing.
  void Release() {
    locked = false;
    sent.insert(sent.end(), waiting.begin(), waiting.end());
    waiting.clear();
  }

  bool locked = false;
  std::vector<std::string> waiting;
  std::vector<std::string> sent;

 private:
  // Keeps the arguments the tutorial chooses and drops host, context and the leading number, so
  // tests can compare short texts.
  class Proxy : public C2GS::Proxy {
   public:
    explicit Proxy(RecordingRequests& owner) : owner_(owner) {}
    bool RQ_TutorialEnd(Net::HostID, Net::RmiContext&, const unsigned int&,
                        const unsigned char& tutorial) override {
      // The byte is promoted to int here, so tutorial 3 is written as the digit in "end 3" and not
      // as a character.
      return owner_.Send("end " + std::to_string(tutorial));
    }
    bool RQ_ChangeTutorialStatus(Net::HostID, Net::RmiContext&, const unsigned int&,
                                 const unsigned char& tutorial,
                                 const unsigned char& status) override {
      return owner_.Send("status " + std::to_string(tutorial) + " " + std::to_string(status));
    }
    bool RQ_StartPVEBattle(Net::HostID, Net::RmiContext&, const unsigned int&,
                           const unsigned char& kind, const unsigned short& campaign,
                           const unsigned short& mission) override {
      // The order is kind, campaign, mission: "battle 5 2 3" is kind 5, campaign 2, mission 3.
      return owner_.Send("battle " + std::to_string(kind) + " " + std::to_string(campaign) + " " +
                         std::to_string(mission));
    }
    bool RQ_TutorialSetNation(Net::HostID, Net::RmiContext&, const unsigned int&,
                              const unsigned short& nation) override {
      return owner_.Send("nation " + std::to_string(nation));
    }

   private:
    RecordingRequests& owner_;
  };

  // Reports success in both cases, so the caller cannot tell a waiting request from a sent one.
  bool Send(const std::string& request) {
    (locked ? waiting : sent).push_back(request);
    return true;
  }
  static bool Unexpected() {
    // Fails the running test without stopping it; the false then tells the caller that nothing was
    // sent.
    ADD_FAILURE() << "the tutorial sends only queued requests";
    return false;
  }

  // Keeps a reference to the object it sits in, so a RecordingRequests has to be used in place and
  // not copied.
  Proxy proxy{*this};
  Net::Guid guid;
};

// A panel whose FindChild answers from a table.
class FakePanel : public CPanelBase {
 public:
  static FakePanel* create() {
    auto* panel = new FakePanel;
    return engine::finishCreate(panel, panel->initWithSceneBase(nullptr));
  }
  void HandlerRegisterStep() override {}
  // An id missing from the table gives null, which lets a test act out a target that is not there.
  engine::Node* FindChild(int id) override {
    auto found = targets.find(id);
    return found == targets.end() ? nullptr : found->second;
  }
  // Plain pointers that own nothing. The nodes must be kept alive by their parent for as long as
  // they are looked up.
  std::map<int, engine::Node*> targets;  // children of the panel
};

// The scene layer as the base camp (tag 400000) or the battle scene (600000) offers it.
class FakeSceneLayer : public CSceneBase, public ISceneHost {
 public:
  static FakeSceneLayer* create(int tag) {
    auto* layer = new FakeSceneLayer;
    layer->setTag(tag);
    return engine::finishCreate(layer, layer->init());
  }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
  void SetExplainVisible(bool visible) override { calls.push_back(visible ? "explain on" : "explain off"); }
  void SetBattleStatus(uint8_t status) override { calls.push_back("status " + std::to_string(status)); }
  void CloseAllOpenedPanel() override {
    // Recorded before the hook runs, so that calls made by the closing panels follow "close all"
    // in the list.
    calls.push_back("close all");
    // The check is needed because calling an empty std::function throws, and tests set the hook
    // just when they need it.
    if (onCloseAll) onCloseAll();
  }
  void OpenBuildingInfoPanel(uint8_t building) override {
    calls.push_back("building " + std::to_string(building));
  }
  engine::Node* FindChild(int target) override {
    auto found = targets.find(target);
    return found == targets.end() ? nullptr : found->second;
  }
  // Grows until a test clears it, in the order the calls came in.
  std::vector<std::string> calls;
  std::map<int, engine::Node*> targets;
  std::function<void()> onCloseAll;  // what the closing panels do
};

// A clean engine with a running scene whose layer is a fake scene host, the overlay's layout and
// the tutorial art in the writable folder, default player state and settings, and a fresh
// tutorial engine with recorded requests. Every singleton goes with it.
class TutorialTestEnv {
 public:
  static constexpr float kLineHeight = 20;  // points, the line image's height

  // Art and layout are written before the scene runs and before the manager exists, so an overlay
  // can be built from the first Start on. The requests are attached last, which must happen before
  // a node sends anything.
  explicit TutorialTestEnv(int sceneTag = 400000) {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    engine::AudioEngine::instance().reset();
    engine::clearMessageBoxes();
    InstallJavaPlatform(&java);
    WriteArt();
    WriteLayout();
    scene = engine::Scene::create();
    layer = FakeSceneLayer::create(sceneTag);
    scene->addChild(layer);
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step();
    mgr = singleton<CTutorialMgr>::InstancePtr();
    mgr->SetRequests(&requests);
  }
  // Runs while the members still exist, so the manager can go while its requests and the Java
  // recorder are alive. The recorder is then uninstalled, since it is a member about to be
  // destroyed.
  ~TutorialTestEnv() {
    Drop<CTutorialMgr>();
    InstallJavaPlatform(nullptr);
    Drop<CSoundManager>();
    Drop<CRuntimeBridge>();
    Drop<CUserInfoMgr>();
    Drop<CSettingInfoMgr>();
    Drop<CDataFileMgr>();
    // Factories registered by a test may refer to its local variables, so they must not remain for
    // the next test.
    CPanelRegistry::Instance().Clear();
    engine::clearMessageBoxes();
    engine::AudioEngine::instance().reset();
  }
  // The manager and the Java platform hold the addresses of members, which a copy would not take
  // over.
  TutorialTestEnv(const TutorialTestEnv&) = delete;
  TutorialTestEnv& operator=(const TutorialTestEnv&) = delete;

  template <class T>
  static void Drop() {
    singleton<T>::DestroyInstance();
  }

  static CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
  static CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }

  // Returns whether the script was accepted. The text lives just for the duration of the call.
  bool LoadScript(const test_support::TutorialTexts& texts, const std::vector<test_support::XmlElement>& tutorials) {
    const std::string file = test_support::tutorialFile(texts, tutorials);
    return mgr->LoadScripts(file.data(), file.size(), "tutorial_01.xml");
  }
  // The ids of the nodes run since the last call, from the engine's log.
  std::vector<int> NodesRun() {
    std::vector<int> ids;
    for (const std::string& line : log.textsWithTag("TutorialMgr")) {
      // The prefix is 12 characters long, so "NodeIndex = 104" yields 104. Other lines under the
      // same tag are skipped.
      if (line.rfind("NodeIndex = ", 0) == 0) ids.push_back(std::stoi(line.substr(12)));
    }
    // Drops the lines of other tags too, so a test that counts those must read them first.
    log.clear();
    return ids;
  }
  // Null when the layer has no child under the overlay's tag, and also when that child is of
  // another type.
  CPanelTutorialView* View() const {
    return dynamic_cast<CPanelTutorialView*>(layer->getChildByTag(CTutorialMgr::kViewTag));
  }
  static void Run(float seconds) { engine::Director::instance().runFor(seconds); }

  // A menu item whose three images are 40 × 30 sprites of distinct frames.
  static engine::MenuItemSprite* Button() {
    return engine::MenuItemSprite::create(Art("normal.png"), Art("selected.png"), Art("disabled.png"));
  }
  static engine::Sprite* Art(const char* frame) { return engine::Sprite::createWithSpriteFrameName(frame); }

  // Declared first and so destroyed last, after the log, the recorders and the folder that are
  // used inside it.
  test_support::EngineSandbox sandbox;
  test_support::TempDir dir;
  engine::LogCapture log;
  CRecordingJavaPlatform java;
  RecordingRequests requests;
  // These three own nothing. The environment makes them in its constructor and tests use them
  // directly.
  engine::Scene* scene = nullptr;
  FakeSceneLayer* layer = nullptr;
  CTutorialMgr* mgr = nullptr;

 private:
  void WriteArt() {
    std::vector<test_support::SheetFrameEntry> frames;
    // The four button-sized frames lie side by side at x 0, 40, 80 and 120, and the line follows
    // at 160 with width 4. That ends at 164, within the sheet's 256, and the height of 30 fits its
    // 32.
    float x = 0;
    for (const char* name : {"normal.png", "disabled.png", "selected.png", "tutorila_ui_indicator.png"}) {
      frames.push_back({name, engine::Rect(x, 0, 40, 30), false, {}, engine::Size(40, 30)});
      x += 40;
    }
    frames.push_back({"tutorial_ui_line.png", engine::Rect(x, 0, 4, kLineHeight), false, {}, engine::Size(4, kLineHeight)});
    dir.write("ui/tutorial.plist", test_support::spriteSheetPlist("tutorial.png", engine::Size(256, 32), frames));
    dir.write("ui/tutorial.png", test_support::pngHeaderBytes(256, 32));
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(dir.path() + "/ui/tutorial.plist");
  }
  // Builds the smallest tree the overlay tests need: layer 2000 holds 2100, with a menu and a
  // label, and the empty 2200. Tests look these up by the same numbers.
  void WriteLayout() {
    using test_support::layoutWidget;
    auto layer = [](int uid, std::vector<test_support::XmlElement> children) {
      return layoutWidget("layer", {{"uid", std::to_string(uid)}, {"width", "10"}, {"height", "10"}},
                          std::move(children));
    };
    dir.write(CPanelTutorialView::kLayout,
              test_support::layoutFile(
                  test_support::layoutHead({}, {}),
                  {layer(2000,
                         {layer(2100, {layoutWidget("menu", {{"uid", "2110"}, {"x", "1000"}, {"y", "100"},
                                                             {"width", "100"}, {"height", "50"}},
                                                    {layoutWidget("button", {{"uid", "1"}, {"event", "1"},
                                                                             {"width", "100"}, {"height", "50"}})}),
                                       layoutWidget("label", {{"uid", "2120"}, {"x", "500"}, {"y", "120"}})}),
                          layer(2200, {})})}));
  }
};
