/*
 * Tests how sprite sheets are read into named frames, who owns a name when sheets share it, and
 * when frames and textures are dropped. The fixture points FileUtils at temporary asset and
 * writable directories, and the tests write property lists and image headers there before loading
 * them through SpriteFrameCache. A cache lookup hands back a frame, and the frame leads to its
 * texture, which TextureCache also holds. References from animations, sprites and the autorelease
 * pool decide what counts as unused, so some tests run a frame before they clean up.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <functional>

#include "devserver/EngineFiles.h"
#include "devserver/TempDir.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "support/EngineSandbox.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"

namespace {

using namespace engine;
using test_support::SheetFrameEntry;

class SpriteFrameCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.setAssetRoot(assets.path());
    files.setWritableRoot(writable.path());
  }
  // FileUtils is a singleton that outlives the test, so the roots are set back before the
  // temporary directories are removed.
  void TearDown() override {
    files.setAssetRoot("assets");
    files.setWritableRoot("writable");
  }
  // The parts are joined without a separator, so the writable path has to end in one. The result
  // also serves as the key of textures found beside a sheet.
  std::string writablePath(const std::string& name) { return files.getWritablePath() + name; }

  // The directories are declared before the sandbox and are therefore removed after it is torn
  // down.
  test_support::TempDir assets;
  test_support::TempDir writable;
  test_support::EngineSandbox sandbox;
  LogCapture quiet;
  FileUtils& files = FileUtils::instance();
  SpriteFrameCache& cache = SpriteFrameCache::instance();
};

TEST_F(SpriteFrameCacheTest, SheetsGiveNamedFramesWithRectanglesOffsetsAndRotation) {
  writable.write("ui/icon.plist",
                 test_support::spriteSheetPlist(
                     "icon.png", Size(256, 128),
                     {{"gold.png", Rect(2, 4, 30, 40), false, Vec2(1, -1), Size(34, 44)},
                      {"rp.png", Rect(40, 0, 20, 10), true, Vec2(), Size(20, 10)}}));
  // The image is 512 × 256 while the sheet claims 256 × 128, so that the check below can tell
  // which size was used.
  writable.write("ui/icon.png", test_support::pngHeaderBytes(512, 256));
  EXPECT_EQ(cache.addSpriteFramesWithFile(writablePath("ui/icon.plist")), 2u);

  SpriteFrame* gold = cache.getSpriteFrameByName("gold.png");
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->getRect(), Rect(2, 4, 30, 40));
  EXPECT_EQ(gold->getOffset(), Vec2(1, -1));
  EXPECT_EQ(gold->getOriginalSize(), Size(34, 44));
  EXPECT_FALSE(gold->isRotated());
  EXPECT_EQ(gold->getName(), "gold.png");
  EXPECT_TRUE(cache.getSpriteFrameByName("rp.png")->isRotated());
  // The texture beside the sheet gives its own size.
  EXPECT_EQ(gold->getTexture()->getKey(), writablePath("ui/icon.png"));
  EXPECT_EQ(gold->getTexture()->getContentSizeInPixels(), Size(512, 256));
  EXPECT_FALSE(gold->getTexture()->isPlaceholder());

  // An unknown name gives null, both from the cache and from a sprite made by that name.
  EXPECT_EQ(cache.getSpriteFrameByName("silver.png"), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrameName("silver.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AMissingTextureLeavesAPlaceholderOfTheSheetsSize) {
  writable.write("a.plist",
                 test_support::spriteSheetPlist("a.png", Size(64, 32),
                                                {{"a.png", Rect(0, 0, 8, 8), false, {}, {8, 8}}}));
  // No a.png has been written, so the frame gets a placeholder texture whose size comes from the
  // sheet's metadata.
  cache.addSpriteFramesWithFile(writablePath("a.plist"));
  Texture2D* texture = cache.getSpriteFrameByName("a.png")->getTexture();
  EXPECT_TRUE(texture->isPlaceholder());
  EXPECT_EQ(texture->getContentSizeInPixels(), Size(64, 32));
}

TEST_F(SpriteFrameCacheTest, TheFourSheetLayouts) {
  // The head and tail wrap the entries of a single frame, f.png. The format number comes after the
  // frames, in the metadata, so it has to be looked up before the entries can be understood.
  const std::string head = "<plist><dict><key>frames</key><dict><key>f.png</key><dict>";
  auto tail = [](int format) {
    return "</dict></dict><key>metadata</key><dict><key>format</key><integer>" +
           std::to_string(format) + "</integer></dict></dict></plist>";
  };
  struct Case {
    int format;
    std::string entries;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
  };
  // Format 0 stores separate numbers and drops the sign of the original size, so -5 becomes 5.
  // Format 1 ignores the rotated key, which format 2 obeys. Format 3 takes its origin from
  // textureRect but its size from spriteSize: {{1,2},{4,3}} with {3,4} gives (1, 2, 3, 4).
  const Case cases[] = {
      {0,
       "<key>x</key><integer>1</integer><key>y</key><integer>2</integer>"
       "<key>width</key><integer>3</integer><key>height</key><integer>4</integer>"
       "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
       "<key>originalWidth</key><integer>-5</integer><key>originalHeight</key><integer>6</integer>",
       Rect(1, 2, 3, 4), false, Vec2(0.5f, -1), Size(5, 6)},
      {1,
       "<key>frame</key><string>{{1,2},{3,4}}</string><key>offset</key><string>{0,0}</string>"
       "<key>sourceSize</key><string>{3,4}</string><key>rotated</key><true/>",
       Rect(1, 2, 3, 4), false, Vec2(), Size(3, 4)},
      {2,
       "<key>frame</key><string>{{1,2},{3,4}}</string><key>offset</key><string>{1,1}</string>"
       "<key>sourceSize</key><string>{5,6}</string><key>rotated</key><true/>",
       Rect(1, 2, 3, 4), true, Vec2(1, 1), Size(5, 6)},
      {3,
       "<key>spriteSize</key><string>{3,4}</string><key>spriteOffset</key><string>{2,0}</string>"
       "<key>spriteSourceSize</key><string>{7,8}</string>"
       "<key>textureRect</key><string>{{1,2},{4,3}}</string><key>textureRotated</key><true/>"
       "<key>aliases</key><array><string>alias.png</string></array>",
       Rect(1, 2, 3, 4), true, Vec2(2, 0), Size(7, 8)},
  };
  for (const Case& c : cases) {
    // The cases share the name f.png, and a name already in the cache would not be added again.
    cache.removeSpriteFrames();
    const std::string name = "format" + std::to_string(c.format) + ".plist";
    writable.write(name, head + c.entries + tail(c.format));
    ASSERT_EQ(cache.addSpriteFramesWithFile(writablePath(name)), 1u) << c.format;
    const SpriteFrame* f = cache.getSpriteFrameByName("f.png");
    EXPECT_EQ(f->getRect(), c.rect) << c.format;
    EXPECT_EQ(f->isRotated(), c.rotated) << c.format;
    EXPECT_EQ(f->getOffset(), c.offset) << c.format;
    EXPECT_EQ(f->getOriginalSize(), c.original) << c.format;
  }
  // The last case's sheet is still loaded here; its alias has to lead to the very same frame
  // object, not to a copy.
  EXPECT_EQ(cache.getSpriteFrameByName("alias.png"), cache.getSpriteFrameByName("f.png"));
}

TEST_F(SpriteFrameCacheTest, BrokenSheetsAndFramesAreLeftOut) {
  // A complete frame placed beside the bad ones, to show that one bad entry does not cost the
  // sheet its other frames.
  const std::string good =
      "<key>good.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string>"
      "<key>offset</key><string>{0,0}</string>"
      "<key>sourceSize</key><string>{1,1}</string></dict>";
  auto sheet = [](const std::string& frames, int format) {
    return "<plist><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer></dict></dict></plist>";
  };
  struct Case {
    const char* name;
    std::string text;
    size_t frames;
  };
  // A fault in the sheet as a whole, such as an unknown format, gives no frames. A fault inside
  // one frame leaves out that frame, so the good one still makes 1.
  const Case cases[] = {
      {"not XML", "<plist><dict>", 0},
      {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", 0},
      {"unknown format", sheet(good, 7), 0},
      {"frame without its offset",
       sheet(good + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string>"
                    "<key>sourceSize</key><string>{1,1}</string></dict>",
             2),
       1},
      {"negative size",
       sheet(good + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{-1,1}}</string>"
                    "<key>offset</key><string>{0,0}</string>"
                    "<key>sourceSize</key><string>{1,1}</string></dict>",
             2),
       1},
      {"frame that is not a dictionary", sheet(good + "<key>bad.png</key><string/>", 2), 1},
  };
  for (const Case& c : cases) {
    // Each case reuses the same file name, so the cache has to forget the sheet before the new
    // text is loaded.
    cache.removeSpriteFrames();
    writable.write("broken.plist", c.text);
    EXPECT_EQ(cache.addSpriteFramesWithFile(writablePath("broken.plist")), c.frames) << c.name;
    EXPECT_EQ(cache.getSpriteFrameByName("bad.png"), nullptr) << c.name;
  }
  // A file that does not exist counts as a sheet without frames.
  EXPECT_EQ(cache.addSpriteFramesWithFile(writablePath("none.plist")), 0u);
}

TEST_F(SpriteFrameCacheTest, KeptOrRemovedPerFile) {
  const auto frame = [](const char* name) {
    return SheetFrameEntry{name, Rect(0, 0, 4, 4), false, {}, {4, 4}};
  };
  // Sheets a and b both name the frame "shared". The packaged sheet has the same relative path as
  // the first but different frames, so a mix-up of the two would show.
  writable.write("ui/a.plist", test_support::spriteSheetPlist("a.png", Size(8, 8),
                                                              {frame("a1"), frame("shared")}));
  assets.write("ui/a.plist", test_support::spriteSheetPlist("a.png", Size(8, 8), {frame("p1")}));
  writable.write("ui/b.plist", test_support::spriteSheetPlist("b.png", Size(8, 8),
                                                              {frame("b1"), frame("shared")}));
  cache.addSpriteFramesWithFile(writablePath("ui/a.plist"));
  // The first sheet to name a frame keeps it.
  EXPECT_EQ(cache.addSpriteFramesWithFile(writablePath("ui/b.plist")), 1u);
  // The texture's key tells which sheet the frame came from.
  EXPECT_EQ(cache.getSpriteFrameByName("shared")->getTexture()->getKey(), writablePath("ui/a.png"));
  // The same relative name, packaged, is another sheet.
  EXPECT_EQ(cache.addSpriteFramesWithFile("ui/a.plist"), 1u);
  EXPECT_TRUE(cache.isSheetLoaded("ui/a.plist"));

  // Takes away what this sheet supplied, a1 and shared. The frame b1 and the packaged sheet's p1
  // belong to others and stay.
  cache.removeSpriteFramesFromFile(writablePath("ui/a.plist"));
  EXPECT_EQ(cache.getSpriteFrameByName("a1"), nullptr);
  EXPECT_EQ(cache.getSpriteFrameByName("shared"), nullptr);
  EXPECT_NE(cache.getSpriteFrameByName("b1"), nullptr);
  EXPECT_NE(cache.getSpriteFrameByName("p1"), nullptr);
  // Loading again adds what is missing.
  EXPECT_EQ(cache.addSpriteFramesWithFile(writablePath("ui/b.plist")), 1u);
  cache.removeSpriteFramesFromFile(writablePath("ui/a.plist"));  // nothing left of it
  // The reload added "shared" from b, since b1 was still there. The name now belongs to b, so
  // removing a once more must not take it.
  EXPECT_NE(cache.getSpriteFrameByName("shared"), nullptr);
}

// Whether a file was opened, as the kernel reports it.
class OpenWatch {
 public:
  // Non-blocking mode lets opened() return when no event is waiting. The watch follows the file
  // itself rather than its name, so the file has to exist by now and later be rewritten in place,
  // not replaced.
  explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK)) {
    if (fd_ >= 0) inotify_add_watch(fd_, path.c_str(), IN_OPEN);
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  // Without a descriptor read would fail and opened() would report false throughout, so a test has
  // to assert this first.
  bool watching() const { return fd_ >= 0; }
  // Opened since the last call (the kernel folds repeated opens into one event).
  bool opened() {
    // The kernel fills the buffer with inotify_event records, hence the alignment. Their contents
    // are not examined, because one file is watched for one kind of event.
    alignas(inotify_event) char events[4096];
    bool any = false;
    while (read(fd_, events, sizeof events) > 0) any = true;
    return any;
  }

 private:
  int fd_;
};

TEST_F(SpriteFrameCacheTest, ALoadedSheetIsNotReadAgainUntilSomethingOfItIsRemoved) {
  const auto frame = [](const char* name) {
    return SheetFrameEntry{name, Rect(0, 0, 4, 4), false, {}, {4, 4}};
  };
  const std::string path = writablePath("rows.plist");
  writable.write("rows.plist", test_support::spriteSheetPlist("rows.png", Size(8, 8),
                                                              {frame("held"), frame("loose")}));
  // Another sheet: one that names a frame of its own and one this one's too, loaded first.
  const std::string other = writablePath("other.plist"), sharing = writablePath("sharing.plist");
  writable.write("other.plist",
                 test_support::spriteSheetPlist("other.png", Size(8, 8), {frame("other")}));
  writable.write("sharing.plist",
                 test_support::spriteSheetPlist("sharing.png", Size(8, 8), {frame("loose")}));
  // Set up after rows.plist has been written, because a watch needs an existing file.
  OpenWatch watch(path);
  ASSERT_TRUE(watch.watching());
  // Declared outside the steps because one step fills it and a later one empties it.
  RefPtr<Animation> holder;
  // A step runs its preparation, then adds the sheet again. The flag says whether that add has to
  // open the file and the count how many frames it has to bring. Steps build on the state left by
  // earlier ones, so their order matters.
  struct Step {
    const char* what;
    std::function<void()> before;
    bool read;
    size_t added;
  };
  const Step steps[] = {
      {"first add", [] {}, true, 2},
      {"second add", [] {}, false, 0},
      {"third add", [] {}, false, 0},
      {"after its unused frame is dropped",
       [&] {
         // The animation's reference marks "held" as in use, so "loose" is the one dropped. The
         // sheet is then incomplete, and the next add must read it again and bring back that one
         // frame.
         holder = Animation::create({cache.getSpriteFrameByName("held")}, 0.1f);
         Director::instance().step();  // the new frames leave the autorelease pool
         cache.removeUnusedSpriteFrames();
       },
       true, 1},
      {"add after that", [] {}, false, 0},
      {"after its removal, the file changed",
       [&] {
         // With the animation gone and the sheet's frames removed, nothing of the old text
         // remains, so the next add finds the three frames of the new one.
         holder = nullptr;
         cache.removeSpriteFramesFromFile(path);
         writable.write("rows.plist",
                        test_support::spriteSheetPlist(
                            "rows.png", Size(8, 8), {frame("held"), frame("loose"), frame("new")}));
       },
       true, 3},
      {"add after the change", [] {}, false, 0},
      {"after the whole cache is emptied", [&] { cache.removeSpriteFrames(); }, true, 3},
      {"after another sheet's frames are removed",
       [&] {
         // Removing a sheet that shares no name with this one must leave it counted as complete,
         // so the file is not opened.
         cache.addSpriteFramesWithFile(other);
         cache.removeSpriteFramesFromFile(other);
       },
       false, 0},
      {"after a sheet that gave one of its names first is removed",
       [&] {
         // The sharing sheet is loaded first and so owns "loose"; this sheet then supplies "held"
         // and "new". Removing the sharing sheet takes "loose" away, so this sheet must be read
         // again although none of the frames it supplied was removed. That read adds one frame.
         cache.removeSpriteFrames();
         cache.addSpriteFramesWithFile(sharing);
         cache.addSpriteFramesWithFile(path);
         cache.removeSpriteFramesFromFile(sharing);
       },
       true, 1},
      {"add after that again", [] {}, false, 0},
  };
  for (const Step& step : steps) {
    step.before();
    // Discards the events caused by the preparation, which may itself write or load the file, so
    // that the next call reports the measured add alone.
    watch.opened();
    EXPECT_EQ(cache.addSpriteFramesWithFile(path), step.added) << step.what;
    EXPECT_EQ(watch.opened(), step.read) << step.what;
    // Whatever was dropped before, both frames have to be back after the add, whether or not the
    // file was read.
    EXPECT_NE(cache.getSpriteFrameByName("loose"), nullptr) << step.what;
    EXPECT_NE(cache.getSpriteFrameByName("held"), nullptr) << step.what;
  }
  // This name is found in the rewritten text but not in the first one.
  EXPECT_NE(cache.getSpriteFrameByName("new"), nullptr);
}

TEST_F(SpriteFrameCacheTest, UnusedFramesAndTexturesCanBeDropped) {
  writable.write("s.plist",
                 test_support::spriteSheetPlist("s.png", Size(8, 8),
                                                {{"held", Rect(0, 0, 4, 4), false, {}, {4, 4}},
                                                 {"loose", Rect(4, 0, 4, 4), false, {}, {4, 4}}}));
  // This image exists on disk, whereas the sheet's s.png does not and is represented by a
  // placeholder.
  writable.write("t.png", test_support::pngHeaderBytes(16, 16));
  cache.addSpriteFramesWithFile(writablePath("s.plist"));
  // The RefPtrs keep the animation and the sprite through the frame run below, which drains the
  // pool.
  RefPtr<Animation> holder = Animation::create({cache.getSpriteFrameByName("held")}, 0.1f);
  RefPtr<Sprite> sprite = Sprite::create(writablePath("t.png"));
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
  // Until the pool is drained its references would make the new frames look used.
  Director::instance().step();

  cache.removeUnusedSpriteFrames();
  EXPECT_NE(cache.getSpriteFrameByName("held"), nullptr);
  EXPECT_EQ(cache.getSpriteFrameByName("loose"), nullptr);
  TextureCache& textures = TextureCache::instance();
  // One texture belongs to the sheet and is still held through the frame "held"; the other belongs
  // to the sprite.
  EXPECT_EQ(textures.size(), 2u);
  holder = nullptr;
  // Frames hold on to their texture, so they have to go first; otherwise the sheet's texture would
  // still count as used in the next call.
  cache.removeUnusedSpriteFrames();
  textures.removeUnusedTextures();
  EXPECT_EQ(textures.size(), 1u);  // the sprite still shows its texture
  EXPECT_NE(textures.textureForKey(writablePath("t.png")), nullptr);
}

TEST_F(SpriteFrameCacheTest, FramesArePointsUnderTheContentScale) {
  // With two pixels to the point, a sheet's numbers are halved when read back: the rectangle (8,
  // 8, 20, 40) becomes (4, 4, 10, 20).
  Director::instance().setContentScaleFactor(2);
  writable.write("hd.plist", test_support::spriteSheetPlist(
                                 "hd.png", Size(64, 64),
                                 {{"f", Rect(8, 8, 20, 40), false, Vec2(2, 2), Size(24, 44)}}));
  cache.addSpriteFramesWithFile(writablePath("hd.plist"));
  const SpriteFrame* f = cache.getSpriteFrameByName("f");
  EXPECT_EQ(f->getRect(), Rect(4, 4, 10, 20));
  EXPECT_EQ(f->getOffset(), Vec2(1, 1));
  EXPECT_EQ(f->getOriginalSize(), Size(12, 22));
  // The texture is scaled as well: the sheet's 64 pixels become 32 points.
  // getContentSizeInPixels() is the accessor that other tests use for the unscaled size.
  EXPECT_EQ(f->getTexture()->getContentSize(), Size(32, 32));
}

TEST_F(SpriteFrameCacheTest, ImagesAreReadOnlyForTheirSize) {
  // A PNG header without image data is enough, because just the width and height are needed.
  writable.write("x.png", test_support::pngHeaderBytes(30, 20));
  // The name ends in .png but the bytes do not start with the PNG signature, so the content has to
  // decide.
  writable.write("not.png", "GIF89a....................");
  EXPECT_EQ(Sprite::create(writablePath("not.png")), nullptr);
  EXPECT_EQ(Sprite::create(writablePath("missing.png")), nullptr);
  const std::string png = test_support::pngHeaderBytes(7, 9);
  Texture2D* fromMemory =
      TextureCache::instance().addImageData("buffer", std::vector<uint8_t>(png.begin(), png.end()));
  ASSERT_NE(fromMemory, nullptr);
  EXPECT_EQ(fromMemory->getContentSizeInPixels(), Size(7, 9));
  // In a PNG the width takes bytes 16 to 19 and the height the next four, so 20 bytes end just
  // before the height and the size cannot be known.
  const std::string cut = png.substr(0, 20);
  EXPECT_EQ(
      TextureCache::instance().addImageData("cut", std::vector<uint8_t>(cut.begin(), cut.end())),
      nullptr);
  // The sprite shows a part of the image, so its size comes from the rectangle, not from the 30 ×
  // 20 image.
  Sprite* part = Sprite::create(writablePath("x.png"), Rect(5, 5, 10, 4));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getContentSize(), Size(10, 4));
  Director::instance().step();
}

}  // namespace
