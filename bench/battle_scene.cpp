#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "battle/scene/BattleMgr.h"
#include "battle/scene/BattleScene.h"
#include "battle/scene/BattleStage.h"
#include "battle/view/EffectGenerator.h"
#include "data/Singleton.h"
#include "FrameOf2000Nodes.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/BattleRunnerScenarios.h"
#include "devserver/TempDir.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "ui/ResourceFileManager.h"

namespace {

using namespace battle_scenarios;

// A stage on which nothing plays: every node completes at once, so the time is the manager's
// own (parsing, dispatching, the command log, the objective) over the calculator's.
class NullStage : public IBattleStage {
 public:
  IBattleUnitView* CreateUnit(uint8_t, uint8_t, const _sUnit_Spec_Data&, uint8_t, uint8_t,
                              uint8_t, bool, ICallBackHandler*) override {
    return nullptr;
  }
  void RemoveUnit(IBattleUnitView*) override {}
  void SetAttacker(uint8_t, uint8_t) override {}
  void ClearAttacker() override {}
  void SetTargetCandidate(uint8_t, uint8_t) override {}
  void ClearTargetCandidate() override {}
  void SetTarget(uint8_t, uint8_t) override {}
  void ClearTarget(uint8_t, uint8_t) override {}
  void ClearTileIndicator(uint8_t) override {}
  void SetPhaseNumber(uint16_t) override {}
  void SetBattleObject(uint8_t, uint8_t, uint8_t, float) override {}
  void SetGainedUnit(uint16_t) override {}
  void SetBattleStatus(uint8_t) override {}
  void UpdateDashBoard() override {}
  void UpdateBattleCommand(bool) override {}
  void SetCommandSlotsEnabled(bool) override {}
  void SetEnableBattleCommand(bool) override {}
  void SetEnableSceneControl(bool) override {}
  void SetEnableAllControl(bool) override {}
  void SwitchControlLayer(uint8_t) override {}
  void StartBattle() override {}
  bool IsDeploying() const override { return false; }
  void onDeployComplete() override {}
  void SetPhaseRunState(uint8_t) override {}
  bool SetDelayAction(float) override { return false; }
  bool MoveUnitLayer(uint8_t, bool) override { return false; }
  bool PlayCutScene(uint16_t, bool) override { return false; }
  bool PlayBattleCommandCutScene(uint8_t, uint8_t, uint8_t) override { return false; }
  bool RunScreenDirecting(uint8_t) override { return false; }
  bool RunPrologueDirecting(uint8_t) override { return false; }
  void RunBattleCommandWarning(uint8_t, uint8_t) override {}
  void EndBattleCommandWarning() override {}
  void RS_BattleResult(bool) override {}
};

// Keeps the last request; the benchmark answers it.
class HeldSession : public IBattleSession {
 public:
  bool IsLock() const override { return false; }
  void UnLock() override {}
  void RequestWhenUnlocked(BattleRequest request) override { last = std::move(request); ++sent; }
  int64_t ServerNow() const override { return 0; }
  const Net::Guid& UserGuid() const override { return guid; }
  void DisconnectServer() override {}
  void ReconnectServer() override {}
  BattleRequest last;
  int sent = 0;
  Net::Guid guid;
};

struct VersusData {
  VersusData() : loaded(LoadScenarioTables(loader)) {
    std::map<unsigned long long, _sDBUnitInfo*> list;
    for (_sDBUnitInfo& unit : units) list[unit.UnitDBID] = &unit;
    user.SetUnitList(list);
    user.basic.Profile.Level = 37;
    user.gsSetting.UnitLevelCap = 80;
    user.baseCamp.CombatSupport.AccuracyBonus = 200;
    user.baseCamp.CombatSupport.DurabilityBonus = 2500;
    const int deck[] = {0, 1, 2, 5, 3, 4};
    for (uint8_t slot = 0; slot < 6; ++slot) info.Deck[slot] = units[std::size_t(deck[slot])].UnitDBID;
    const int enemySlots[] = {0, 1, 2, 3, -1, 4, 5};
    for (uint8_t slot = 0; slot < 7; ++slot) {
      if (enemySlots[slot] >= 0) info.EnemyUnits[slot] = enemy[std::size_t(enemySlots[slot])];
    }
    info.BattleKind = eBattleKind_Versus;
    info.ExpRate = 11000;
    info.RewardRate = 9000;
    info.EnemySupport.DurabilityBonus = 300;
    info.EnemyLevel = 44;
    info.EnemyCommands.Entries[0] = Slot(kStrike, {true, false, false});
    info.EnemyCommands.Entries[1] = Slot(kRepair);
    info.EnemyCommands.Entries[2] = Slot(kRally);
    info.EnemyCommands.Entries[3] = Slot(kExpose);
    info.DeckCostBudget = 400;
  }
  CDataFileLoader loader;
  bool loaded;
  std::vector<_sDBUnitInfo> units = PlayerUnits();
  std::vector<_sDBUnitInfo> enemy = EnemyUnits();
  CUserInfoMgr user;
  CSettingInfoMgr settings;
  _sBattleStartInfomation info;
};

VersusData& Data() {
  static VersusData data;
  return data;
}

// The versus battle through the battle manager, auto play answering every pick and the phase
// runs answered at once (the battle ends after phase 10 at the latest); items are nodes.
void BM_ManagerWholeVersusBattle(benchmark::State& state) {
  VersusData& data = Data();
  if (!data.loaded) {
    state.SkipWithError("scenario tables did not load");
    return;
  }
  NullStage stage;
  int64_t nodes = 0;
  uint32_t seed = 3;
  for (auto _ : state) {
    HeldSession session;
    CBattleMgr manager({&data.loader, &data.user, &data.settings, &session, &stage});
    data.info.Seed = seed;
    manager.InitBattle(data.info);
    manager.SetNodeObserver([&nodes](const _sBattleActionNode&) { ++nodes; });
    manager.RunActionParser();
    manager.SetAutoPlay(CBattleMgr::kAutoBattleSeries);
    manager.FirstContactNextPhase();
    while (session.last.kind == eBattleRequest::PhaseRun && session.sent != 0) {
      session.sent = 0;
      if (manager.GetCalculator()->IsBattleOver()) {
        manager.BattleEnd();
      } else {
        manager.RunNextPhase();
      }
    }
    benchmark::DoNotOptimize(manager.GetCommandLog().data());
  }
  state.SetItemsProcessed(nodes);
}
BENCHMARK(BM_ManagerWholeVersusBattle);

// The reference: the same battle on the calculator alone, as bench/battle_kinds plays it.
void BM_CalculatorOnlyVersusBattle(benchmark::State& state) {
  VersusData& data = Data();
  if (!data.loaded) {
    state.SkipWithError("scenario tables did not load");
    return;
  }
  int64_t nodes = 0;
  const battle_runner::BattleScript script = DeckBattleScript();
  for (auto _ : state) {
    auto battle = PvpBattle(data.loader, data.units, data.enemy, 3);
    const battle_runner::BattleDigest digest = battle_runner::PlayBattle(*battle, script);
    benchmark::DoNotOptimize(digest.crc);
    nodes += int64_t(digest.nodes);
  }
  state.SetItemsProcessed(nodes);
}
BENCHMARK(BM_CalculatorOnlyVersusBattle);

// The same versus battle through the scene with real units on the engine stand-in at speed 4,
// frames back to back (1/60 s each) to the result: time per battle and per frame; auto play
// answers the picks and the phase runs are answered between frames.
void BM_SceneWholeVersusBattleAtSpeed4(benchmark::State& state) {
  VersusData& data = Data();
  test_support::EngineSandbox sandbox;
  test_support::TempDir writable;
  engine::FileUtils::instance().setWritableRoot(writable.path());
  test_support::writeBattleUiArt(writable, {});
  test_support::writeBattleUnitUiArt(writable, {});
  test_support::writeEffectArt(writable, {});
  test_support::writeBattleSceneLayout(writable);
  for (uint16_t spec = kFirstSpec; spec < kFirstSpec + kSpecs; ++spec) {
    test_support::UnitArt art;
    art.specId = spec;
    test_support::writeUnitArt(writable, art);
  }
  data.settings.settings.playSpeed = 4.0f;
  CBattleMgr::SetBattleSpeed(4.0f);
  engine::Director& director = engine::Director::instance();
  int64_t frames = 0;
  for (auto _ : state) {
    HeldSession session;
    data.info.Seed = 3;
    engine::Scene* root = CBattleScene::scene(
        data.info, {&data.loader, &data.user, &data.settings, &session, nullptr});
    if (!root) {
      state.SkipWithError("the scene was not made");
      break;
    }
    auto* scene = static_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
    if (director.getRunningScene()) {
      director.replaceScene(root);
    } else {
      director.runWithScene(root);
    }
    director.step();
    while (scene->Manager().IsDeploymentPlaying()) {
      director.step();
      ++frames;
    }
    scene->RS_FirstContactOOB();
    scene->Manager().SetAutoPlay(CBattleMgr::kAutoBattleSeries);
    bool over = false;
    for (int frame = 0; frame < 60 * 600 && !over; ++frame) {
      director.step();
      ++frames;
      if (session.sent == 0) continue;
      session.sent = 0;
      switch (session.last.kind) {
        case eBattleRequest::PhaseRun:
          scene->RS_PhaseRun(scene->Manager().GetCalculator()->IsBattleOver());
          scene->ContinueBattle();
          break;
        case eBattleRequest::PhaseStartOOB:
          scene->RS_PhaseStartOOB();
          break;
        case eBattleRequest::BattleResult:
          over = true;
          break;
      }
    }
    director.replaceScene(engine::Scene::create());
    director.step();
  }
  state.counters["frames_per_battle"] =
      benchmark::Counter(double(frames) / double(std::max<int64_t>(1, state.iterations())));
  state.counters["us_per_frame"] = benchmark::Counter(
      double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  CBattleMgr::SetBattleSpeed(1.0f);
  delete singleton<CEffectGenerator>::s_Instance;
  singleton<CEffectGenerator>::s_Instance = nullptr;
  delete singleton<CResourceFileManager>::s_Instance;
  singleton<CResourceFileManager>::s_Instance = nullptr;
}
BENCHMARK(BM_SceneWholeVersusBattleAtSpeed4)->Unit(benchmark::kMillisecond);

// The reference of bench/engine_frame, in the same run: a frame of 2,000 nodes of which 500 run
// actions that never end.
void BM_FrameOf2000NodesWith500Actions(benchmark::State& state) {
  using namespace engine;
  test_support::EngineSandbox sandbox;
  Director& director = Director::instance();
  Scene* scene = Scene::create();
  const bench_support::FrameScene built = bench_support::BuildFrameOf2000Nodes(scene);
  director.runWithScene(scene);
  director.step();
  for (auto _ : state) director.step();
  state.counters["nodes"] = built.nodes;
}
BENCHMARK(BM_FrameOf2000NodesWith500Actions)->Unit(benchmark::kMicrosecond);

}  // namespace
