/*
 * Sets up what the base camp tests share and takes it down again after each one. SetUp installs a
 * temporary writable folder, a recording Java platform and a recording session, and clears the
 * load flags. A test then sets player state, registers the panels it wants, calls Run and delivers
 * the server's replies itself. Calls on recording panels end up in log, requests in session.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BaseCampScene.h"
#include "app/BaseCampSession.h"
#include "data/Singleton.h"
#include "devserver/BaseCampSceneLayout.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/JavaPlatform.h"
#include "platform/PanelRegistry.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/EngineSandbox.h"
#include "support/app/RecordingBaseCampSession.h"
#include "system/FileUtils.h"
#include "ui/PanelBase.h"

// A clean engine and player state, the recording session, and a running base camp scene.
class BaseCampFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    InstallJavaPlatform(&java);
    test_support::writeMessagePopupLayout(dir);
    test_support::writeBaseCampSceneLayout(dir);
    session = std::make_shared<RecordingBaseCampSession>();
    InstallBaseCampSession(session);
    // Nothing to load unless a test sets flags.
    for (int block = 0; block < eNeedsLoad_Count; ++block) {
      User().SetNeedsLoad(static_cast<eNeedsLoad>(block), false);
    }
    User().tutorial.States[0] = 1;
    User().eventBanner = false;
  }
  void TearDown() override {
    // The scene goes first, while the session and the managers it uses still exist.
    engine::Director::instance().reset();
    InstallBaseCampSession(nullptr);
    Drop<CEventInfoMgr>();
    Drop<CSoundManager>();
    Drop<CRuntimeBridge>();
    Drop<CUserInfoMgr>();
    Drop<CSettingInfoMgr>();
    // The registered makers capture the fixture, so they must not outlive it.
    CPanelRegistry::Instance().Clear();
    // java is a member; the installed pointer would dangle once the fixture is destroyed.
    InstallJavaPlatform(nullptr);
  }

  template <class T>
  static void Drop() {
    singleton<T>::DestroyInstance();
  }
  static CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
  static CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }

  // Runs a new base camp scene (entry included).
  CBaseCampScene* Run(engine::Scene* made = CBaseCampScene::scene()) {
    engine::Director::instance().runWithScene(made);
    // A step of zero seconds lets the scene enter without moving its actions on.
    engine::Director::instance().step(0);
    return dynamic_cast<CBaseCampScene*>(made->getChildByTag(CBaseCampScene::kTag));
  }
  // Adds a panel directly, without the registry. The scene holds it afterwards.
  RecordingPanel* Open(CBaseCampScene* scene, int tag) {
    RecordingPanel* panel = RecordingPanel::create(scene, &log, tag);
    scene->addChild(panel);
    return panel;
  }
  // Only stores a maker; the panel is created when the scene asks for the tag.
  void RegisterRecording(int tag) {
    CPanelRegistry::Instance().Register(tag, [this, tag](CSceneBase* scene) -> CPanelBase* {
      return RecordingPanel::create(scene, &log, tag);
    });
  }

  // Declared first and therefore destroyed last, after the folder, platform and session below.
  test_support::EngineSandbox sandbox;
  test_support::TempDir dir;
  CRecordingJavaPlatform java;
  std::shared_ptr<RecordingBaseCampSession> session;
  std::vector<std::string> log;
};
