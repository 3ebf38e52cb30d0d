/*
 * Checks that the resource manager's two sets of sheet paths, kept and temporary, stay in step
 * with the engine's shared frame and texture caches. A load enters the sheet's full path in one
 * set and its frames in the cache; an unload by name or a drop of the temporary sheets takes both
 * out, except for a temporary sheet that a live sprite still shows. The fixture's frame names tell
 * which folder a load read. Sprites are autoreleased, so the tests drain the pool where a running
 * game would end a frame.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/AutoreleasePool.h"
#include "engine/RefPtr.h"
#include "engine/Director.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "devserver/EngineFiles.h"
#include "support/EngineSandbox.h"
#include "devserver/TempDir.h"
#include "ui/ResourceFileManager.h"

namespace {

using engine::Rect;
using engine::Size;

// The requires-expression is not evaluated, so no sheet is loaded; it asks only whether the call
// compiles with the two types in this order.
template <class A, class B>
concept LoadsWith = requires(CResourceFileManager& m, A a, B b) {
  m.LoadSpriteCache("x", a, b);
};
// This check gives the two below their meaning: if the method were renamed, they would hold just
// because no call compiles.
static_assert(LoadsWith<eSheetSource, eSheetKeep>);
static_assert(!LoadsWith<eSheetKeep, eSheetSource>, "swapped flags must not compile");
static_assert(!LoadsWith<bool, bool>, "plain flags must not compile");

// One step of a sequence: load (name, source, keep), unload by name, or drop the temporary
// sheets.
struct Step {
  enum Kind { Load, Unload, UnloadUnused } kind;
  const char* name = "";
  // Only a load uses source and keep. An unload gives a name alone, and the manager has to find
  // the folder itself.
  eSheetSource source = eSheetSource::External;
  eSheetKeep keep = eSheetKeep::Temporary;
};

Step load(const char* name, eSheetSource source, eSheetKeep keep) {
  return {Step::Load, name, source, keep};
}
Step unload(const char* name) { return {Step::Unload, name}; }
Step unloadUnused() { return {Step::UnloadUnused}; }

constexpr auto kExt = eSheetSource::External;
constexpr auto kPkg = eSheetSource::Packaged;
constexpr auto kKeep = eSheetKeep::Kept;
constexpr auto kTemp = eSheetKeep::Temporary;

// Sheets named "ui/a.plist" in both folders and "ui/b.plist" in the writable one; each has one
// frame whose name tells where it came from ("ext_a.png", "pkg_a.png", "ext_b.png"). Sets are
// written as "ext:<name>" and "pkg:<name>".
class ResourceFileManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    files.setAssetRoot(assets.path());
    files.setWritableRoot(writable.path());
    sheet(writable, "ui/a.plist", "ext_a.png");
    sheet(assets, "ui/a.plist", "pkg_a.png");
    sheet(writable, "ui/b.plist", "ext_b.png");
  }
  // FileUtils is one shared instance, so its roots are pointed away from the temporary folders
  // before the members that own these are destroyed.
  void TearDown() override {
    files.setAssetRoot("assets");
    files.setWritableRoot("writable");
  }
  // Each sheet names x.png as its picture, so ui/a.plist and ui/b.plist of the writable folder
  // share one texture.
  static void sheet(const test_support::TempDir& dir, const std::string& name,
                    const std::string& frame) {
    dir.write(name, test_support::spriteSheetPlist("x.png", Size(64, 64),
                                                   {{frame, Rect(0, 0, 8, 8), false, {}, {8, 8}}}));
  }
  // The + 1 skips the slash after the folder. A path in neither folder is labelled "?:" and not
  // left out, so that the comparison fails on it.
  std::set<std::string> labels(const std::set<std::string>& paths) const {
    std::set<std::string> out;
    for (const std::string& path : paths) {
      if (path.starts_with(writable.path() + "/")) {
        out.insert("ext:" + path.substr(writable.path().size() + 1));
      } else if (path.starts_with(assets.path() + "/")) {
        out.insert("pkg:" + path.substr(assets.path().size() + 1));
      } else {
        out.insert("?:" + path);
      }
    }
    return out;
  }
  std::set<std::string> framesPresent() const {
    std::set<std::string> out;
    for (const char* name : {"ext_a.png", "pkg_a.png", "ext_b.png"}) {
      if (engine::SpriteFrameCache::instance().getSpriteFrameByName(name)) out.insert(name);
    }
    return out;
  }

  // Members are destroyed in reverse order, so the folders outlive the sandbox and the log
  // capture.
  test_support::TempDir assets;
  test_support::TempDir writable;
  test_support::EngineSandbox sandbox;
  engine::LogCapture quiet;
  engine::FileUtils& files = engine::FileUtils::instance();
};

TEST_F(ResourceFileManagerTest, SequencesOfLoadsAndUnloads) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::set<std::string> kept;
    std::set<std::string> temporary;
    std::set<std::string> frames;
  };
  // Sheets are told apart by full path, so the twins of ui/a.plist can be in different sets at
  // once. For one path, kept wins over temporary in either order of loading, until an unload
  // forgets the path. A missing sheet still gets an entry, whereas an absolute, empty or parent
  // name gets none; the empty sets of the last case rest on that difference.
  const Case cases[] = {
      {"temporary then kept survives the drop",
       {load("ui/a.plist", kExt, kTemp), load("ui/a.plist", kExt, kKeep), unloadUnused()},
       {"ext:ui/a.plist"},
       {},
       {"ext_a.png"}},
      {"kept then temporary stays kept",
       {load("ui/a.plist", kExt, kKeep), load("ui/a.plist", kExt, kTemp)},
       {"ext:ui/a.plist"},
       {},
       {"ext_a.png"}},
      {"temporary sheets go together",
       {load("ui/a.plist", kExt, kTemp), load("ui/b.plist", kExt, kTemp), unloadUnused()},
       {},
       {},
       {}},
      {"external and packaged twins are two entries",
       {load("ui/a.plist", kExt, kTemp), load("ui/a.plist", kPkg, kKeep)},
       {"pkg:ui/a.plist"},
       {"ext:ui/a.plist"},
       {"ext_a.png", "pkg_a.png"}},
      {"unload by relative name finds an external kept sheet",
       {load("ui/a.plist", kExt, kKeep), load("ui/b.plist", kExt, kKeep), unload("ui/a.plist")},
       {"ext:ui/b.plist"},
       {},
       {"ext_b.png"}},
      {"unload by relative name finds a packaged temporary sheet",
       {load("ui/a.plist", kPkg, kTemp), unload("ui/a.plist")},
       {},
       {},
       {}},
      {"after an unload a temporary load is temporary again",
       {load("ui/a.plist", kExt, kKeep), unload("ui/a.plist"), load("ui/a.plist", kExt, kTemp)},
       {},
       {"ext:ui/a.plist"},
       {"ext_a.png"}},
      {"a missing sheet is recorded but adds no frames",
       {load("ui/none.plist", kExt, kTemp)},
       {},
       {"ext:ui/none.plist"},
       {}},
      {"absolute and parent names load nothing",
       {load("../ui/a.plist", kExt, kKeep), load("ui/../../x/ui/a.plist", kExt, kKeep),
        load("/etc/a.plist", kPkg, kKeep), load("", kExt, kKeep), load("ui/..", kExt, kKeep)},
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame cache is shared while the manager is new for each case, so the reset comes before
    // the manager is made.
    engine::Director::instance().reset();
    CResourceFileManager manager;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::Load:
          manager.LoadSpriteCache(step.name, step.source, step.keep);
          break;
        case Step::Unload:
          manager.UnLoadSpriteCache(step.name);
          break;
        case Step::UnloadUnused:
          manager.UnLoadUnusedSpriteCache();
          break;
      }
    }
    EXPECT_EQ(labels(manager.GetKeptSheets()), c.kept);
    EXPECT_EQ(labels(manager.GetTemporarySheets()), c.temporary);
    EXPECT_EQ(framesPresent(), c.frames);
  }
}

// GetSprite does not turn to the disk: SetUp has written a sheet with ext_a.png, yet the answer is
// null until that sheet is loaded.
TEST_F(ResourceFileManagerTest, SpritesComeFromCachedFramesOnly) {
  CResourceFileManager manager;
  EXPECT_EQ(manager.GetSprite("ext_a.png"), nullptr);
  manager.LoadSpriteCache("ui/a.plist", kExt, kTemp);
  engine::Sprite* sprite = manager.GetSprite("ext_a.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getDisplayFrameName(), "ext_a.png");
  EXPECT_EQ(sprite->getReferenceCount(), 1u);  // the autorelease pool's
  // Without the drain the pool would still hold the sprite, and the sheet would stay as one in
  // use.
  engine::AutoreleasePool::instance().drain();  // a frame later the sprite is gone
  manager.UnLoadUnusedSpriteCache();
  EXPECT_EQ(manager.GetSprite("ext_a.png"), nullptr);
  EXPECT_EQ(manager.GetSprite(nullptr), nullptr);
}

// A temporary sheet that a live sprite (an open panel's) still shows keeps its frames, so the
// panel can go on making sprites of it, and goes at the first drop after its last sprite; a
// sheet on a texture of its own that nothing shows goes at once.
TEST_F(ResourceFileManagerTest, ASheetInUseStaysUntilItsLastSpriteGoes) {
  // This sheet has a picture of its own. On x.png it would share the texture of ui/a.plist, and
  // the count could not fall from 2 to 1 when it goes.
  writable.write("ui/c.plist", test_support::spriteSheetPlist("c.png", Size(32, 32),
                                                              {{"ext_c.png", Rect(0, 0, 8, 8), false, {}, {8, 8}}}));
  engine::TextureCache& textures = engine::TextureCache::instance();
  CResourceFileManager manager;
  manager.LoadSpriteCache("ui/a.plist", kExt, kTemp);
  manager.LoadSpriteCache("ui/c.plist", kExt, kTemp);
  engine::RefPtr<engine::Sprite> shown(manager.GetSprite("ext_a.png"));
  engine::AutoreleasePool::instance().drain();
  ASSERT_EQ(textures.size(), 2u);
  manager.UnLoadUnusedSpriteCache();
  EXPECT_EQ(framesPresent(), std::set<std::string>{"ext_a.png"});
  EXPECT_EQ(engine::SpriteFrameCache::instance().getSpriteFrameByName("ext_c.png"), nullptr);
  EXPECT_EQ(labels(manager.GetTemporarySheets()), std::set<std::string>{"ext:ui/a.plist"});
  EXPECT_EQ(textures.size(), 1u);
  EXPECT_NE(manager.GetSprite("ext_a.png"), nullptr);
  // The sprite made for the check above is still in the pool; unless it goes too, clearing shown
  // would leave the sheet in use.
  engine::AutoreleasePool::instance().drain();
  shown = nullptr;
  manager.UnLoadUnusedSpriteCache();
  EXPECT_EQ(framesPresent(), std::set<std::string>{});
  EXPECT_TRUE(manager.GetTemporarySheets().empty());
  EXPECT_EQ(textures.size(), 0u);
}

// Both kinds of unload also purge textures: the first is seen with a kept sheet, the second with
// an image that belongs to no sheet, while the temporary set is empty.
TEST_F(ResourceFileManagerTest, UnloadingPurgesUnusedTexturesEvenWithNoTemporarySheet) {
  engine::TextureCache& textures = engine::TextureCache::instance();
  CResourceFileManager manager;
  manager.LoadSpriteCache("ui/a.plist", kExt, kKeep);
  engine::AutoreleasePool::instance().drain();  // a frame later: only the cache holds the frame
  EXPECT_EQ(textures.size(), 1u);
  manager.UnLoadSpriteCache("ui/a.plist");
  EXPECT_EQ(textures.size(), 0u);

  const std::string png = test_support::pngHeaderBytes(4, 4);
  textures.addImageData("spare", std::vector<uint8_t>(png.begin(), png.end()));
  EXPECT_EQ(textures.size(), 1u);
  manager.UnLoadUnusedSpriteCache();
  EXPECT_EQ(textures.size(), 0u);
}

TEST_F(ResourceFileManagerTest, FileQueriesAndBufferImages) {
  CResourceFileManager manager;
  EXPECT_TRUE(manager.IsFileExist("ui/b.plist", kExt));
  EXPECT_FALSE(manager.IsFileExist("ui/b.plist", kPkg));
  EXPECT_TRUE(manager.IsFileExist("ui/a.plist", kPkg));
  EXPECT_FALSE(manager.IsFileExist("../ui/b.plist", kExt));

  const std::string png = test_support::pngHeaderBytes(30, 20);
  const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
  engine::Sprite* sprite = manager.GetSpriteFromBuffer(bytes, png.size(), eBufferImageFormat::PNG);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
  // Five bytes are fewer than the eight of a PNG signature, and the next call passes PNG bytes as
  // JPEG; both give null.
  EXPECT_EQ(manager.GetSpriteFromBuffer(bytes, 5, eBufferImageFormat::PNG), nullptr);
  EXPECT_EQ(manager.GetSpriteFromBuffer(bytes, png.size(), eBufferImageFormat::JPEG), nullptr);
  const auto lines = quiet.textsWithTag("engine");
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "GetSpriteFromBuffer size : " + std::to_string(png.size())),
            lines.end());
}

}  // namespace
