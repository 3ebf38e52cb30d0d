/*
 * Checks the kit's helpers for typed input: reading integers, working out percentage shares,
 * cutting UTF-8 text to a byte limit, and setting up and raising edit boxes. The number and text
 * tests are plain calls compared with expected values. The edit box tests share a fixture that
 * puts a content node holding one box into a running scene. They move time on by stepping the
 * Director themselves, so each expected position follows from the number of frames stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/ActionMove.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "panels/kit/EditBoxes.h"
#include "panels/kit/KitNumbers.h"
#include "panels/kit/PanelTexts.h"
#include "support/EngineSandbox.h"

namespace {

// Anything but an optional single sign followed by digits up to the end reads as 0, even when
// digits come first as in "12x". A number outside 64 bits stops at the nearer limit and does not
// wrap.
TEST(KitNumbersTest, ATypedIntegerIsSignAndDigitsOnlyAndSaturates) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // The rows around the limits sit one apart: 9223372036854775808 is one past kMax and stays at
  // kMax, while the same digits with a minus are exactly kMin. The negative side therefore reaches
  // one further than the positive. The longer rows overflow by whole digits.
  const std::pair<const char*, int64_t> cases[] = {
      {"", 0},           {"abc", 0},       {"12x", 0},       {"x12", 0},     {"-", 0},
      {"+", 0},          {" 5", 0},        {"-5", -5},       {"+7", 7},      {"0042", 42},
      {"9223372036854775807", kMax},       {"9223372036854775808", kMax},
      {"-9223372036854775808", kMin},      {"-9223372036854775809", kMin},
      {"12345678901234567890", kMax},      {"-12345678901234567890", kMin},
      {"99999999999999999999999", kMax},   {"--5", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseTypedInteger(text), value) << text;
}

TEST(KitNumbersTest, SharesAreWorkedOutInSinglePrecisionInTheOrderAsked) {
  // A whole of 0 gives a share of 0 in both orders instead of a division by zero.
  EXPECT_EQ(SharePercent(5, 0, eShareOrder::ScaleFirst), 0);
  EXPECT_EQ(SharePercent(5, 0, eShareOrder::DivideFirst), 0);
  EXPECT_EQ(SharePercent(0, 7, eShareOrder::DivideFirst), 0);
  // Both orders agree here: 5 × 100 / 200 and 5 / 200 × 100 each come to 2.5. The thirds below are
  // where the order shows.
  EXPECT_EQ(SharePercent(5, 200, eShareOrder::ScaleFirst), 2.5);
  EXPECT_EQ(SharePercent(5, 200, eShareOrder::DivideFirst), 2.5);
  // 1/3 rounds to 0x3EAAAAAB in float; × 100 rounds to 33.33333587646484375, while 100/3 rounds
  // to 33.333332061767578125 (the nearest floats, worked out by hand from their bit patterns).
  EXPECT_EQ(SharePercent(1, 3, eShareOrder::DivideFirst), 33.33333587646484375);
  EXPECT_EQ(SharePercent(1, 3, eShareOrder::ScaleFirst), 33.333332061767578125);
  // Each is the float a reference computation in float gives, and neither is the double one.
  for (const auto& [part, whole] : {std::pair<int64_t, int64_t>{7, 9}, {2, 7}, {123, 456}}) {
    // The cast around the inner step rounds it to single precision before the next one, even on a
    // platform that evaluates float expressions in a wider type.
    EXPECT_EQ(SharePercent(part, whole, eShareOrder::ScaleFirst),
              static_cast<float>(static_cast<float>(part) * 100.0f) / static_cast<float>(whole));
    EXPECT_EQ(SharePercent(part, whole, eShareOrder::DivideFirst),
              static_cast<float>(static_cast<float>(part) / static_cast<float>(whole)) * 100.0f);
  }
}

TEST(PanelTextsTest, AUtf8PrefixEndsOnACharacterBoundary) {
  // "a" (1 byte), "é" C3 A9 (2), "€" E2 82 AC (3), "😀" F0 9F 98 80 (4).
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  // Limits 4 and 5 fall inside the three-byte character that starts at offset 3, so both cut back
  // to 3. Limit 11 is past the 10 bytes of the text and returns all of it.
  const size_t ends[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};  // by limit 0..11
  for (size_t limit = 0; limit < std::size(ends); ++limit) {
    EXPECT_EQ(Utf8Prefix(text, limit), text.substr(0, ends[limit])) << limit;
  }
  EXPECT_EQ(Utf8Prefix("abcdef", 4), "abcd");
  EXPECT_EQ(Utf8Prefix("abc", 10), "abc");
  EXPECT_EQ(Utf8Prefix("", 3), "");
  // A stray continuation byte and a lead byte without its continuations count one byte each.
  EXPECT_EQ(Utf8Prefix("\x80\x80z", 2), "\x80\x80");
  // Reading E2 as the start of a full three-byte character would cut this back to "a"; counted
  // singly, the three bytes fit the limit of 3.
  EXPECT_EQ(Utf8Prefix("a\xE2\x82z", 3), "a\xE2\x82");
  EXPECT_EQ(Utf8Prefix("\xFF\xFE", 1), "\xFF");
}

engine::Scale9Sprite* Background() {
  auto texture = engine::adoptRef(new engine::Texture2D("box.png", engine::Size(30, 30), true));
  return engine::Scale9Sprite::createWithSpriteFrame(
      engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, 30, 30)));
}

// Does nothing on return; the tests only compare its address with the delegate the box reports.
class Delegate : public engine::EditBoxDelegate {
 public:
  void editBoxReturn(engine::EditBox*) override {}
};

class EditBoxesTest : public ::testing::Test {
 protected:
  EditBoxesTest() {
    scene = engine::Scene::create();
    content = engine::Node::create();
    // The resting place that the raise test measures from: a rise of 160 ends at y 210, one of 20
    // at y 70.
    content->setPosition(100, 50);
    box = engine::EditBox::create(engine::Size(200, 40), Background());
    // Together with the content's tag below, this makes the path {1000, 1201} by which the tests
    // find the box from the scene.
    content->addChild(box, 0, 1201);
    scene->addChild(content, 0, 1000);
    engine::Director::instance().runWithScene(scene);
    // Runs one frame of zero length, so the scene has been stepped before the test body starts but
    // no time has passed.
    engine::Director::instance().step(0);
  }
  // Members are destroyed after this body, so the Director is reset while the sandbox still
  // exists.
  ~EditBoxesTest() override { engine::Director::instance().reset(); }

  // Steps at 60 frames a second: 15 frames are a quarter of a second, 30 are half a second.
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) engine::Director::instance().step(1.0f / 60);
  }

  // Being a member, the sandbox is built before the constructor body creates any node.
  test_support::EngineSandbox sandbox;
  engine::Scene* scene = nullptr;
  engine::Node* content = nullptr;
  engine::EditBox* box = nullptr;
};

TEST_F(EditBoxesTest, AStyleIsAppliedInThePanelsFontAndWhatItLeavesOutStays) {
  Delegate delegate;
  // Set before the style is applied, because the style below names no input flag and must leave
  // this one alone.
  box->setInputFlag(engine::EditBoxInputFlag::Password);
  EditBoxStyle style;
  style.fontSize = 28;
  style.fontColor = {150, 255, 0};
  style.placeholderColor = engine::Color3B{1, 2, 3};
  style.placeholder = "clan name";
  style.maxLength = 12;
  style.inputMode = engine::EditBoxInputMode::SingleLine;
  style.returnType = engine::KeyboardReturnType::Done;
  EXPECT_EQ(SetUpEditBox(scene, {1000, 1201}, style, &delegate), box);
  EXPECT_EQ(box->getFontName(), "Droid sans");
  EXPECT_EQ(box->getFontSize(), 28);
  EXPECT_EQ(box->getFontColor(), (engine::Color3B{150, 255, 0}));
  EXPECT_EQ(box->getPlaceholderFontName(), "Droid sans");
  EXPECT_EQ(box->getPlaceholderFontSize(), 28);
  EXPECT_EQ(box->getPlaceholderFontColor(), (engine::Color3B{1, 2, 3}));
  EXPECT_EQ(box->getPlaceHolder(), "clan name");
  EXPECT_EQ(box->getMaxLength(), 12);
  EXPECT_EQ(box->getInputMode(), engine::EditBoxInputMode::SingleLine);
  EXPECT_EQ(box->getInputFlag(), engine::EditBoxInputFlag::Password) << "not in the style: kept";
  EXPECT_EQ(box->getReturnType(), engine::KeyboardReturnType::Done);
  EXPECT_EQ(box->getDelegate(), &delegate);
}

TEST_F(EditBoxesTest, AMissingEditBoxIsNullAndNothingChanges) {
  Delegate delegate;
  // The three ways to miss: no child with the last tag, a path that ends at the plain content
  // node, and no root to search from.
  EXPECT_EQ(SetUpEditBox(scene, {1000, 1202}, {}, &delegate), nullptr);
  EXPECT_EQ(SetUpEditBox(scene, {1000}, {}, &delegate), nullptr) << "not an edit box";
  EXPECT_EQ(SetUpEditBox(nullptr, {1000, 1201}, {}, &delegate), nullptr);
  EXPECT_EQ(box->getDelegate(), nullptr);
  // The box still has the font name it carried before any style, so the failed calls wrote nothing
  // to it.
  EXPECT_EQ(box->getFontName(), "Arial");
}

TEST_F(EditBoxesTest, ARaiseMovesTheContentUpOnceAndLowerReturnsItToItsPlace) {
  // With a duration of 0 the move is complete when the call returns, so no frames are stepped
  // before the position is checked.
  CEditBoxRaise instant(content, 160, 0);
  instant.Raise();
  EXPECT_EQ(content->getPosition(), engine::Vec2(100, 210));
  // Adding the rise again would end at 370, and a resting place taken anew here would make Lower
  // stop at 210.
  instant.Raise();
  EXPECT_EQ(content->getPosition(), engine::Vec2(100, 210)) << "a second start raises nothing more";
  instant.Lower();
  EXPECT_EQ(content->getPosition(), engine::Vec2(100, 50));
  instant.Lower();
  EXPECT_EQ(content->getPosition(), engine::Vec2(100, 50));

  CEditBoxRaise slow(content, 20, 0.5f);
  slow.Raise();
  EXPECT_TRUE(slow.IsRaised());
  Frames(15);  // a quarter of a second: half way
  // Half of the rise of 20 is 10, so y is near 60. The tolerance of 0.5 is less than one frame's
  // travel, which is 20 / 30 or about 0.67.
  EXPECT_NEAR(content->getPosition().y, 60, 0.5);
  // Asked again in mid-move: a fresh rise of 20 from y 60 would end at 80, not 70.
  slow.Raise();
  Frames(30);
  EXPECT_NEAR(content->getPosition().y, 70, 1e-3) << "the second start did not add to the rise";
  slow.Lower();
  Frames(30);
  EXPECT_NEAR(content->getPosition().y, 50, 1e-3);
  EXPECT_EQ(content->getPosition().x, 100);

  // Lowered half way up: back to the stored place, not 20 below where it got to.
  slow.Raise();
  Frames(15);
  slow.Lower();
  Frames(30);
  EXPECT_NEAR(content->getPosition().y, 50, 1e-3);
  EXPECT_FALSE(slow.IsRaised());
}

}  // namespace
