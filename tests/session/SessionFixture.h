#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/MockAccountServer.h"
#include "devserver/MockGameServer.h"
#include "devserver/Monitor.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/StringFileWriter.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/LabelProtocol.h"
#include "engine/Scene.h"
#include "platform/JavaPlatform.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelNetworkLock.h"
#include "platform/popups/PanelPopup.h"
#include "session/SessionCore.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "ui/ResourceFileManager.h"
#include "ui/SceneBase.h"

// The session as the routed class above it will use it: the login-road and recovery replies
// call the session's steps, and one block reply stands for every other routed reply.
class TestSession : public CSessionCore {
 public:
  using CSessionCore::OnGSAddress;
  using CSessionCore::NetClient;
  void SetServerTime(int64_t serverTime) { SetServerTimeFrom(serverTime); }
  TestSession() = default;
  ~TestSession() override {
    if (destroyed) *destroyed = true;
  }

  bool RS_GSAddress(Net::HostID, Net::RmiContext&, const std::string& host,
                    const unsigned short& port, const Net::Guid& user,
                    const std::string& session) override {
    OnGSAddress(host, port, user, session);
    return true;
  }
  bool RS_LogInAS(Net::HostID, Net::RmiContext&) override {
    UnLock();
    replies.push_back("RS_LogInAS");
    return true;
  }
  bool RS_LogInGS(Net::HostID, Net::RmiContext&, const long long& serverTime) override {
    UnLock();
    SetServerTimeFrom(serverTime);
    replies.push_back("RS_LogInGS");
    return true;
  }
  bool RS_UserBasicInfo(Net::HostID, Net::RmiContext&, const _sUserBasicInfo&) override {
    UnLock();
    replies.push_back("RS_UserBasicInfo");
    if (deleteInReply) DeleteSafely(this);
    return true;
  }
  bool RS_RestoreConnection(Net::HostID, Net::RmiContext&) override {
    OnRestoreConnection();
    return true;
  }
  bool RS_RestoreConnectionError(Net::HostID, Net::RmiContext&, const int& code) override {
    OnRestoreConnectionError(code);
    return true;
  }
  bool RS_RetransmitLastPacket(Net::HostID, Net::RmiContext&) override {
    OnRetransmitLastPacket();
    return true;
  }
  void OnReplyRefused(Net::RmiID reply) override {
    refused.push_back(reply);
    CSessionCore::OnReplyRefused(reply);
  }

  std::vector<std::string> replies;
  std::vector<Net::RmiID> refused;
  bool deleteInReply = false;
  bool* destroyed = nullptr;
};

// A scene layer that records the callbacks it gets.
class RecordingLayer : public CSceneBase {
 public:
  static RecordingLayer* create() {
    auto* layer = new RecordingLayer;
    return engine::finishCreate(layer, layer->init());
  }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
  void CallbackMethod(unsigned long id, void*) override { callbacks.push_back(id); }
  std::vector<unsigned long> callbacks;
};

