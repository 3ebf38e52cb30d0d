/*
 * Times how the order of battle panel refreshes its unit lists and counts the allocations made,
 * beside a bare sort of the same cards. ListBench prepares everything in its constructor: layouts
 * and art go into a temporary directory, tables into the data singleton, units and friends into
 * its own user object. Open then steps the director until the panel stands over a running battle,
 * and RunRefresh times repeated updates of that one panel. The sort case takes its cards from the
 * same user data without calling Open. Because the director, the panel registry and several
 * managers are process-wide, the destructor has to undo them before another benchmark builds its
 * own ListBench.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battlescene/scene/BattleScene.h"
#include "battlescene/view/EffectGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/BattlePanelLayouts.h"
#include "devserver/BattleRunnerScenarios.h"
#include "devserver/OrderOfBattleLayout.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TableFileWriter.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "panels/battle/PanelOrderOfBattle.h"
#include "panels/battle/RegisterBattlePanels.h"
#include "platform/PanelRegistry.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "ui/ResourceFileManager.h"

namespace {

using namespace battle_scenarios;

constexpr int kOwnUnits = 510;
constexpr int kFriends = 40;

// Answers nothing: the lists are loaded already.
class QuietSession : public IBattleSession {
 public:
  bool IsLock() const override { return false; }
  void UnLock() override {}
  // A queued request is dropped, so nothing the panel asks for through here is ever sent or
  // answered.
  void RequestWhenUnlocked(BattleRequest) override {}
  size_t QueuedRequestCount() const override { return 0; }
  // The clock stands still, so the friend and recommended lists, stamped with this same value in
  // ListBench, never grow older during a run.
  int64_t ServerNow() const override { return 1'000'000; }
  const Net::Guid& UserGuid() const override { return guid; }
  void DisconnectServer() override {}
  void ReconnectServer(bool) override {}
  Net::Guid guid;
};

// A versus battle whose player owns 510 units (510 unit slots) and has 40 friends lending
// theirs, with the order of battle open over it.
struct ListBench {
  ListBench() {
    engine::FileUtils::instance().setWritableRoot(writable.path());
    test_support::writeBattleUiArt(writable, {});
    test_support::writeBattleUnitUiArt(writable, {});
    test_support::writeEffectArt(writable, {});
    test_support::writeBattleSceneLayout(writable);
    test_support::writeSceneControlLayout(writable);
    test_support::writeDashboardLayout(writable);
    test_support::writeMessagePopupLayout(writable);
    test_support::writeOrderOfBattleLayout(writable);
    test_support::writeOrderOfBattleArt(writable);
    CDataFileLoader& loader = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
    loaded = LoadScenarioTables(loader);
    test_support::RecordBytes barracks = test_support::tableRecord(9);
    barracks.u8(616, 250);
    const std::string slots = test_support::recordTable(9, {barracks}).bytes();
    // A zero return counts as success here. The && skips this load when the scenario tables have
    // already failed, and loaded then makes RunRefresh skip with an error.
    loaded = loaded && loader.GetDataDeposit().DataLoadFromBuffer(
                           reinterpret_cast<const unsigned char*>(slots.data()),
                           unsigned(slots.size())) == 0;
    user.baseCamp.Buildings[1].Level = 1;
    user.vip.UnitSlotPurchases = 52;  // 250 + 5 × 52 = 510
    std::vector<_sDBUnitInfo> owned;
    // The eight sample units repeat under unique ids 100000 to 100509. Levels cycle from 1 to 60,
    // so n = 59 gives 60 and n = 60 gives 1 again; many cards therefore tie on level.
    for (int n = 0; n < kOwnUnits; ++n) {
      _sDBUnitInfo unit = PlayerUnits()[std::size_t(n % 8)];
      unit.UnitDBID = uint64_t(100000 + n);
      unit.Level = uint8_t(1 + n % 60);
      owned.push_back(unit);
    }
    std::map<unsigned long long, _sDBUnitInfo*> list;
    // The map points into the vector, so it is filled only once the vector is complete; a later
    // push_back could move the units and leave the pointers dangling.
    for (_sDBUnitInfo& unit : owned) list[unit.UnitDBID] = &unit;
    user.SetUnitList(list);
    CUserInfoMgr::FriendMap friends;
    for (int n = 0; n < kFriends; ++n) {
      // This local hides the member info, which is the battle's start information and is filled in
      // after the loop.
      _sFriendInfo info;
      info.User.MainUnit = PlayerUnits()[std::size_t(n % 8)];
      info.User.MainUnit.UnitDBID = uint64_t(900000 + n);
      friends[Net::Guid::RandomGuid()] = info;
    }
    user.SetFriendInfo(friends, session.ServerNow());
    user.SetRecommandUserInfo({}, session.ServerNow());
    user.detail.SP = 200;
    info.BattleKind = eBattleKind_Versus;
    info.Seed = 3;
    info.SubKind = _sBattleStartInfomation::kDeckSubKind;
    // Both deck entries name owned units, the first two ids made above.
    info.Deck = {{0, 100000}, {1, 100001}};
    for (uint8_t slot = 0; slot < 6; ++slot) info.EnemyUnits[slot] = EnemyUnits()[slot];
    RegisterBattlePanels();
  }
  ~ListBench() {
    // The battle scene holds pointers to this object's user, settings and session, so an empty
    // scene takes its place and a frame is run before the singletons and then the members go away.
    engine::Director::instance().replaceScene(engine::Scene::create());
    engine::Director::instance().step();
    CPanelRegistry::Instance().Clear();
    singleton<CEffectGenerator>::DestroyInstance();
    singleton<CResourceFileManager>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }
  CPanelOrderOfBattle* Open() {
    engine::Director& director = engine::Director::instance();
    engine::Scene* root = CBattleScene::scene(
        info, {&singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(), &user, &settings,
               &session, nullptr});
    if (!root) return nullptr;
    director.runWithScene(root);
    director.step();
    auto* scene = static_cast<CBattleScene*>(root->getChildByTag(kBattleSceneTag));
    while (scene->Manager().IsDeploymentPlaying()) director.step();
    scene->OpenBattleOrder();
    director.step();
    // Gives null when the child found is not the expected panel, which the caller treats like a
    // scene that was not made.
    return dynamic_cast<CPanelOrderOfBattle*>(scene->getChildByTag(kOrderOfBattleTag));
  }

  // Declared first, so it is built before the other members and destroyed after them.
  test_support::EngineSandbox sandbox;
  test_support::TempDir writable;
  bool loaded = false;
  CUserInfoMgr user;
  CSettingInfoMgr settings;
  QuietSession session;
  _sBattleStartInfomation info;
};

// One refresh of the shown list (purge, sort, rows, counters, national bonus): time and
// allocations per refresh.
void RunRefresh(benchmark::State& state, uint8_t listType) {
  ListBench bench;
  CPanelOrderOfBattle* order = bench.loaded ? bench.Open() : nullptr;
  if (!order) {
    state.SkipWithError("the order of battle was not made");
    return;
  }
  // The list is chosen and its cards counted before the loop, so neither the switch nor the
  // opening of the battle is part of the measurement.
  order->SelectUnitList(listType);
  const std::size_t cards =
      listType == CPanelOrderOfBattle::eList_Own ? order->OwnCards().size() : order->SupportCards().size();
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    order->UpdateUnitList();
    allocations += test_support::AllocationCount() - before;
  }
  state.counters["cards"] = double(cards);
  state.counters["allocs_per_refresh"] = double(allocations) / double(state.iterations());
  // Items are cards, so the reported rate is cards per second and can be compared between lists of
  // different length.
  state.SetItemsProcessed(state.iterations() * int64_t(cards));
}

void BM_OwnListRefresh510(benchmark::State& state) { RunRefresh(state, CPanelOrderOfBattle::eList_Own); }
BENCHMARK(BM_OwnListRefresh510)->Unit(benchmark::kMicrosecond);

void BM_SupportListRefresh40(benchmark::State& state) {
  RunRefresh(state, CPanelOrderOfBattle::eList_Support);
}
BENCHMARK(BM_SupportListRefresh40)->Unit(benchmark::kMicrosecond);

// The reference: the same 510 cards ordered by the list's sort alone, with no rows, counters or
// bonus.
void BM_SortOnly510(benchmark::State& state) {
  ListBench bench;
  std::vector<std::unique_ptr<CUnitCard>> owned;
  UnitCardList cards;
  // Card indices start at 1, and an index without a card is skipped. Each card is made anew from
  // the unit's record; owned keeps it alive while cards holds the bare pointer that gets sorted.
  for (unsigned short n = 1; n <= kOwnUnits; ++n) {
    if (const CUnitCard* card = bench.user.GetUnitCardByIndex(n)) {
      owned.push_back(CUnitCard::create(card->GetDBInfo()));
      cards.push_back(owned.back().get());
    }
  }
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    // The order asked for is the same each time, so after the first iteration the list comes in
    // already sorted.
    SortByOption(cards, eSort_Level, eFilter_AttackPower);
    allocations += test_support::AllocationCount() - before;
    benchmark::DoNotOptimize(cards.data());
  }
  state.counters["cards"] = double(cards.size());
  state.counters["allocs_per_refresh"] = double(allocations) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * int64_t(cards.size()));
}
BENCHMARK(BM_SortOnly510)->Unit(benchmark::kMicrosecond);

}  // namespace
