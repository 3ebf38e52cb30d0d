// The alliance war panel opened with its two clans of 30 members (rows built and ordered) beside
// building its bare layout, in one run; and the clan's war record of 500 events laid out, per
// row, beside as many bare rows.
#include <benchmark/benchmark.h>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/AllianceWarLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/LayerColor.h"
#include "engine/ScrollView.h"
#include "net/Guid.h"
#include "panels/clan/BattleRecordNode.h"
#include "panels/clan/PanelAllianceTotalWar.h"
#include "panels/clan/PanelAllianceTotalWarInfo.h"
#include "panels/kit/TagPath.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "system/FileUtils.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kMembers = 30;
constexpr int kRecords = 500;
constexpr int64_t kNow = 1'800'000'000;

Net::Guid MemberId(uint32_t n) {
  Net::PNGUID id{};
  id.Data1 = n;
  return Net::Guid(id);
}

// The data set, the layouts, the two clans at war and a running scene.
struct World : panel_bench::World<> {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::writeGameDataSet(dir);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writePopupLayouts(dir);
    test_support::writeAllianceWarLayouts(dir);
    singleton<CServerClock>::InstancePtr()->SetDeviceClock([] { return kNow; });
    CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
    user.atwWarEndTime = kNow + 7200;
    user.atwSeasonActive = true;
    CUserInfoMgr::MemberMap own, enemy;
    for (uint32_t n = 0; n < kMembers; ++n) {
      _sClanMemberInfo member;
      member.JoinStatus = 1;
      member.Grade = uint8_t(n % 4);
      member.Level = uint8_t(1 + n % 50);
      member.Contribution = n * 37 % 1000;
      own.emplace(MemberId(n + 1), member);
      enemy.emplace(MemberId(n + 101), member);
    }
    user.SetMyClanMemberInfo(own);
    user.SetEnemyClanMemberInfo(enemy);
    for (uint16_t n = 0; n < kRecords; ++n) {
      _sATW_BattleLog_Node& record = records[uint16_t(kRecords - n)];
      record.Kind = uint8_t(n % 6);
      record.Count = uint8_t(n % 3);
      record.Time = kNow - n * 60;
    }
    Enter();
  }
  protocol::OrderedMap<unsigned short, _sATW_BattleLog_Node> records;
};

// Made, its entry's art step answered (the view shown), as the scene's replies would.
void BM_OpenWarPanel60Members(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) -> engine::Node* {
    CPanelAllianceTotalWar* war = CPanelAllianceTotalWar::create(layer);
    if (war == nullptr) return nullptr;
    war->SetClanView(false);
    return war;
  });
}
BENCHMARK(BM_OpenWarPanel60Members)->Unit(benchmark::kMillisecond);

void BM_BareWarLayout(benchmark::State& state) {
  World world;
  panel_bench::PerPanel(state, world.layer, 1, [](CSceneBase* layer) {
    return panel_bench::BareLayout(layer, CPanelAllianceTotalWar::kLayout);
  });
}
BENCHMARK(BM_BareWarLayout)->Unit(benchmark::kMillisecond);

void BM_BattleRecord500(benchmark::State& state) {
  World world;
  CPanelAllianceTotalWarInfo* info = CPanelAllianceTotalWarInfo::create(world.layer);
  if (info == nullptr) {
    state.SkipWithError("the war information could not be made");
    return;
  }
  world.layer->addChild(info);
  for (auto _ : state) info->SetBattleRecord(world.records);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BattleRecord500)->Unit(benchmark::kMillisecond);

// The reference rows: transparent layers of the record row's size, added and placed alike.
void BM_BareRows500(benchmark::State& state) {
  World world;
  engine::Node* list = engine::Node::create();
  list->setContentSize({900, 300});
  world.layer->addChild(list);
  for (auto _ : state) {
    list->removeAllChildren();
    for (int i = 0; i < kRecords; ++i) {
      engine::LayerColor* row = engine::LayerColor::create();
      row->initWithColor({0, 0, 0, 0}, 900, CBattleRecordNode::kRowHeight);
      row->setPosition({0, float(kRecords - i) * CBattleRecordNode::kRowHeight});
      list->addChild(row);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BareRows500)->Unit(benchmark::kMillisecond);

}  // namespace
