#pragma once

#include <gtest/gtest.h>

#include <string>

#include "battlescene/cutscene/CutSceneNodeGenerator.h"
#include "battlescene/cutscene/CutSceneTables.h"
#include "data/Singleton.h"
#include "devserver/CutSceneSheetWriter.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "state/SettingInfoMgr.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"

namespace cutscene_test {

// A running scene holding the layer the builders draw on: 1280 × 580 at graphic quality 0 and
// 640 × 290 at quality 1, as the battle-command panel makes it. The writable folder is a
// temporary one that the sheets are written to; play speed and quality are set per test.
class CutSceneFixture {
 public:
  CutSceneFixture() {
    files.setWritableRoot(writable.path());
    scene = engine::Scene::create();
    director.runWithScene(scene);
    director.step(0);
  }
  ~CutSceneFixture() {
    files.setWritableRoot("writable");
    settings().playSpeed = 1.4f;
    settings().graphicQualityIndex = 0;
  }
  CutSceneFixture(const CutSceneFixture&) = delete;
  CutSceneFixture& operator=(const CutSceneFixture&) = delete;

  static CSettingInfoMgr::SystemSettings& settings() {
    return singleton<CSettingInfoMgr>::InstancePtr()->settings;
  }
  // Sets the speed and quality, then makes the builder and the layer.
  void start(float speed, uint16_t quality) {
    settings().playSpeed = speed;
    settings().graphicQualityIndex = quality;
    generator = CCutSceneNodeGenerator::create();
    layer = engine::Node::create();
    layer->setContentSize(quality == 1 ? engine::Size(640, 290) : engine::Size(1280, 580));
    scene->addChild(layer);
  }
  engine::Vec2 centre() const {
    const engine::Size size = layer->getContentSize();
    return {size.width / 2, size.height / 2};
  }
  // Steps the virtual clock to `seconds` after the start.
  void runTo(double seconds) {
    const double dt = seconds - clock;
    if (dt > 0) director.step(static_cast<float>(dt));
    clock = seconds;
  }

  void writeSheet(int type, int index, const std::string& missing = "") const {
    test_support::writeBattleCommandSheet(writable, type, index, missing);
  }

  test_support::EngineSandbox sandbox;
  engine::LogCapture quiet;
  test_support::TempDir writable;
  engine::FileUtils& files = engine::FileUtils::instance();
  engine::Director& director = engine::Director::instance();
  engine::Scene* scene = nullptr;
  engine::Node* layer = nullptr;
  engine::RefPtr<CCutSceneNodeGenerator> generator;
  double clock = 0;
};

}  // namespace cutscene_test
