/*
 * Gives layout tests a ready environment: temporary asset and writable folders, a small sprite
 * sheet, a font, two strings and a layer in the scene that logs taps. The constructor clears the
 * singletons, redirects the file roots, writes the files and loads the strings, in that order, so
 * that data of an earlier test is not picked up. The destructor puts the process-wide state back.
 * A test adds its own layout file with writeLayout.
 */
#pragma once

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/LayoutFileWriter.h"
#include "devserver/StringFileWriter.h"
#include "devserver/TempDir.h"
#include "system/FileUtils.h"
#include "ui/ControlLayer.h"
#include "ui/ResourceFileManager.h"

namespace ui_test {

// A panel-like layer whose control ids 7 and 8 note "tap:7:<tag>" and "tap:8:<tag>".
class LayoutLayer : public CControlLayer {
 public:
  static LayoutLayer* create(Log* log) {
    auto* layer = new LayoutLayer;
    layer->log_ = log;
    return engine::finishCreate(layer, layer->init());
  }
  void HandlerRegisterStep() override {
    RegisterHandler(7, engine::menuSelector(&LayoutLayer::OnSeven));
    RegisterHandler(8, engine::menuSelector(&LayoutLayer::OnEight));
  }
  void OnSeven(engine::Ref* sender) { note("7", sender); }
  void OnEight(engine::Ref* sender) { note("8", sender); }

 private:
  void note(const char* id, engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    // A sender that is null or not a node is noted with tag -1.
    log_->push_back(std::string("tap:") + id + ":" + std::to_string(node ? node->getTag() : -1));
  }
  Log* log_ = nullptr;
};

// The UI fixture with a writable folder holding the sheet "ui/layout.plist" (64 × 64 texture)
// of the frames below, the bitmap font 1, UI strings 1 ("OK") and 2 ("Ünïcode Name"), fresh
// data, sheet and layer singletons.
class LayoutFixture : public UiFixture {
 public:
  struct Frame {
    const char* name;
    float width, height;
  };
  static const std::vector<Frame>& frames() {
    // Built once and shared. Of the badge series only badge_0.png exists, so an animation sprite
    // made from it has no later frames to show.
    static const std::vector<Frame> list = {
        {"img.png", 40, 20},       {"btn_n.png", 100, 50},     {"btn_s.png", 100, 50},
        {"bar_bg.png", 200, 20},   {"bar_bar.png", 200, 20},   {"bar_cover.png", 200, 20},
        {"bar_edge.png", 4, 20},   {"badge_0.png", 30, 30},    {"field.png", 60, 30},
        {"nine.png", 30, 30},      {"Caps.png", 10, 10}};
    return list;
  }

  LayoutFixture() {
    // The managers outlive a single test, so what an earlier one loaded is dropped before the
    // files are swapped.
    ResetSingletons();
    engine::FileUtils& files = engine::FileUtils::instance();
    oldAssets_ = files.assetRoot();
    oldWritable_ = files.getWritablePath();
    files.setAssetRoot(assets.path());
    files.setWritableRoot(writable.path());
    std::vector<test_support::SheetFrameEntry> entries;
    for (const Frame& f : frames()) {
      const engine::Size size(f.width, f.height);
      // Every rect starts at (0, 0), so the frames overlap in the 256 × 256 texture; their names
      // and sizes tell them apart.
      entries.push_back({f.name, engine::Rect(0, 0, f.width, f.height), false, {}, size});
    }
    writable.write("ui/layout.plist",
                   test_support::spriteSheetPlist("layout.png", engine::Size(256, 256), entries));
    writable.write("ui/layout.png", test_support::pngHeaderBytes(256, 256));
    // The font has entries for O and K alone, enough for string 1 but not for string 2.
    writable.write("fonts/font_bm_001.fnt", test_support::bitmapFontFile(20, {{'O', 10}, {'K', 10}}));
    writable.write("fonts/font.png", test_support::pngHeaderBytes(256, 256));
    using test_support::entry;
    const std::string strings = test_support::stringTableFile(
        9, {entry("Index", 1, {{"NAME", "OK"}}), entry("Index", 2, {{"NAME", "Ünïcode Name"}})});
    // Has to follow ResetSingletons, which would otherwise discard the strings together with their
    // manager.
    singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetStringDeposit().LoadFromBuffer(
        strings.data(), static_cast<unsigned>(strings.size()));
    layer = LayoutLayer::create(&log);
    scene->addChild(layer);
  }
  ~LayoutFixture() {
    engine::FileUtils& files = engine::FileUtils::instance();
    // Done here because the members are destroyed after this body, and the engine must not still
    // point into the temporary folders then.
    files.setAssetRoot(oldAssets_);
    files.setWritableRoot(oldWritable_);
    ResetSingletons();
  }

  static void ResetSingletons() {
    singleton<CDataFileMgr>::DestroyInstance();
    singleton<CResourceFileManager>::DestroyInstance();
  }

  // Writes a layout to the writable folder and returns its full path.
  std::string writeLayout(const std::string& name, const std::string& text) {
    writable.write(name, text);
    return writable.path() + "/" + name;
  }

  test_support::TempDir assets;
  test_support::TempDir writable;
  LayoutLayer* layer = nullptr;

 private:
  std::string oldAssets_;
  std::string oldWritable_;
};

}  // namespace ui_test
