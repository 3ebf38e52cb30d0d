#pragma once

#include <cstdint>
#include <string>

#include "data/Singleton.h"
#include "system/FileUtils.h"
#include "state/ServerClock.h"
#include "state/StateHooks.h"
#include "devserver/TempDir.h"

// A writable folder, hooks left unset and a server clock standing still at a chosen second,
// all put back when the test ends.
class StateTestEnv {
 public:
  StateTestEnv() {
    engine::FileUtils::instance().setWritableRoot(writable.path());
    engine::FileUtils::instance().setAssetRoot(assets.path());
    stateHooks() = StateHooks{};
    clock().SetDeviceClock([this] { return deviceSeconds; });
    clock().SetOffset(0);
  }
  ~StateTestEnv() {
    engine::FileUtils::instance().setWritableRoot("writable");
    engine::FileUtils::instance().setAssetRoot("assets");
    stateHooks() = StateHooks{};
    clock().SetDeviceClock(nullptr);
    clock().SetOffset(0);
    clock().SetUserGuid(Net::Guid());
  }
  StateTestEnv(const StateTestEnv&) = delete;
  StateTestEnv& operator=(const StateTestEnv&) = delete;

  static CServerClock& clock() { return *singleton<CServerClock>::InstancePtr(); }
  std::string writablePath(const std::string& name) const { return writable.path() + "/" + name; }

  test_support::TempDir writable;
  test_support::TempDir assets;
  int64_t deviceSeconds = 1'000'000;
};
