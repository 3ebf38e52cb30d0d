/*
 * Drives the cut scene generator against sprite sheets written for the test and a virtual clock. A
 * test calls start with a play speed and a quality index, writes the sheet it needs, has the
 * generator build onto the layer, then moves the clock and compares positions, scales, opacities
 * and callback times. Sheets have to be on disk before the generate call, because the sprites come
 * from them. Expected times are step lengths divided by the play speed, plus any part that does
 * not scale. Tests that loop over cases take a new start each round, and a new callback target
 * wherever they measure a callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CutSceneFixture.h"
#include "data/tables/UnitRecords.h"
#include "engine/Sprite.h"
#include "ui/ResourceFileManager.h"

namespace {

using cutscene_test::CutSceneFixture;

// Counts the callbacks it gets and notes the last sender.
class CallbackTarget : public engine::Node {
 public:
  static CallbackTarget* create() {
    auto* target = new CallbackTarget;
    return engine::finishCreate(target, target->init());
  }
  static engine::MenuHandler selector() { return engine::menuSelector(&CallbackTarget::Done); }
  void Done(engine::Ref* sender) {
    ++calls;
    lastSender = sender;
    // Counts through a pointer into the test, so that int has to live until the callback has run.
    if (outside) ++*outside;
  }
  int calls = 0;
  int* outside = nullptr;  // counted here too, for a target that may be gone
  engine::Ref* lastSender = nullptr;
};

// The target is built with the fixture, before any start(), so a test with a single callback can
// use it as it is. Tests that loop replace it, because calls is never set back to 0.
class CutSceneNodeGeneratorTest : public testing::Test, public CutSceneFixture {
 protected:
  CutSceneNodeGeneratorTest() { target = CallbackTarget::create(); }
  // Steps in frames of 1/1000 s until the callback comes; the virtual time it came at.
  double timeOfCallback(double limit) {
    while (target->calls == 0 && clock < limit) runTo(clock + 0.001);
    return clock;
  }
  // This is the test's own reference; setting it to null leaves the target to whoever else holds
  // it.
  engine::RefPtr<CallbackTarget> target;
};

TEST_F(CutSceneNodeGeneratorTest, QualityFactorFollowsTheGraphicQualityAtConstruction) {
  // Only index 1 halves the art; 0 and 2 both give 1, so the factor does not simply fall or rise
  // with the index.
  const std::pair<uint16_t, float> table[] = {{0, 1.0f}, {1, 0.5f}, {2, 1.0f}};
  for (const auto& [quality, factor] : table) {
    settings().graphicQualityIndex = quality;
    EXPECT_EQ(CCutSceneNodeGenerator::create()->GetQualityFactor(), factor) << quality;
  }
}

TEST_F(CutSceneNodeGeneratorTest, PlaySpeedThatIsNotPositiveCountsAsTheDefault) {
  EXPECT_EQ(CutScenePlaySpeed(2.8f), 2.8f);
  EXPECT_EQ(CutScenePlaySpeed(0.5f), 0.5f);
  // NaN and infinity need cases of their own: a plain "speed <= 0" check is false for both and
  // would let them through as divisors of the step times.
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(CutScenePlaySpeed(bad), 1.4f) << bad;
  }
}

// 1.2 s of steps shrink with the speed, the fixed 0.6 s wait does not.
TEST_F(CutSceneNodeGeneratorTest, TitleCallbackComesAfterTheScaledStepsAndTheFixedWait) {
  // Worked out: 1.2 / 1.4 + 0.6 is about 1.457 s and 1.2 / 2.8 + 0.6 about 1.029 s, so twice the
  // speed does not halve the whole. Speed 0 counts as 1.4 and gives the first time again.
  const std::pair<float, double> table[] = {
      {1.4f, 1.2 / 1.4 + 0.6}, {2.8f, 1.2 / 2.8 + 0.6}, {0.0f, 1.2 / 1.4 + 0.6}};
  for (const auto& [speed, expected] : table) {
    start(speed, 0);
    // With the target of the round before, calls would already be 1 and timeOfCallback would
    // return without a step.
    target = CallbackTarget::create();
    writeSheet(0, 0);
    const double begin = clock;
    ASSERT_TRUE(generator->GenerateTitle(layer, 0, 0, target.get(), CallbackTarget::selector()));
    // The callback is seen at the end of a 0.001 s frame, so it can read up to one frame late; the
    // tolerance of 0.0015 covers that.
    EXPECT_NEAR(timeOfCallback(begin + 3) - begin, expected, 0.0015) << speed;
    EXPECT_EQ(target->calls, 1);
    // The title is looked up after the callback, so it must still be a child of the layer at that
    // moment.
    EXPECT_EQ(target->lastSender, layer->getChildByTag(1100));
    // One more second shows that the callback is not repeated.
    runTo(clock + 1);
    EXPECT_EQ(target->calls, 1);
  }
}

TEST_F(CutSceneNodeGeneratorTest, TitleStartsAtTheTopDoubledAndTransparent) {
  start(1.4f, 1);
  writeSheet(1, 2);
  ASSERT_TRUE(generator->GenerateTitle(layer, 1, 2, target.get(), CallbackTarget::selector()));
  engine::Node* title = layer->getChildByTag(1100);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getZOrder(), 2);
  EXPECT_FLOAT_EQ(title->getPosition().x, 320);
  EXPECT_FLOAT_EQ(title->getPosition().y, 290 - 32);  // a 64 × 64 frame, top edge on top
  EXPECT_EQ(title->getScaleX(), 2);
  EXPECT_EQ(title->getOpacity(), 0);
  // Scale 1.5 is midway between the doubled start and 1, so the first shrink takes 0.2 of the
  // unscaled time and this is its half. Unscaled step times are divided by 1.4 to get clock times.
  runTo(0.1 / 1.4);
  EXPECT_NEAR(title->getScaleX(), 1.5f, 0.002f);
  // Midway from (1, 1) to (0, 0.9) is (0.5, 0.95): the width closes while the height hardly
  // changes.
  runTo(0.6 / 1.4);  // the squeeze to (0, 0.9) is halfway
  EXPECT_NEAR(title->getScaleX(), 0.5f, 0.002f);
  EXPECT_NEAR(title->getScaleY(), 0.95f, 0.002f);
}

// A caller may wait for the callback only after true. The cases are a sheet without the title
// frame, a null target, a null selector and an index whose sheet was not written; each must also
// leave the layer empty.
TEST_F(CutSceneNodeGeneratorTest, TitleReturnsFalseExactlyWhenNoCallbackWillCome) {
  start(1.4f, 0);
  writeSheet(0, 1, "title");
  EXPECT_FALSE(generator->GenerateTitle(layer, 0, 1, target.get(), CallbackTarget::selector()));
  // This sheet is complete, so the next two failures can come only from the null target and the
  // null selector.
  writeSheet(0, 2);
  EXPECT_FALSE(generator->GenerateTitle(layer, 0, 2, nullptr, CallbackTarget::selector()));
  EXPECT_FALSE(generator->GenerateTitle(layer, 0, 2, target.get(), nullptr));
  EXPECT_FALSE(generator->GenerateTitle(layer, 0, 5, target.get(), CallbackTarget::selector()));
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  // Three seconds is well past the 1.457 s a title needs at this speed, so a callback set up by
  // mistake would show here.
  runTo(3);
  EXPECT_EQ(target->calls, 0);
}

// The panel drops its layers when the callback comes: a target held only by the title's
// action stays alive until then.
TEST_F(CutSceneNodeGeneratorTest, TitleHoldsItsTargetUntilTheCallback) {
  // At speed 2.8 the callback is due after about 1.03 s, inside the 2 s run below.
  start(2.8f, 0);
  writeSheet(0, 0);
  ASSERT_TRUE(generator->GenerateTitle(layer, 0, 0, target.get(), CallbackTarget::selector()));
  int calls = 0;
  // Once the reference is dropped, target->calls can no longer be read, so the count has to go to
  // a local.
  target->outside = &calls;
  target = nullptr;
  runTo(2);  // ASan flags a use after free here if the target was not held
  EXPECT_EQ(calls, 1);
}

// Adds what a unit's cut scene needs: a holder node that slides, a card sheet for unit 42 and a
// flash sprite on the layer. Card and flash can be left out to reach the failure paths.
class UnitCutSceneTest : public CutSceneNodeGeneratorTest {
 protected:
  void startUnit(float speed, uint16_t quality, bool withCard, bool withFlash) {
    start(speed, quality);
    holder = engine::Node::create();
    holder->setContentSize(engine::Size(300, 400));
    holder->setPosition(100, 50);
    layer->addChild(holder);
    if (withFlash) {
      test_support::writeCutSceneSheet(writable, "ui/flash.plist", {"flash.png"},
                                       engine::Size(8, 8));
      singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
          "ui/flash.plist", eSheetSource::External, eSheetKeep::Temporary);
      // GenerateCutScene is given no pointer to the flash, only the layer that has it under tag
      // 1100.
      layer->addChild(engine::Sprite::createWithSpriteFrameName("flash.png"), 0, 1100);
    }
    if (withCard) {
      // The folder and frame names spell the unit id as 00042, so they have to change together
      // with unit.id below.
      test_support::writeCutSceneSheet(writable, "unit/unit_00042/unit_card_l.plist",
                                       {"unit_00042_l.png"}, engine::Size(200, 280));
    }
    unit.id = 42;
  }
  // A plain pointer to a child of the current layer. Each startUnit replaces it, and it must not
  // be used after that layer is gone.
  engine::Node* holder = nullptr;
  _sUnit_Spec_Data unit{};
};

TEST_F(UnitCutSceneTest, CardSlidesByTheHolderWidthAndBackThenCallsBack) {
  // Unlike the title, this scene has no fixed wait: all 1.4 s scale, giving a callback after 1.0 s
  // at speed 1.4 and after 0.5 s at 2.8.
  for (float speed : {1.4f, 2.8f}) {
    startUnit(speed, 0, true, true);
    target = CallbackTarget::create();
    const double begin = clock;
    ASSERT_TRUE(
        generator->GenerateCutScene(layer, holder, unit, target.get(), CallbackTarget::selector()));
    // The holder starts at x = 100 and is 300 wide. At 0.1 it has gone half the way, 100 + 150 =
    // 250; at 0.7 it stands at the far end, 100 + 300 = 400.
    runTo(begin + 0.1 / speed);
    EXPECT_NEAR(holder->getPosition().x, 250, 0.05f);
    runTo(begin + 0.7 / speed);
    EXPECT_NEAR(holder->getPosition().x, 400, 0.05f);
    EXPECT_NEAR(timeOfCallback(begin + 3) - begin, 1.4 / speed, 0.0015) << speed;
    // Back at the start when the callback comes, so the callback may rely on the holder being in
    // its old place.
    EXPECT_NEAR(holder->getPosition().x, 100, 0.05f);
    EXPECT_EQ(target->lastSender, holder);
    // Takes this round's nodes off the scene before the next startUnit builds its own.
    layer->removeFromParent();
  }
}

TEST_F(UnitCutSceneTest, CardAndFlash) {
  startUnit(1.4f, 1, true, true);
  ASSERT_TRUE(
      generator->GenerateCutScene(layer, holder, unit, target.get(), CallbackTarget::selector()));
  engine::Node* card = holder->getChildByTag(1102);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->getScaleX(), 2);  // half-size art at quality 1
  // The centre of the 300 × 400 holder is (150, 200), so the card sits 30 less in x and 20 more in
  // y.
  EXPECT_FLOAT_EQ(card->getPosition().x, 120);
  EXPECT_FLOAT_EQ(card->getPosition().y, 220);
  engine::Node* flash = layer->getChildByTag(1100);
  EXPECT_EQ(flash->getScaleX(), 2);
  EXPECT_EQ(flash->getOpacity(), 0);
  runTo(0.05 / 1.4);
  // The shrink is not one even step: from 2 to 1 over 0.2 at a steady rate, the scale here would
  // still be 1.75. The value 1.6 pins the faster start.
  EXPECT_NEAR(flash->getScaleX(), 1.6f, 0.002f);
  EXPECT_NEAR(flash->getOpacity(), 127.5f, 1.5f);
  runTo(0.2 / 1.4);
  EXPECT_NEAR(flash->getScaleX(), 1.0f, 0.002f);
  runTo(0.7 / 1.4);  // halfway through the fade out
  EXPECT_NEAR(flash->getOpacity(), 127.5f, 1.5f);
}

// The callback is set up before anything can fail.
TEST_F(UnitCutSceneTest, CallbackComesWithoutTheFlashSpriteOrTheCard) {
  startUnit(1.4f, 0, false, false);
  // False does not mean "no callback" here, unlike in GenerateTitle. The callback still comes, and
  // a caller that also continued by itself on false would go on twice.
  EXPECT_FALSE(
      generator->GenerateCutScene(layer, holder, unit, target.get(), CallbackTarget::selector()));
  EXPECT_EQ(holder->getChildrenCount(), 0u);
  // The clock is compared directly with 1.4 / 1.4 = 1.0, without a begin, as nothing has moved it
  // since the only start of this test.
  EXPECT_NEAR(timeOfCallback(3), 1.0, 0.0015);
  EXPECT_EQ(target->calls, 1);
}

class TurnBannerTest : public CutSceneNodeGeneratorTest {
 protected:
  // Writes eight frames, four pieces for each side, named like
  // image_battle_ui_main_turn_1_player.png. Both sides are there, so a test that finds nothing
  // shown cannot blame missing art.
  void writeBanner() {
    std::vector<std::string> frames;
    for (const char* side : {"player", "enemy"}) {
      for (int piece = 1; piece <= 4; ++piece) {
        frames.push_back("image_battle_ui_main_turn_" + std::to_string(piece) + "_" + side +
                         ".png");
      }
    }
    test_support::writeCutSceneSheet(writable, "ui/image/battle/ui/main.plist", frames,
                                     engine::Size(16, 16));
  }
};

TEST_F(TurnBannerTest, FourPiecesBelowTheCentrePieceThreeSweepsFromItsSide) {
  // The centre is x = 640, so the sweeps start at -20 and 1300. With a 16 wide frame both lie just
  // off the 1280 wide layer.
  const std::pair<uint8_t, float> sides[] = {{0, -660}, {1, 660}};
  for (const auto& [side, sweepFrom] : sides) {
    start(1.4f, 1);  // the banner is drawn on the full-size layer: nothing scales
    layer->setContentSize(engine::Size(1280, 580));
    writeBanner();
    // The result is false even when the banner is built and moving, so only the children tell
    // whether it worked.
    EXPECT_FALSE(generator->GenerateTurnEffect(layer, side));
    ASSERT_EQ(layer->getChildrenCount(), 4u);
    for (size_t piece = 0; piece < 4; ++piece) {
      engine::Node* node = layer->getChildren()[piece];
      EXPECT_EQ(node->getTag(), 1101);
      EXPECT_EQ(node->getOpacity(), 0);
      // Index 2 is the third piece added, and the only one that starts away from the centre. The
      // order of the children matters to this check.
      EXPECT_FLOAT_EQ(node->getPosition().x - 640, piece == 2 ? sweepFrom : 0);
      EXPECT_FLOAT_EQ(node->getPosition().y - 290, -210);
    }
    engine::Node* sweep = layer->getChildren()[2];
    const double begin = clock;
    runTo(begin + 1.0 / 1.4);  // halfway through the 1.6 s sweep after a 0.2 s fade in
    // Half of the start offset is left at half time, so the sweep is even and heads for the
    // centre: -660 gives -330.
    EXPECT_NEAR(sweep->getPosition().x - 640, sweepFrom / 2, 0.05f);
    layer->removeFromParent();
  }
}

TEST_F(TurnBannerTest, OtherSidesShowNothing) {
  start(1.4f, 0);
  // The art is present, so the empty layer is due to side 2 and not to a missing sheet.
  writeBanner();
  EXPECT_FALSE(generator->GenerateTurnEffect(layer, 2));
  EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(CutSceneNodeGeneratorTest, UnknownTypeOrIndexBuildsNothing) {
  start(1.4f, 0);
  // Both sheets really exist, which leaves the type and the index as the only reasons to refuse.
  writeSheet(3, 0);
  writeSheet(0, 5);
  EXPECT_FALSE(generator->Generate(layer, 3, 0));
  EXPECT_FALSE(generator->Generate(layer, 0, 5));
  EXPECT_FALSE(generator->GenerateAttack(layer, 5));
  EXPECT_FALSE(generator->GenerateDefence(layer, 5));
  EXPECT_FALSE(generator->GenerateSupport(layer, 5));
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  const auto& loaded = singleton<CResourceFileManager>::InstancePtr()->GetTemporarySheets();
  // The refusal has to come before the sheet is loaded. The name is type and index in two digits
  // each: type 3, index 0 is 0300, and type 0, index 5 is 0005.
  EXPECT_EQ(loaded.count(writable.path() + "/battle/bccutscene/0300.plist"), 0u);
  EXPECT_EQ(loaded.count(writable.path() + "/battle/bccutscene/0005.plist"), 0u);
}

// A sheet without the frame of sprite k: false, the k − 1 sprites before it stay without
// actions.
TEST_F(CutSceneNodeGeneratorTest, MissingFrameStopsAtItsSprite) {
  struct Case {
    uint8_t type, index;
    const char* missing;
    size_t before;
  };
  // In the second case object_01 belongs to the sixth sprite, so five are left on the layer; in
  // the third the very first sprite fails and none are.
  for (const Case& c : {Case{0, 2, "weapon_00", 4}, Case{1, 2, "object_01", 5},
                        Case{2, 3, "object_00", 0}, Case{0, 0, "fire_00", 3}}) {
    start(1.4f, 0);
    writeSheet(c.type, c.index, c.missing);
    EXPECT_FALSE(generator->Generate(layer, c.type, c.index));
    ASSERT_EQ(layer->getChildrenCount(), c.before) << c.missing;
    for (engine::Node* sprite : layer->getChildren()) {
      // Had each sprite been started as it was made, the earlier ones would be moving here.
      // Actions therefore begin only after the sprites have been made.
      EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    }
    layer->removeFromParent();
  }
}

TEST_F(CutSceneNodeGeneratorTest, SheetsLoadAsExternalAndAreNotKept) {
  start(1.4f, 0);
  writeSheet(1, 3);
  ASSERT_TRUE(generator->Generate(layer, 1, 3));
  EXPECT_EQ(layer->getChildrenCount(), 8u);
  for (engine::Node* sprite : layer->getChildren()) {
    // The counterpart of the missing frame case: with a complete sheet each of the eight sprites
    // runs exactly one action, its whole timeline.
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
  }
  const CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  EXPECT_TRUE(sheets.GetKeptSheets().empty());
  // The key begins with the writable path, which shows that the sheet came from there. Being in
  // the temporary list and not the kept one means it does not stay for good.
  EXPECT_EQ(sheets.GetTemporarySheets().count(writable.path() + "/battle/bccutscene/0103.plist"),
            1u);
}

}  // namespace
