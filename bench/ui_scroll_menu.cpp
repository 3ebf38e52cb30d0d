#include <benchmark/benchmark.h>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "support/CountingAllocator.h"
#include "DragMoves.h"
#include "ui/ScrollMenu.h"

// The scroll menu beside the engine's plain menu with the same items: filling it (the scroll
// menu lays every item out again on each insert; the plain menu is aligned once at the end) and
// one drag move over 100 items. Time and allocations per operation.
namespace {

using engine::Size;
using engine::Vec2;

constexpr Size kViewSize(400, 600);
constexpr Size kItemSize(380, 50);

engine::MenuItem* item(int tag) {
  engine::MenuItem* it = engine::MenuItem::create();
  it->setContentSize(kItemSize);
  it->setTag(tag);
  return it;
}

engine::RefPtr<engine::Menu> filledScrollMenu(int items) {
  engine::RefPtr<CCScrollMenu> menu = CCScrollMenu::create();
  menu->setViewSize(kViewSize);
  menu->setPosition(0, 0);
  menu->setAlign(eItemAllign_Vertical, 1, 0, 5);
  for (int i = 0; i < items; ++i) menu->addChild(item(i), 0, i);
  return engine::RefPtr<engine::Menu>(menu.get());
}

engine::RefPtr<engine::Menu> filledPlainMenu(int items) {
  engine::RefPtr<engine::Menu> menu = engine::Menu::create();
  menu->setPosition(0, 0);
  for (int i = 0; i < items; ++i) menu->addChild(item(i), 0, i);
  menu->alignItemsVerticallyWithPadding(5);
  return menu;
}

template <engine::RefPtr<engine::Menu> (*Fill)(int)>
void BM_Fill(benchmark::State& state) {
  engine::Director::instance().reset();
  const int items = static_cast<int>(state.range(0));
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    engine::RefPtr<engine::Menu> menu = Fill(items);
    allocations += test_support::AllocationCount() - before;
    benchmark::DoNotOptimize(menu.get());
    state.PauseTiming();
    menu = nullptr;
    engine::AutoreleasePool::instance().drain();
    state.ResumeTiming();
  }
  state.counters["allocs/fill"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  engine::Director::instance().reset();
}
BENCHMARK(BM_Fill<filledScrollMenu>)->Name("BM_FillScrollMenu")->Arg(10)->Arg(100)->Arg(400);
BENCHMARK(BM_Fill<filledPlainMenu>)->Name("BM_FillPlainMenu")->Arg(10)->Arg(100)->Arg(400);

// A finger held on the menu moves 100 points up and down; the scroll menu scrolls its 100 rows
// (and culls them), the plain menu looks for the item under the finger.
template <engine::RefPtr<engine::Menu> (*Fill)(int)>
void BM_DragOver100(benchmark::State& state) {
  engine::Director& director = engine::Director::instance();
  director.reset();
  engine::Scene* scene = engine::Scene::create();
  director.runWithScene(scene);
  director.step();
  engine::RefPtr<engine::Menu> menu = Fill(100);
  if (auto* scroll = dynamic_cast<CCScrollMenu*>(menu.get())) scroll->setScrollOffset(0);
  scene->addChild(menu.get());
  MeasureDragMoves(state, director.touchDispatcher());
  menu = nullptr;
  director.reset();
}
BENCHMARK(BM_DragOver100<filledScrollMenu>)->Name("BM_DragScrollMenuOver100");
BENCHMARK(BM_DragOver100<filledPlainMenu>)->Name("BM_DragPlainMenuOver100");

}  // namespace
