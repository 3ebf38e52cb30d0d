/*
 * Isolates each view test from the others. The constructor drops the shared singletons and points
 * the engine's file lookup at a temporary folder; the destructor drops them again and restores the
 * old path.
 */
#pragma once

#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/TempDir.h"
#include "state/SettingInfoMgr.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"

namespace battle_view_test {

// A clean engine with a fresh writable folder, fresh sheet, settings and game data singletons
// and the engine log captured.
class BattleViewFixture {
 public:
  BattleViewFixture() {
    ResetSingletons();
    engine::FileUtils& files = engine::FileUtils::instance();
    oldWritable_ = files.getWritablePath();
    files.setWritableRoot(writable.path());
  }
  ~BattleViewFixture() {
    ResetSingletons();
    // Runs before the members are destroyed, so the engine has left the temporary folder by the
    // time writable goes.
    engine::FileUtils::instance().setWritableRoot(oldWritable_);
  }
  BattleViewFixture(const BattleViewFixture&) = delete;
  BattleViewFixture& operator=(const BattleViewFixture&) = delete;

  static void ResetSingletons() {
    singleton<CResourceFileManager>::DestroyInstance();
    singleton<CSettingInfoMgr>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }

  // Declared first, so it is built before the other members and outlives them.
  test_support::EngineSandbox sandbox;
  test_support::TempDir writable;
  engine::LogCapture logs;

 private:
  std::string oldWritable_;
};

}  // namespace battle_view_test
