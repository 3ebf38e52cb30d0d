/*
 * Opens the panel popup and the description bubble from small layouts that the fixtures write into
 * the test's folder before any popup is created. The uids in a layout become the tags by which the
 * tests find layers, labels and buttons. A panel popup reports its answer to a handler, logged as
 * "id:answer", and leaves the scene; the bubble has no handler and closes on an outside tap, the
 * back key or a timeout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformTestEnv.h"
#include "devserver/EngineFiles.h"
#include "devserver/LayoutFileWriter.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "engine/TouchDispatcher.h"
#include "platform/popups/PanelPopup.h"
#include "platform/popups/PanelPopupDescription.h"

namespace {

using test_support::layoutFile;
using test_support::layoutHead;
using test_support::layoutWidget;
using test_support::XmlElement;

XmlElement Label(int uid) { return layoutWidget("label", {{"uid", std::to_string(uid)}}); }

// The uid finds the button and the event is what a press reports: button 2 of the question layer
// has event 1, so pressing it logs "9:1".
XmlElement Button(int uid, int event) {
  return layoutWidget("button", {{"uid", std::to_string(uid)}, {"event", std::to_string(event)}});
}

// One layer per style, each with the labels of its kind and its button menu 104.
std::string PopupLayout() {
  // Every layer gets labels 102 and 103, then the extra labels of its style, then the button menu.
  auto style = [](int tag, std::vector<XmlElement> extra, std::vector<XmlElement> buttons) {
    std::vector<XmlElement> children = {Label(102), Label(103)};
    for (XmlElement& e : extra) children.push_back(std::move(e));
    children.push_back(layoutWidget("menu", {{"uid", "104"}, {"width", "400"}, {"height", "80"}},
                                    std::move(buttons)));
    return layoutWidget("layer", {{"uid", std::to_string(tag)}, {"width", "800"}, {"height", "400"}},
                        std::move(children));
  };
  // The layer uids 1, 2, 6 and 14 are the style values themselves. Only style 2 has both number
  // labels 107 and 108; style 14 has 107 alone, and styles 1 and 6 have neither.
  return layoutFile(layoutHead({}, {}),
                    {style(1, {}, {Button(1, 1)}),
                     style(2, {Label(107), Label(108)}, {Button(1, 2), Button(2, 1)}),
                     style(6, {}, {Button(1, 2), Button(2, 1)}),
                     style(14, {Label(107)}, {Button(1, 2), Button(2, 1)})});
}

class PopupTest : public ::testing::Test {
 protected:
  // The layout must be on disk before a test calls create, which fails without it.
  PopupTest() { env.dir.write(CPanelPopup::kLayout, PopupLayout()); }

  CPanelPopup* Open(CPanelPopup::ePopupStyle style, ICallBackHandler* handler) {
    CPanelPopup* popup = CPanelPopup::create(nullptr);
    // The doubled backslashes pass a real backslash and letter, as layout text would, so the tests
    // can see which texts have their escapes converted. The 9 is the id that comes back in the
    // handler's log.
    popup->OpenPopupPanel(style, "T\\n", "a\\nb", "c\\td", 9, handler);
    popup->setTag(CPanelPopup::kTag);
    env.scene->addChild(popup);
    return popup;
  }
  // Reads a label inside the layer of a style. A missing label gives "(none)", but the layer
  // itself must exist.
  static std::string Text(CPanelPopup* popup, int style, int tag) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(popup->getChildByTag(style)->getChildByTag(tag));
    return label ? label->getString() : "(none)";
  }
  // Only finds the button and returns it; the caller presses it with activate().
  static engine::MenuItem* Press(CPanelPopup* popup, int style, int button) {
    return dynamic_cast<engine::MenuItem*>(
        popup->getChildByTag(style)->getChildByTag(CPanelPopup::eButtons)->getChildByTag(button));
  }

  PlatformTestEnv env;
};

TEST_F(PopupTest, EachStyleShowsItsNodeLabelsAndSound) {
  struct Case {
    CPanelPopup::ePopupStyle style;
    const char* second;  // label 107
    const char* sound;
  };
  const Case cases[] = {{CPanelPopup::ePopupStyle_Notice, "(none)", "ui_05"},
                        {CPanelPopup::ePopupStyle_Question, "c\td", "ui_06"},
                        {CPanelPopup::ePopupStyle_GoldShortage, "(none)", "ui_05"},
                        {CPanelPopup::ePopupStyle_GoldPayment, "c\td", "ui_05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // Forgets the sounds of the case before, so that exactly one effect is expected each time.
    engine::AudioEngine::instance().reset();
    CPanelPopup* popup = Open(c.style, nullptr);
    // All four layers stay in the tree and only the one whose tag equals the style is visible.
    for (int tag : {1, 2, 6, 14}) EXPECT_EQ(popup->getChildByTag(tag)->isVisible(), tag == c.style);
    EXPECT_EQ(Text(popup, c.style, CPanelPopup::eTitle), "T\\n");  // titles unchanged
    EXPECT_EQ(Text(popup, c.style, CPanelPopup::eText), "a\nb");
    EXPECT_EQ(Text(popup, c.style, CPanelPopup::eSecond), c.second);
    ASSERT_EQ(engine::AudioEngine::instance().effects().size(), 1u);
    EXPECT_NE(engine::AudioEngine::instance().effects().begin()->second.path.find(c.sound),
              std::string::npos);
    popup->removeFromParent();
  }
  CPanelPopup* numbers = CPanelPopup::create(nullptr);
  // This overload takes the parent scene and two numbers in place of the second text. Zero must be
  // shown as "0", not left blank.
  numbers->OpenPopupPanel(env.scene, CPanelPopup::ePopupStyle_Question, "t", "x", 1, nullptr, 0, 0);
  EXPECT_EQ(Text(numbers, 2, CPanelPopup::eSecond), "0");
  EXPECT_EQ(Text(numbers, 2, CPanelPopup::eThird), "0");
  // 4200000000 is above 2147483647, so a signed 32-bit conversion would show -94967296.
  numbers->OpenPopupPanel(env.scene, CPanelPopup::ePopupStyle_Question, "t", "x", 1, nullptr,
                          4200000000u, 7);
  EXPECT_EQ(Text(numbers, 2, CPanelPopup::eSecond), "4200000000");  // unsigned
  // An unknown style hides every layer and leaves none from the style before.
  numbers->SetPopupStyle(static_cast<CPanelPopup::ePopupStyle>(3));  // no such node
  for (int tag : {1, 2, 6, 14}) EXPECT_FALSE(numbers->getChildByTag(tag)->isVisible());
}

TEST_F(PopupTest, BackIsCancelHiddenPopupsIgnorePressesAndEachAnswersOnce) {
  PopupAnswers answers;
  CPanelPopup* notice = Open(CPanelPopup::ePopupStyle_Notice, &answers);
  notice->keyBackClicked();  // Cancel even on a one-button notice
  EXPECT_EQ(answers.log, std::vector<std::string>{"9:2"});

  CPanelPopup* question = Open(CPanelPopup::ePopupStyle_Question, &answers);
  // Answering takes the popup off the scene, which could free it; this reference keeps it alive
  // for the second press and the parent check.
  engine::RefPtr<CPanelPopup> kept(question);
  question->setVisible(false);
  // The button is still in the tree, so the popup itself has to refuse a press while hidden: the
  // log stays at one entry.
  Press(question, 2, 2)->activate();
  EXPECT_EQ(answers.log.size(), 1u);
  question->setVisible(true);
  Press(question, 2, 2)->activate();
  // The press before this one has already answered, so this one must add nothing to the log.
  Press(question, 2, 1)->activate();
  EXPECT_EQ(answers.log, (std::vector<std::string>{"9:2", "9:1"}));
  EXPECT_EQ(question->getParent(), nullptr);

  CPanelPopup* silent = Open(CPanelPopup::ePopupStyle_Notice, nullptr);
  // With no handler there is nobody to report to, but the popup must still close.
  Press(silent, 1, 1)->activate();
  EXPECT_EQ(silent->getParent(), nullptr);
}

TEST_F(PopupTest, AHandlerThatClosesTheFrontPanelGetsOneReport) {
  PopupAnswers answers;
  CPanelPopup* popup = Open(CPanelPopup::ePopupStyle_Question, &answers);
  bool gone = false;
  // Runs inside the popup's own report. The popup must already be off the scene, so that a handler
  // can open another panel, and neither the back key nor Close may cause a second report.
  answers.onReport = [&] {
    gone = env.scene->getChildByTag(CPanelPopup::kTag) == nullptr;
    popup->keyBackClicked();
    popup->Close();
  };
  Press(popup, 2, 2)->activate();
  EXPECT_TRUE(gone);
  EXPECT_EQ(answers.log, std::vector<std::string>{"9:1"});
}

TEST_F(PopupTest, TutorialTargetsNameTheButtons) {
  CPanelPopup* popup = Open(CPanelPopup::ePopupStyle_Notice, nullptr);
  EXPECT_EQ(popup->FindChild(73), Press(popup, 1, 1));
  EXPECT_EQ(popup->FindChild(80), Press(popup, 1, 1));
  // The target picks its own layer, not the visible one: 14 gives button 2 of the question layer
  // although a notice is open.
  EXPECT_EQ(popup->FindChild(14), Press(popup, 2, 2));
  EXPECT_EQ(popup->FindChild(15), nullptr);
}

TEST_F(PopupTest, AMissingLayoutCreatesNothing) {
  // Removes the file that the fixture's constructor wrote.
  std::remove(env.Writable(CPanelPopup::kLayout).c_str());
  EXPECT_EQ(CPanelPopup::create(nullptr), nullptr);
}

// The bubble's frame is a 300 × 200 sprite of an external sheet; the layout centres the layer
// on the screen, so that its points are the screen's.
class DescriptionTest : public ::testing::Test {
 protected:
  DescriptionTest() {
    env.dir.write("ui/desc.plist",
                  test_support::spriteSheetPlist(
                      "desc.png", engine::Size(512, 256),
                      {{"frame.png", engine::Rect(0, 0, 300, 200), false, {}, engine::Size(300, 200)}}));
    env.dir.write("ui/desc.png", test_support::pngHeaderBytes(512, 256));
    // The frame image is node 1000 and holds the title 1001 and the text 1002, so the labels move
    // with it when the bubble is placed.
    env.dir.write(CPanelPopup_Description::kLayout,
                  layoutFile(layoutHead({{"x", "50"}, {"y", "50"}}, {{"ui/desc.plist"}}),
                             {layoutWidget("image", {{"uid", "1000"}, {"src", "frame.png"}},
                                           {Label(1001), Label(1002)})}));
  }
  CPanelPopup_Description* Open(engine::Vec2 point) {
    CPanelPopup_Description* popup =
        CPanelPopup_Description::create(nullptr, "Title\\n", "Text\\n", point);
    popup->setTag(CPanelPopup_Description::kTag);
    env.scene->addChild(popup);
    // One step runs after the bubble is added, before a test sends it touches or reads its
    // position.
    engine::Director::instance().step();
    return popup;
  }
  void Tap(engine::Vec2 at) {
    engine::TouchDispatcher& touches = engine::Director::instance().touchDispatcher();
    touches.touchBegan(1, at);
    touches.touchEnded(1, at);
  }
  engine::Node* Shown() { return env.scene->getChildByTag(CPanelPopup_Description::kTag); }

  PlatformTestEnv env;
};

TEST_F(DescriptionTest, TheBubbleStaysInsideTheScreen) {
  struct Case {
    engine::Vec2 point;
    engine::Vec2 centre;
  };
  // The centre must stay half a frame from each edge: x from 150 to 1130 and y from 100 to 620. So
  // (100, 700) becomes (150, 620), while a point already within the limits is unchanged.
  const Case cases[] = {{{0, 0}, {150, 100}},        {{1280, 720}, {1130, 620}},
                        {{640, 360}, {640, 360}},    {{100, 700}, {150, 620}},
                        {{1200, 50}, {1130, 100}},   {{150, 100}, {150, 100}}};
  for (const Case& c : cases) {
    const engine::Vec2 got = CPanelPopup_Description::ClampToScreen(c.point, engine::Size(300, 200));
    EXPECT_FLOAT_EQ(got.x, c.centre.x) << c.point.x << "," << c.point.y;
    EXPECT_FLOAT_EQ(got.y, c.centre.y) << c.point.x << "," << c.point.y;
  }
  CPanelPopup_Description* popup = Open({0, 0});
  engine::Node* frame = popup->getChildByTag(CPanelPopup_Description::eFrame);
  EXPECT_FLOAT_EQ(frame->getPosition().x, 150);
  auto* title = dynamic_cast<engine::LabelProtocol*>(frame->getChildByTag(1001));
  auto* text = dynamic_cast<engine::LabelProtocol*>(frame->getChildByTag(1002));
  // The title keeps its backslash and n as typed; only the text below has its escape turned into a
  // line break.
  EXPECT_EQ(title->getString(), "Title\\n");
  EXPECT_EQ(text->getString(), "Text\n");
}

TEST_F(DescriptionTest, TapsInsideKeepItTapsOutsideCloseItAndItGoesAfterFiveSeconds) {
  Open({640, 360});
  // The frame is centred here and covers x from 490 to 790 and y from 260 to 460, so this tap is
  // inside and (10, 10) is outside.
  Tap({640, 360});
  EXPECT_NE(Shown(), nullptr);
  Tap({10, 10});
  EXPECT_EQ(Shown(), nullptr);

  Open({640, 360});
  // The bubble must last 4.9 seconds and be gone by 5.1.
  engine::Director::instance().runFor(4.9f);
  EXPECT_NE(Shown(), nullptr);
  engine::Director::instance().runFor(0.2f);
  EXPECT_EQ(Shown(), nullptr);

  auto* popup = Open({640, 360});
  popup->keyBackClicked();
  EXPECT_EQ(Shown(), nullptr);
}

}  // namespace
