#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "PanelBench.h"
#include "battle/RandomGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/ClanPanelLayouts.h"
#include "devserver/ClanShopAssortment.h"
#include "devserver/GameDataSet.h"
#include "devserver/TempDir.h"
#include "panels/clan/PanelClanShop.h"
#include "panels/clan/PanelClanUserList.h"
#include "platform/SoundManager.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "ui/rows/ClanShopGoods.h"
#include "ui/rows/ClanUserMenuItem.h"

namespace {

constexpr unsigned kMembers = 30;  // a full clan
constexpr uint32_t kSeed = 77;
constexpr uint8_t kShopLevel = 10;  // every slot open

Net::Guid MemberId(unsigned n) {
  Net::Guid id;
  id.Data()[15] = static_cast<uint8_t>(n);
  return id;
}

// The sample clan tables with the shop at level 10 (all 16 slots open), the player a member of
// a clan of 30 (the first its own record, seed 77), the shop's and the member list's layouts and
// a running scene.
struct World : panel_bench::World<> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::writeGameDataSet(dir, {}, devserver::ClanShopSampleTables());
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writeClanShopLayout(dir);
    test_support::writeClanUserListLayout(dir);
    singleton<CServerClock>::InstancePtr()->SetUserGuid(MemberId(1));
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    user.clanJoinStatus = 1;
    user.clanMain.BuildingLevels[0] = kShopLevel;
    CUserInfoMgr::MemberMap members;
    for (unsigned n = 1; n <= kMembers; ++n) {
      _sClanMemberInfo& member = members[MemberId(n)];
      std::snprintf(member.Name, sizeof member.Name, "Member %u", n);
      member.Grade = static_cast<uint8_t>(n == 1 ? 0 : 1 + n % 5);
      member.Level = static_cast<uint8_t>(n);
      member.JoinStatus = 1;
      member.MainUnitSpecID = static_cast<uint16_t>(1 + n % 12);
      member.ShopSeed = kSeed;
      member.ClanPoints = 1000;
    }
    user.SetMyClanMemberInfo(members);
    Enter();
  }
};

template <class Open>
void PerPanel(benchmark::State& state, int count, Open open) {
  World world;
  panel_bench::PerPanel(state, world.layer, count, open);
}

// The shop with its 16 open slots, each drawing its goods from the seed.
void BM_OpenClanShop16Slots(benchmark::State& state) {
  PerPanel(state, 1, [](CSceneBase* layer) { return CPanelClanShop::create(layer); });
}
BENCHMARK(BM_OpenClanShop16Slots)->Unit(benchmark::kMillisecond);

// The reference: the shop's layout built into a panel with nothing of its own.
void BM_BareClanShopLayout(benchmark::State& state) {
  PerPanel(state, 1, [](CSceneBase* layer) { return panel_bench::BareLayout(layer, CPanelClanShop::kLayout); });
}
BENCHMARK(BM_BareClanShopLayout)->Unit(benchmark::kMillisecond);

// The draws alone: the 16 slots' goods for the seed (8 unit slots, then 8 resource slots).
void BM_DrawClanShopGoods16Slots(benchmark::State& state) {
  World world;
  const CDataDeposit& data = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit();
  const std::array<uint8_t, 6> levels = {kShopLevel, 0, 0, 0, 0, 0};
  CRandomGenerator random;
  size_t shown = 0;
  for (auto _ : state) {
    random.SetRandSeed(kSeed);
    for (int slot = 0; slot < 16; ++slot) {
      const ClanShopGoods goods =
          DrawClanShopGoods(slot < 8 ? eClanShopGoods_Unit : eClanShopGoods_Item, data, levels, random);
      shown += goods.shown;
      benchmark::DoNotOptimize(goods);
    }
  }
  state.SetItemsProcessed(state.iterations() * 16);
  state.counters["shown/run"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawClanShopGoods16Slots);

// The member list of a full clan: 30 rows, sorted by grade and level.
void BM_OpenClanMemberList30(benchmark::State& state) {
  PerPanel(state, 1, [](CSceneBase* layer) { return CPanelClanUserList::create(layer, CPanelClanUserList::eMembers); });
}
BENCHMARK(BM_OpenClanMemberList30)->Unit(benchmark::kMillisecond);

// The reference: the 30 rows alone, made and dropped; time and allocations per row.
void BM_Bare30ClanMemberRows(benchmark::State& state) {
  World world;
  const CUserInfoMgr::MemberMap members = singleton<CUserInfoMgr>::InstancePtr()->GetMyClanMembers();
  // One list open first: the rows' sheets loaded as the list loads them.
  CPanelClanUserList* list = CPanelClanUserList::create(world.layer, CPanelClanUserList::eMembers);
  if (list == nullptr) return state.SkipWithError("the list could not be made");
  world.layer->addChild(list);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    for (const auto& [id, member] : members) {
      CClanUserMenuItem* row = CClanUserMenuItem::create(id, member, nullptr, nullptr);
      if (row == nullptr) return state.SkipWithError("a row could not be made");
      world.layer->addChild(row);
      row->removeFromParent();
    }
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * members.size()));
  state.counters["allocs/row"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * members.size());
}
BENCHMARK(BM_Bare30ClanMemberRows)->Unit(benchmark::kMillisecond);

}  // namespace
