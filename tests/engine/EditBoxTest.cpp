/*
 * Tests a text box through touches and a simulated keyboard. A tap or openKeyboard starts editing,
 * typeText adds to the text after the filter of the input mode and the length limit, and
 * pressReturn or closeKeyboard ends it. The delegate is told of these stages, and the recorder
 * turns them into strings, so that one comparison covers both their order and the text at that
 * moment.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/EditBox.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace {

using engine::EditBox;
using engine::EditBoxInputMode;
using engine::Size;
using engine::Vec2;

// Notes every notification as "<what>:<text of the box>".
class Recorder : public engine::EditBoxDelegate {
 public:
  void editBoxEditingDidBegin(EditBox* box) override { note("began", box->getText()); }
  void editBoxEditingDidEnd(EditBox* box) override { note("ended", box->getText()); }
  void editBoxTextChanged(EditBox*, const std::string& text) override { note("changed", text); }
  void editBoxReturn(EditBox* box) override { note("return", box->getText()); }
  std::vector<std::string> events;

 private:
  void note(const char* what, const std::string& text) { events.push_back(what + (":" + text)); }
};

engine::Scale9Sprite* background() {
  auto texture = engine::adoptRef(new engine::Texture2D("box.png", Size(30, 30), true));
  return engine::Scale9Sprite::createWithSpriteFrame(
      engine::SpriteFrame::create(texture.get(), engine::Rect(0, 0, 30, 30)));
}

// A 200 × 40 box centred at (300, 200).
class EditBoxTest : public testing::Test, public engine_test::WidgetFixture {
 protected:
  void SetUp() override {
    box = EditBox::create(Size(200, 40), background());
    // The box now covers x 200 to 400 and y 180 to 220, which the touch points in the tests rely
    // on.
    box->setPosition(300, 200);
    box->setDelegate(&recorder);
    scene->addChild(box);
  }
  EditBox* box = nullptr;
  Recorder recorder;
};

TEST_F(EditBoxTest, DelegateHearsBeganChangesEndedThenReturn) {
  touches().tap(Vec2(300, 200));
  EXPECT_TRUE(box->isEditing());
  box->typeText("ab");
  box->typeText("c");
  box->typeText("");
  box->pressReturn();
  EXPECT_FALSE(box->isEditing());
  // Empty input is not reported as a change, and the end of editing is told before the return key.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"began:", "changed:ab", "changed:abc",
                                                       "ended:abc", "return:abc"}));

  // Closing without the return key tells only of the end; typing while closed does nothing.
  recorder.events.clear();
  box->openKeyboard();
  box->closeKeyboard();
  box->typeText("x");
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"began:abc", "ended:abc"}));
}

TEST_F(EditBoxTest, TapsElsewhereOrOnADisabledBoxDoNotOpenIt) {
  touches().tap(Vec2(300, 300));
  EXPECT_FALSE(box->isEditing());
  // Began on the box, lifted off it.
  touches().touchBegan(0, Vec2(300, 200));
  touches().touchEnded(0, Vec2(600, 200));
  EXPECT_FALSE(box->isEditing());
  box->setEnabled(false);
  touches().tap(Vec2(300, 200));
  EXPECT_FALSE(box->isEditing());
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(EditBoxTest, MaximumLengthCountsUtf8Characters) {
  struct Case {
    int maxLength;
    const char* start;
    const char* typed;
    const char* result;
  };
  // Typed text is cut to what still fits: with a limit of 4 and two characters present, two of the
  // three typed are kept. Limits of 0 and -1 let everything through.
  const Case cases[] = {
      {4, "", "日本語abc", "日本語a"},
      {4, "가나", "다라마", "가나다라"},
      {2, "ab", "c", "ab"},  // full: nothing changes, nothing is told
      {0, "", "unlimited text", "unlimited text"},
      {-1, "x", "é€😀", "xé€😀"},
      {3, "", "\xC3x\xC3", "\xC3x\xC3"},  // a malformed byte counts as one character
  };
  for (const Case& c : cases) {
    box->setMaxLength(c.maxLength);
    box->setText(c.start);
    recorder.events.clear();
    box->openKeyboard();
    box->typeText(c.typed);
    box->closeKeyboard();
    EXPECT_EQ(box->getText(), c.result) << c.typed;
    // A change is told once; typing into a full box tells nothing.
    EXPECT_EQ(recorder.events.size(), std::string(c.start) == c.result ? 2u : 3u) << c.typed;
  }
}

TEST_F(EditBoxTest, InputModesFilterWhatTheKeyboardTypes) {
  const std::pair<EditBoxInputMode, const char*> cases[] = {
      {EditBoxInputMode::Numeric, "12"},
      {EditBoxInputMode::Decimal, "1.2"},
      {EditBoxInputMode::SingleLine, "a1.2b"},
      {EditBoxInputMode::Any, "a1.2\nb"},
  };
  for (const auto& [mode, expected] : cases) {
    // Typed text is added to what is there, so the box is emptied for each mode.
    box->setText("");
    box->setInputMode(mode);
    box->openKeyboard();
    box->typeText("a1.2\nb");
    // In Any mode the typed line break stays in the text, while the return key ends editing and
    // adds none.
    box->pressReturn();
    EXPECT_EQ(box->getText(), expected);
  }
}

TEST_F(EditBoxTest, ShowsPlaceholderTextOrMaskedPassword) {
  box->setPlaceHolder("name");
  EXPECT_EQ(box->getDisplayedText(), "name");
  box->setText("日本");
  EXPECT_EQ(box->getDisplayedText(), "日本");
  box->setInputFlag(engine::EditBoxInputFlag::Password);
  // One star stands for one character, not for one byte: these two characters take six bytes in
  // UTF-8.
  EXPECT_EQ(box->getDisplayedText(), "**");
  // Set by code: the delegate hears nothing and no limit applies.
  box->setMaxLength(1);
  box->setText("long text");
  EXPECT_EQ(box->getText(), "long text");
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(box->getBackgroundSprite()->getContentSize(), Size(200, 40));
}

TEST_F(EditBoxTest, DelegateMayRemoveTheBoxOnReturn) {
  struct Remover : Recorder {
    void editBoxReturn(EditBox* b) override {
      Recorder::editBoxReturn(b);
      // Comes after the text has been noted, because removal may free the box in the middle of its
      // own return handling; the checks below therefore use only the recorder and the scene.
      b->removeFromParent();
    }
  } remover;
  box->setDelegate(&remover);
  box->openKeyboard();
  box->pressReturn();
  EXPECT_EQ(remover.events.back(), "return:");
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
