#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "devserver/TempDir.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/ChatHelper.h"
#include "platform/JavaPlatform.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "state/SettingInfoMgr.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"

// Records popup answers as "<id>:<result>" and runs `onReport`, when set, inside the report.
class PopupAnswers : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long id, void* data) override {
    log.push_back(std::to_string(id) + ":" + std::to_string(*static_cast<int*>(data)));
    if (onReport) onReport();
  }
  std::vector<std::string> log;
  std::function<void()> onReport;
};

// A clean engine with a running scene, a fresh writable folder, a fresh audio record, default
// settings and the recording Java part installed; every shell singleton goes with it.
class PlatformTestEnv {
 public:
  PlatformTestEnv() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    engine::AudioEngine::instance().reset();
    InstallJavaPlatform(&java);
    scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step();
  }
  ~PlatformTestEnv() {
    InstallJavaPlatform(nullptr);
    Drop<CSoundManager>();
    Drop<CRuntimeBridge>();
    Drop<CChatHelper>();
    Drop<CResourceFileManager>();
    Drop<CSettingInfoMgr>();
    engine::AudioEngine::instance().reset();
  }
  PlatformTestEnv(const PlatformTestEnv&) = delete;
  PlatformTestEnv& operator=(const PlatformTestEnv&) = delete;

  std::string Writable(const std::string& name) const { return dir.path() + "/" + name; }

  template <class T>
  static void Drop() {
    singleton<T>::DestroyInstance();
  }

  test_support::EngineSandbox sandbox;
  test_support::TempDir dir;
  engine::LogCapture log;
  CRecordingJavaPlatform java;
  engine::Scene* scene = nullptr;
};
