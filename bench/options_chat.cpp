#include <benchmark/benchmark.h>

#include <string>

#include "PanelBench.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/OptionPanelLayouts.h"
#include "devserver/TempDir.h"
#include "panels/options/PanelChat.h"
#include "platform/ChatHelper.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "ui/SceneBase.h"

namespace {

// The data set, the chat's layout and a running scene.
struct World {
  World() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::writeGameDataSet(dir);
    singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles();
    test_support::writeChatLayout(dir);
    layer = panel_bench::RunLayer();
  }
  ~World() {
    panel_bench::StopLayer();
    singleton<CChatHelper>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }
  test_support::TempDir dir;
  panel_bench::Layer* layer = nullptr;
};

void Queue(int count) {
  CChatHelper& chat = *singleton<CChatHelper>::InstancePtr();
  for (int i = 0; i < count; ++i) chat.ReceiveGroupMessage({1 + i % 2, "12:00", "Bob", "Message " + std::to_string(i)});
}

// Runs `open` 20 times per iteration: time and allocations per panel.
template <class Open>
void PerPanel(benchmark::State& state, Open open) {
  World world;
  panel_bench::PerPanel(state, world.layer, 20, open);
}

// The chat opened and filled with the 64 rows it keeps, in its first frame.
void BM_OpenChatWith64Rows(benchmark::State& state) {
  PerPanel(state, [](CSceneBase* layer) -> engine::Node* {
    CPanelChat* chat = CPanelChat::create(layer);
    if (chat == nullptr) return nullptr;
    layer->addChild(chat);
    chat->OnOpen(nullptr);
    Queue(CPanelChat::kMaxRows);
    chat->update(0);
    return chat->Rows().size() == CPanelChat::kMaxRows ? chat : nullptr;
  });
}
BENCHMARK(BM_OpenChatWith64Rows)->Unit(benchmark::kMicrosecond);

void BM_BareChatLayout(benchmark::State& state) {
  PerPanel(state,
           [](CSceneBase* layer) { return panel_bench::BareLayout(layer, CPanelChat::kLayout); });
}
BENCHMARK(BM_BareChatLayout)->Unit(benchmark::kMicrosecond);

// 1,000 messages into a full list, one frame each: every message adds a row and drops the
// oldest. Time and allocations per message.
void BM_ThousandMessagesIntoTheList(benchmark::State& state) {
  World world;
  CPanelChat* chat = CPanelChat::create(world.layer);
  if (chat == nullptr) {
    state.SkipWithError("the chat could not be made");
    return;
  }
  world.layer->addChild(chat);
  Queue(CPanelChat::kMaxRows);
  chat->update(0);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    for (int i = 0; i < 1000; ++i) {
      Queue(1);
      chat->update(0);
    }
    allocations += test_support::AllocationCount() - before;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["allocs/message"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandMessagesIntoTheList)->Unit(benchmark::kMillisecond);

}  // namespace
