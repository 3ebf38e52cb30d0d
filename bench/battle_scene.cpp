#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FrameOf2000Nodes.h"
#include "battlescene/scene/BattleMgr.h"
#include "battlescene/scene/BattleScene.h"
#include "battlescene/scene/BattleStage.h"
#include "battlescene/view/EffectGenerator.h"
#include "data/Singleton.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/BattleCommandLayouts.h"
#include "devserver/BattleRunnerScenarios.h"
#include "devserver/TempDir.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "panels/battle/RegisterBattlePanels.h"
#include "platform/PanelRegistry.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "support/EngineSandbox.h"
#include "support/battle/StandInPanel.h"
#include "system/FileUtils.h"
#include "ui/ResourceFileManager.h"

namespace {

using namespace battle_scenarios;

// A stage on which nothing plays: every node completes at once, so the time is the manager's
// own (parsing, dispatching, the command log, the objective) over the calculator's.
class NullStage : public IBattleStage {
 public:
  IBattleUnitView* CreateUnit(uint8_t, uint8_t, const _sUnit_Spec_Data&, uint8_t, uint8_t, uint8_t,
                              bool, ICallBackHandler*) override {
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
  void RequestWhenUnlocked(BattleRequest request) override {
    last = std::move(request);
    ++sent;
  }
  size_t QueuedRequestCount() const override { return 0; }
  int64_t ServerNow() const override { return 0; }
  const Net::Guid& UserGuid() const override { return guid; }
  void DisconnectServer() override {}
  void ReconnectServer(bool) override {}
  BattleRequest last;
  int sent = 0;
  Net::Guid guid;
};

struct VersusData {
  VersusData() : loaded(LoadScenarioTables(loader)) {
    ListUnits(units);
    user.basic.Profile.Level = 37;
    user.gsSetting.UnitLevelCap = 80;
    user.baseCamp.CombatSupport.AccuracyBonus = 200;
    user.baseCamp.CombatSupport.DurabilityBonus = 2500;
    const int deck[] = {0, 1, 2, 5, 3, 4};
    for (uint8_t slot = 0; slot < 6; ++slot)
      info.Deck[slot] = units[std::size_t(deck[slot])].UnitDBID;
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
  // The player state's unit list: these units.
  void ListUnits(std::vector<_sDBUnitInfo>& listed) {
    std::map<unsigned long long, _sDBUnitInfo*> list;
    for (_sDBUnitInfo& unit : listed) list[unit.UnitDBID] = &unit;
    user.SetUnitList(list);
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

// The battle art, the unit art of every spec and the scene layout, written for the scene.
void WriteSceneArt(const test_support::TempDir& writable) {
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
}

void ReleaseSceneSingletons() {
  CBattleMgr::SetBattleSpeed(1.0f);
  singleton<CEffectGenerator>::DestroyInstance();
  singleton<CResourceFileManager>::DestroyInstance();
}

// The server's answer to a phase run or a phase start, as the game server gives it.
void AnswerRequest(CBattleScene& scene, eBattleRequest kind) {
  if (kind == eBattleRequest::PhaseRun) {
    scene.RS_PhaseRun(scene.Manager().GetCalculator()->IsBattleOver());
    scene.ContinueBattle();
  } else if (kind == eBattleRequest::PhaseStartOOB) {
    scene.RS_PhaseStartOOB();
  }
}

// A battle scene running as the engine's scene, its deployment played (frames counted when
// asked) and accepted, under an auto-battle series' auto play.
CBattleScene* StartAutoPlayedScene(const _sBattleStartInfomation& info, VersusData& data,
                                   IBattleSession& session, int64_t* frames = nullptr) {
  engine::Director& director = engine::Director::instance();
  engine::Scene* root =
      CBattleScene::scene(info, {&data.loader, &data.user, &data.settings, &session, nullptr});
  if (!root) return nullptr;
  auto* scene = static_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
  if (director.getRunningScene()) {
    director.replaceScene(root);
  } else {
    director.runWithScene(root);
  }
  director.step();
  while (scene->Manager().IsDeploymentPlaying()) {
    director.step();
    if (frames) ++*frames;
  }
  scene->RS_FirstContactOOB();
  scene->Manager().SetAutoPlay(CBattleMgr::kAutoBattleSeries);
  return scene;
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

// Which panels the battle scene gets from the registry.
enum class ePanels { None, StandIns, Real };

// The same versus battle through the scene with real units on the engine stand-in at speed 4,
// frames back to back (1/60 s each) to the result: time and allocations per battle and time per
// frame; auto play answers the picks and the phase runs are answered between frames.
void WholeVersusBattleAtSpeed4(benchmark::State& state, ePanels panels) {
  VersusData& data = Data();
  test_support::EngineSandbox sandbox;
  test_support::TempDir writable;
  WriteSceneArt(writable);
  std::vector<std::string> journal;
  if (panels == ePanels::StandIns) battle_scene_test::RegisterStandInPanels(journal);
  if (panels == ePanels::Real) {
    test_support::writeBattlePanelLayouts(writable);
    RegisterBattlePanels();
  }
  data.settings.settings.playSpeed = 4.0f;
  CBattleMgr::SetBattleSpeed(4.0f);
  engine::Director& director = engine::Director::instance();
  int64_t frames = 0;
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    HeldSession session;
    data.info.Seed = 3;
    CBattleScene* scene = StartAutoPlayedScene(data.info, data, session, &frames);
    if (!scene) {
      state.SkipWithError("the scene was not made");
      break;
    }
    bool over = false;
    for (int frame = 0; frame < 60 * 600 && !over; ++frame) {
      director.step();
      ++frames;
      if (session.sent == 0) continue;
      session.sent = 0;
      over = session.last.kind == eBattleRequest::BattleResult;
      if (!over) AnswerRequest(*scene, session.last.kind);
    }
    director.replaceScene(engine::Scene::create());
    director.step();
    journal.clear();
    allocations += test_support::AllocationCount() - before;
  }
  const double battles = double(std::max<int64_t>(1, state.iterations()));
  state.counters["frames_per_battle"] = benchmark::Counter(double(frames) / battles);
  state.counters["allocs_per_battle"] = benchmark::Counter(double(allocations) / battles);
  state.counters["us_per_frame"] =
      benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  CPanelRegistry::Instance().Clear();
  ReleaseSceneSingletons();
}

void BM_SceneWholeVersusBattleAtSpeed4(benchmark::State& state) {
  WholeVersusBattleAtSpeed4(state, ePanels::None);
}
BENCHMARK(BM_SceneWholeVersusBattleAtSpeed4)->Unit(benchmark::kMillisecond);

// With the stand-in panels of the scene's tests, the reference of the next.
void BM_SceneWholeVersusBattleWithStandInPanels(benchmark::State& state) {
  WholeVersusBattleAtSpeed4(state, ePanels::StandIns);
}
BENCHMARK(BM_SceneWholeVersusBattleWithStandInPanels)->Unit(benchmark::kMillisecond);

// With the real battle panels from their layouts.
void BM_SceneWholeVersusBattleWithRealPanels(benchmark::State& state) {
  WholeVersusBattleAtSpeed4(state, ePanels::Real);
}
BENCHMARK(BM_SceneWholeVersusBattleWithRealPanels)->Unit(benchmark::kMillisecond);

// One frame of a nine-against-nine versus battle at speed 4 under auto play, every unit's
// animations, effects and damage pop-ups running: time and allocations per frame. A battle that
// reaches its result is replaced by a fresh one outside the timing.
void BM_FrameOfNineVersusNineBattle(benchmark::State& state) {
  VersusData& data = Data();
  test_support::EngineSandbox sandbox;
  test_support::TempDir writable;
  WriteSceneArt(writable);
  std::vector<_sDBUnitInfo> units = data.units;
  units.push_back(units[0]);
  units.back().UnitDBID = 1009;
  data.ListUnits(units);
  _sBattleStartInfomation info = data.info;
  info.Seed = 3;
  for (uint8_t slot = 0; slot < 9; ++slot) {
    info.Deck[slot] = units[slot].UnitDBID;
    info.EnemyUnits[slot] = data.enemy[slot % data.enemy.size()];
    info.EnemyUnits[slot].UnitDBID = 5001 + slot;
  }
  data.settings.settings.playSpeed = 4.0f;
  CBattleMgr::SetBattleSpeed(4.0f);
  engine::Director& director = engine::Director::instance();
  HeldSession session;
  CBattleScene* scene = nullptr;
  int64_t allocations = 0;
  int64_t battles = 0;
  int unitsOnGrid = 0;  // when the first battle starts
  for (auto _ : state) {
    if (!scene || (session.sent != 0 && session.last.kind == eBattleRequest::BattleResult)) {
      state.PauseTiming();
      session.sent = 0;
      scene = StartAutoPlayedScene(info, data, session);
      ++battles;
      for (uint8_t side = 0; scene && battles == 1 && side < 2; ++side) {
        for (uint8_t slot = 0; slot < 9; ++slot)
          unitsOnGrid += scene->Manager().GetUnit(side, slot) != nullptr;
      }
      state.ResumeTiming();
      if (!scene) {
        state.SkipWithError("the scene was not made");
        break;
      }
    }
    const int64_t before = test_support::AllocationCount();
    director.step();
    allocations += test_support::AllocationCount() - before;
    if (session.sent != 0 && session.last.kind != eBattleRequest::BattleResult) {
      session.sent = 0;
      AnswerRequest(*scene, session.last.kind);
    }
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(allocations) / double(std::max<int64_t>(1, state.iterations())));
  state.counters["battles"] = double(battles);
  state.counters["units"] = unitsOnGrid;
  director.replaceScene(engine::Scene::create());
  director.step();
  data.ListUnits(data.units);
  ReleaseSceneSingletons();
}
BENCHMARK(BM_FrameOfNineVersusNineBattle)->Unit(benchmark::kMicrosecond);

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
  const int64_t before = test_support::AllocationCount();
  for (auto _ : state) director.step();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(test_support::AllocationCount() - before) /
                         double(std::max<int64_t>(1, state.iterations())));
  state.counters["nodes"] = built.nodes;
}
BENCHMARK(BM_FrameOf2000NodesWith500Actions)->Unit(benchmark::kMicrosecond);

}  // namespace