// A clean engine running a scene with a recording layer, the popup layout and the texts the
// session shows, the recording Java part, and a fresh session; the shell singletons go after.
class SessionFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;
  static inline const Net::Guid kUser{
      Net::PNGUID{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}}};
  static constexpr const char* kSessionText = "session-7f3a";

  SessionFixture() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    InstallJavaPlatform(&java);
    test_support::writeMessagePopupLayout(dir);
    WriteTexts();
    RunScene();
    session = new TestSession;
    session->InitNetwork();
  }
  ~SessionFixture() override {
    delete session;
    engine::Director::instance().reset();
    InstallJavaPlatform(nullptr);
    Drop<CRuntimeBridge>();
    Drop<CSoundManager>();
    Drop<CResourceFileManager>();
    Drop<CSettingInfoMgr>();
    Drop<CDataFileMgr>();
    Drop<CServerClock>();
  }

  template <class T>
  static void Drop() {
    singleton<T>::DestroyInstance();
  }

  // A new running scene whose first child is a fresh recording layer.
  RecordingLayer* RunScene() {
    engine::Scene* scene = engine::Scene::create();
    layer = RecordingLayer::create();
    scene->addChild(layer);
    engine::Director& director = engine::Director::instance();
    if (director.getRunningScene()) {
      director.replaceScene(scene);
    } else {
      director.runWithScene(scene);
    }
    director.step(0);
    return layer;
  }

  // Frames of zero time until done() holds: the network's real time passes, the lock's clock
  // does not. False when it did not come within a generous bound.
  bool Settle(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + devserver::kGenerousWait;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::Director::instance().step(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Virtual time in frames of dt (the last one shorter), without waiting for the network.
  static void Advance(float seconds, float dt = kFrame) {
    while (seconds > 0) {
      const float step = seconds < dt ? seconds : dt;
      engine::Director::instance().step(step);
      seconds -= step;
    }
  }

  // The session pointed at the game server and joined.
  void JoinGameServer(devserver::MockGameServer& server) {
    session->OnGSAddress("127.0.0.1", server.GetPort(), kUser, kSessionText);
    session->ReadyToConnectServer(CSessionCore::GameServer);
    ASSERT_TRUE(Settle([&] { return Count(CB_SERVER_JOINED) == 1; }));
    ASSERT_FALSE(session->IsLock());
  }
  // The session joined to the account server, at the port of the settings.
  void JoinAccountServer(devserver::MockAccountServer& server) {
    singleton<CSettingInfoMgr>::InstancePtr()->SetAccountServerInfo({"dev", "127.0.0.1", 0, 0, 0});
    SessionSettings settings;
    settings.accountServerPort = server.GetPort();
    session->SetSettings(settings);
    session->ReadyToConnectServer(CSessionCore::AccountServer);
    ASSERT_TRUE(Settle([&] { return Count(CB_SERVER_JOINED) == 1; }));
  }
  // Joined and signed in as a player the server knows.
  void SignIn(devserver::MockGameServer& server) {
    server.AddPlayer(devserver::NewPlayer(kUser, server.ServerTime()));
    JoinGameServer(server);
    ASSERT_TRUE(session->RequestGS([](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
      p.RQ_LogInGS(h, c, s, kUser, kSessionText, 0);
    }));
    ASSERT_TRUE(Settle([&] { return !session->IsLock(); }));
    ASSERT_EQ(session->replies.back(), "RS_LogInGS");
  }
  bool RequestBasicInfo() {
    return session->RequestGS([](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
      p.RQ_UserBasicInfo(h, c, s);
    });
  }

  size_t Count(unsigned long callback) const {
    size_t n = 0;
    for (unsigned long id : layer->callbacks) n += id == callback;
    return n;
  }
  // The message of the popup on the scene layer, or null without one.
  CPanelPopup* Popup() const {
    return dynamic_cast<CPanelPopup*>(layer->getChildByTag(CPanelPopup::kTag));
  }
  static std::string Label(CPanelPopup* popup, int tag) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(
        popup->getChildByTag(CPanelPopup::ePopupStyle_Notice)->getChildByTag(tag));
    return label ? label->getString() : "";
  }
  static bool LockOnScene() {
    for (engine::Node* child : engine::Director::instance().getRunningScene()->getChildren()) {
      if (dynamic_cast<CPanelNetworkLock*>(child)) return true;
    }
    return false;
  }

  test_support::EngineSandbox sandbox;
  test_support::TempDir dir;
  CRecordingJavaPlatform java;
  TestSession* session = nullptr;
  RecordingLayer* layer = nullptr;

 private:
  void WriteTexts() {
    test_support::writeTexts(dir, "ui", {{2, "Notice"}});
    test_support::writeTexts(dir, "system", {{500, "Connection lost"}, {501, "Session expired"},
                                             {3000, "Common A %d"}, {3001, "Common B %d"}, {3100, "Failed (%d)"}});
    CDataFileMgr& data = *singleton<CDataFileMgr>::InstancePtr();
    for (const char* file : {"string/ui.xml", "string/system.xml"}) {
      EXPECT_NE(data.LoadStringFile(file, true), 0) << file;
    }
  }
};
