/*
 * Measures what building a UI panel from XML costs beyond parsing that XML. Panel writes the
 * layout and its sprite sheet to a temporary folder ahead of the timed loop. BM_BuildPanel then
 * runs one parser entry point on a new layer in each pass, while the two tinyxml2 benchmarks parse
 * the same file and make no nodes. All three add up the growth of the allocation counter and hand
 * the total to report, which divides by 200 nodes per pass so that the figures compare directly.
 */
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

#include "data/Singleton.h"
#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/TempDir.h"
#include "engine/AutoreleasePool.h"
#include "engine/RefPtr.h"
#include "support/CountingAllocator.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "ui/ControlLayer.h"
#include "ui/ResourceFileManager.h"
#include "ui/UIXmlParser.h"

// Building a 200-node panel from its layout file through each entry point, beside a bare
// tinyxml2 parse of the same file (loaded from the path, or read and parsed from memory): the
// difference is the builder's own cost. Time and allocations per layout node.
namespace {

constexpr int kGroups = 40;  // of five nodes each

class BenchLayer : public CControlLayer {
 public:
  static BenchLayer* create() {
    auto* layer = new BenchLayer;
    return engine::finishCreate(layer, layer->init());
  }
  // Nothing is hooked up to the widgets here, so this step adds no work to the measured build.
  void HandlerRegisterStep() override {}
};

// A writable folder with the panel's layout and its sheet, the engine reset around it.
struct Panel {
  Panel() {
    using test_support::layoutWidget;
    std::vector<test_support::SheetFrameEntry> frames;
    // The gauge bar below asks for plain "bar"; the three bar_ frames are there for it.
    for (const char* name : {"img.png", "nine.png", "bar_bg.png", "bar_bar.png", "bar_cover.png"}) {
      frames.push_back({name, engine::Rect(0, 0, 32, 16), false, {}, {32, 16}});
    }
    folder.write("ui/panel.plist", test_support::spriteSheetPlist("panel.png", {256, 256}, frames));
    std::vector<test_support::XmlElement> body;
    for (int i = 0; i < kGroups; ++i) {
      // The outer layers get uids 1000 to 1039, one per group, while the children repeat uids 1 to
      // 4 inside each group.
      const std::string uid = std::to_string(1000 + i);
      body.push_back(layoutWidget(
          "layer", {{"uid", uid}, {"x", "50"}, {"y", "50"}, {"width", "300"}, {"height", "80"}, {"alpha", "128"}},
          {layoutWidget("image", {{"uid", "1"}, {"src", "img.png"}, {"x", "10"}, {"y", "50"}}),
           layoutWidget("label", {{"uid", "2"}, {"x", "40"}, {"y", "50"}, {"fontsize", "20"}, {"alignh", "left"}}),
           layoutWidget("image9grid", {{"uid", "3"}, {"src", "nine.png"}, {"width", "100"}, {"height", "20"}}),
           layoutWidget("gaugebar", {{"uid", "4"}, {"src", "bar"}, {"width", "120"}, {"height", "12"}})}));
    }
    text = test_support::layoutFile(
        test_support::layoutHead({{"anchorx", "0"}, {"anchory", "0"}}, {{"ui/panel.plist"}}), body);
    folder.write("ui/xml/panelbench.xml", text);
    path = folder.path() + "/ui/xml/panelbench.xml";
    engine::FileUtils::instance().setWritableRoot(folder.path());
  }
  test_support::EngineSandbox sandbox;
  engine::LogCapture quiet;
  test_support::TempDir folder;
  std::string text;
  std::string path;
};

// Counts a group's outer layer with its four children: 40 * 5 = 200.
constexpr int kNodes = kGroups * 5;

void report(benchmark::State& state, int64_t allocations) {
  state.SetItemsProcessed(state.iterations() * kNodes);
  // For example, 30,000 allocations over 50 passes give 30,000 / (50 * 200) = 3 per node.
  state.counters["allocs/node"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * kNodes);
}

template <bool (*Build)(CControlLayer*, const char*)>
void BM_BuildPanel(benchmark::State& state) {
  Panel panel;
  int64_t allocations = 0;
  for (auto _ : state) {
    // Read before the layer is created, so the layer's own allocations are in the count too.
    const int64_t before = test_support::AllocationCount();
    engine::RefPtr<BenchLayer> layer(BenchLayer::create());
    const bool built = Build(layer.get(), panel.path.c_str());
    allocations += test_support::AllocationCount() - before;
    // Only direct children are compared: 40 group layers, not 200 nodes.
    if (!built || layer->getChildrenCount() != kGroups) state.SkipWithError("layout not built");
    state.PauseTiming();
    // The order matters: our reference goes first, then the pool's, so that this panel's nodes no
    // longer hold the sheet when unused ones are unloaded.
    layer = nullptr;
    engine::AutoreleasePool::instance().drain();
    singleton<CResourceFileManager>::InstancePtr()->UnLoadUnusedSpriteCache();
    panel.quiet.clear();
    state.ResumeTiming();
  }
  report(state, allocations);
}

void BM_TinyXmlLoadFile(benchmark::State& state) {
  Panel panel;
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    tinyxml2::XMLDocument document;
    if (document.LoadFile(panel.path.c_str()) != tinyxml2::XML_SUCCESS) state.SkipWithError("parse");
    benchmark::DoNotOptimize(document.RootElement());
    // The count is taken while the document is alive; its destructor runs afterwards, still inside
    // the timed part.
    allocations += test_support::AllocationCount() - before;
  }
  report(state, allocations);
}

void BM_TinyXmlReadAndParse(benchmark::State& state) {
  Panel panel;
  int64_t allocations = 0;
  engine::FileUtils& files = engine::FileUtils::instance();
  for (auto _ : state) {
    const int64_t before = test_support::AllocationCount();
    const std::vector<uint8_t> bytes = files.getFileData(files.fullPathForFilename(panel.path), "rb");
    tinyxml2::XMLDocument document;
    // The length is passed because raw file bytes have no terminating zero to rely on.
    if (document.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) !=
        tinyxml2::XML_SUCCESS) {
      state.SkipWithError("parse");
    }
    benchmark::DoNotOptimize(document.RootElement());
    allocations += test_support::AllocationCount() - before;
  }
  report(state, allocations);
}

// Each parse is registered just before the build it is the reference for.
BENCHMARK(BM_TinyXmlLoadFile);
BENCHMARK_TEMPLATE(BM_BuildPanel, &CUIXmlParser::UIGenerateFromXml)->Name("BM_BuildPanel/FromXml");
BENCHMARK(BM_TinyXmlReadAndParse);
BENCHMARK_TEMPLATE(BM_BuildPanel, &CUIXmlParser::UIGenerateFromBuffer)->Name("BM_BuildPanel/FromBuffer");

}  // namespace
