/*
 * Compares the cost of the game's list rows with that of plain sprite items, both when a scroll
 * menu is filled and when it is dragged. The three add functions share one signature and are
 * passed as template arguments, so BM_Fill100 and BM_DragOver100 take the same steps for every
 * kind of row. Both call world() first, which builds the sheet files and cards once for the
 * process and points the engine's writable root at them. Unit rows are given raw pointers to those
 * cards, so the cards have to outlive the menus.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Singleton.h"
#include "devserver/EngineFiles.h"
#include "devserver/TempDir.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/MenuItemSprite.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "state/UnitCard.h"
#include "support/CountingAllocator.h"
#include "DragMoves.h"
#include "system/FileUtils.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/UnitCardView.h"
#include "ui/rows/PostBoxMenuItem.h"
#include "ui/rows/RowParts.h"
#include "ui/rows/UnitMenuItem.h"

// Filling a scroll menu with 100 list rows (unit rows bound to cards, post rows) beside 100
// plain sprite menu items in the same kind of menu, and one drag move over the filled list.
// Time and allocations per row.
namespace {

using engine::Vec2;

// The sheets the rows load, in a writable folder of their own, and 100 unit cards.
struct RowWorld {
  RowWorld() {
    std::vector<test_support::SheetFrameEntry> frames;
    for (const char* name :
         {"image_common_unit_largeslot_menuitem_n.png", "image_common_unit_largeslot_menuitem_s.png",
          "image_common_unit_largeslot_menuitem_d.png", "image_common_unit_largeslot_menuitem_m.png",
          "image_common_unit_largeslot_noselect.png", "image_common_unit_largeslot_warning.png",
          "image_basecamp_ui_main_panel_postbox_list_bg.png",
          "image_basecamp_ui_main_panel_btn_postbox_take_n.png",
          "image_basecamp_ui_main_panel_btn_postbox_take_s.png",
          "image_basecamp_ui_main_panel_btn_postbox_take_d.png"}) {
      // The frames may all cover the same 600x100 area, because the benchmarks depend on their
      // names and sizes and not on distinct pictures.
      frames.push_back({name, engine::Rect(0, 0, 600, 100), false, {}, {600, 100}});
    }
    const std::string sheet = test_support::spriteSheetPlist("rows.png", {1024, 1024}, frames);
    for (const char* path :
         {"ui/image/common/unit/largeslot.plist", "ui/image/basecamp/ui/main/panel.plist"}) {
      folder.write(path, sheet);
    }
    // Both plists name rows.png, so each folder gets its own file of that name, in the 1024x1024
    // size the plists give.
    folder.write("ui/image/common/unit/rows.png", test_support::pngHeaderBytes(1024, 1024));
    folder.write("ui/image/basecamp/ui/main/rows.png", test_support::pngHeaderBytes(1024, 1024));
    // These sheets have no frames. icon.plist and animation.plist share a folder, so three plists
    // need only two images.
    const std::string empty = test_support::spriteSheetPlist("rows.png", {1024, 1024}, {});
    for (const char* path : {"ui/image/common/icon/icon.plist", "ui/image/common/icon/animation.plist",
                             "ui/image/common/gauge/gauge.plist"}) {
      folder.write(path, empty);
    }
    folder.write("ui/image/common/icon/rows.png", test_support::pngHeaderBytes(1024, 1024));
    folder.write("ui/image/common/gauge/rows.png", test_support::pngHeaderBytes(1024, 1024));
    engine::FileUtils::instance().setWritableRoot(folder.path());
    // Ids start at 1, so cards[i] holds UnitDBID i + 1: cards[0] has 1 and cards[99] has 100.
    for (uint64_t id = 1; id <= 100; ++id) {
      _sDBUnitInfo unit;
      unit.UnitDBID = id;
      cards.push_back(CUnitCard::create(unit));
    }
  }
  test_support::TempDir folder;
  std::vector<std::unique_ptr<CUnitCard>> cards;
};

// The static is built on the first call and kept until the process exits, so later benchmarks
// reuse the same files and cards.
RowWorld& world() {
  static RowWorld w;
  return w;
}

engine::RefPtr<CCScrollMenu> emptyList() {
  engine::RefPtr<CCScrollMenu> menu = CCScrollMenu::create();
  menu->setViewSize({600, 600});
  menu->setAlign(eItemAllign_Vertical, 1, 0, 5);
  return menu;
}

void addUnitRows(CCScrollMenu* menu) {
  for (int i = 0; i < 100; ++i) {
    CUnitMenuItem* row = CUnitMenuItem::create(nullptr, nullptr);
    row->SetCard(world().cards[size_t(i)].get());
    menu->addChild(row, 0, i);
  }
}

void addPostRows(CCScrollMenu* menu) {
  for (int i = 0; i < 100; ++i) {
    _sPostInfo post;
    post.TitleKind = 0;
    menu->addChild(CPostBoxMenuItem::create(Net::Guid(), post, nullptr, nullptr), 0, i);
  }
}

void addSpriteItems(CCScrollMenu* menu) {
  for (int i = 0; i < 100; ++i) {
    const char* frame = "image_common_unit_largeslot_menuitem_n.png";
    // Three separate sprites of one frame, one for each state of the item, since a node can have
    // only one parent.
    menu->addChild(engine::MenuItemSprite::create(rows::FrameSprite(frame), rows::FrameSprite(frame),
                                                  rows::FrameSprite(frame)),
                   0, i);
  }
}

template <void (*Fill)(CCScrollMenu*)>
void BM_Fill100(benchmark::State& state) {
  world();
  // Loaded ahead of the loop, so that reading the sheets is not charged to the rows of the first
  // pass.
  rows::LoadSheets({"ui/image/common/unit/largeslot.plist", "ui/image/basecamp/ui/main/panel.plist"});
  int64_t allocations = 0;
  for (auto _ : state) {
    engine::RefPtr<CCScrollMenu> menu = emptyList();
    // The count starts after the empty menu exists, though the clock is already running: making
    // the menu is in the time but not in the allocations.
    const int64_t before = test_support::AllocationCount();
    Fill(menu.get());
    allocations += test_support::AllocationCount() - before;
    benchmark::DoNotOptimize(menu.get());
    state.PauseTiming();
    menu->removeAllChildren();
    menu = nullptr;
    // Drained in every pass, or autoreleased objects would pile up from one pass to the next.
    engine::AutoreleasePool::instance().drain();
    state.ResumeTiming();
  }
  state.counters["allocs/row"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations()) / 100;
  // The two flags together give elapsed time divided by rows, in seconds. For example, 10 passes
  // in 0.002 s are 1000 rows, so 0.002 / 1000 = 0.000002 s, or 2 microseconds per row.
  state.counters["us/row"] = benchmark::Counter(
      double(state.iterations()) * 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Fill100<addSpriteItems>)->Name("BM_Fill100SpriteItems");
BENCHMARK(BM_Fill100<addUnitRows>)->Name("BM_Fill100UnitRows");
BENCHMARK(BM_Fill100<addPostRows>)->Name("BM_Fill100PostRows");

// A finger held on the filled list moves 100 points up and down: the menu scrolls and culls
// its rows (post rows then check their buttons against the view).
template <void (*Fill)(CCScrollMenu*)>
void BM_DragOver100(benchmark::State& state) {
  world();
  engine::Director& director = engine::Director::instance();
  director.reset();
  engine::Scene* scene = engine::Scene::create();
  director.runWithScene(scene);
  director.step();
  engine::RefPtr<CCScrollMenu> menu = emptyList();
  Fill(menu.get());
  // Set once the rows are in, so the drag starts from a fixed offset whatever the fill left
  // behind.
  menu->setScrollOffset(0);
  scene->addChild(menu.get());
  MeasureDragMoves(state, director.touchDispatcher());
  // The rows are taken out while the menu is still held, before the director is reset.
  menu->removeAllChildren();
  menu = nullptr;
  director.reset();
}
BENCHMARK(BM_DragOver100<addSpriteItems>)->Name("BM_DragOver100SpriteItems");
BENCHMARK(BM_DragOver100<addUnitRows>)->Name("BM_DragOver100UnitRows");
BENCHMARK(BM_DragOver100<addPostRows>)->Name("BM_DragOver100PostRows");

}  // namespace
