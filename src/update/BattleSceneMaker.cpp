/*
 * Holds the installed battle scene maker and forwards battle starts to it.
 */
#include "update/BattleSceneMaker.h"

#include <utility>

#include "system/PlatformLog.h"

namespace {

BattleSceneMaker& Maker() {
  // Built on first use, so installing works even during another file's static initialisation.
  static BattleSceneMaker maker;
  return maker;
}

}  // namespace

void InstallBattleSceneMaker(BattleSceneMaker maker) { Maker() = std::move(maker); }

engine::Scene* MakeBattleScene(const _sBattleStartInfomation& info) {
  if (!Maker()) {
    engine::platformLog(engine::LogPriority::Warn, "BattleSceneMaker",
                        "no battle scene maker: the battle start is dropped");
    return nullptr;
  }
  return Maker()(info);
}
