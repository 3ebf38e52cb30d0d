/*
 * Opens the simple message popup in its different styles and inspects the node tree it builds:
 * backgrounds, button rows, texts, close button and opening sound. Presses go straight to the
 * items through activate() or to keyBackClicked(), and a PopupAnswers log collects what the
 * handler hears, "7:1" for OK and "7:2" for cancel, close and back. What the popup can load
 * depends on the temporary folder the asset root points at, so a test prepares that folder, or
 * swaps it, before it opens a popup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTestEnv.h"
#include "data/DataFileMgr.h"
#include "devserver/InternalUiSheet.h"
#include "devserver/GameDataSet.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemLabel.h"
#include "platform/popups/PanelPopupSimple.h"

namespace {

using Popup = CPanelPopupSimple;

// Only packaged files: the internal sheet and the packaged language strings under the asset
// folder; the writable folder stays empty.
class PopupSimpleTest : public ::testing::Test {
 protected:
  PopupSimpleTest() {
    test_support::writeInternalUiSheet(assets);
    engine::FileUtils::instance().setAssetRoot(assets.path());
  }
  // Runs before the members are destroyed, so the asset root is let go while its folder still
  // exists. PlatformTestEnv does not drop CDataFileMgr, so it is dropped here; otherwise strings
  // loaded by one test would still be there for the next.
  ~PopupSimpleTest() override {
    PlatformTestEnv::Drop<CDataFileMgr>();
    engine::FileUtils::instance().setAssetRoot("");
  }

  // The 7 is the id that comes back in the reports. The tag lets a test find the popup again from
  // the scene, which is how the reentrancy test sees whether it has gone.
  Popup* Open(Popup::eBGStyle bg, Popup::eBtnStyle buttons, ICallBackHandler* handler,
              const char* title = "Title", const char* text = "Text") {
    Popup* popup = Popup::create(nullptr);
    popup->OpenPopupMessage(bg, buttons, true, title, text, 7, handler);
    popup->setTag(Popup::kTag);
    env.scene->addChild(popup);
    return popup;
  }
  static engine::Node* Content(Popup* popup) { return popup->getChildByTag(Popup::eContent); }
  static std::string Text(Popup* popup, int tag) {
    return dynamic_cast<engine::LabelTTF*>(Content(popup)->getChildByTag(tag))->getString();
  }
  // Two tags lead to a button: the row's tag is the button style, and the second tag is the place
  // within that row. With eBtn_CancelOk, 1 is cancel and 2 is OK; with eBtn_Confirm, 1 is the
  // single OK.
  static engine::MenuItem* Button(Popup* popup, int row, int tag) {
    return dynamic_cast<engine::MenuItem*>(
        Content(popup)->getChildByTag(Popup::eButtonRows)->getChildByTag(row)->getChildByTag(tag));
  }
  static engine::MenuItem* CloseButton(Popup* popup) {
    return dynamic_cast<engine::MenuItem*>(
        Content(popup)->getChildByTag(Popup::eCloseMenu)->getChildByTag(Popup::eCloseButton));
  }
  // Packs the tags of the visible children into one number, a decimal digit each. If only child 3
  // is visible the result is 3, if 1 and 2 are it is 12, and with none it is 0. One comparison
  // with a style value therefore proves both that the right child shows and that its siblings are
  // hidden.
  static int Shown(engine::Node* group) {
    int shown = 0;
    for (engine::Node* child : group->getChildren()) {
      if (child->isVisible()) shown = shown * 10 + child->getTag();
    }
    return shown;
  }

  // Declared first, so the engine is set up before the constructor body touches FileUtils, and it
  // is torn down last.
  PlatformTestEnv env;
  test_support::TempDir assets;
};

TEST_F(PopupSimpleTest, EachStyleShowsItsNodesAndPlaysItsSound) {
  struct Case {
    Popup::eBGStyle bg;
    Popup::eBtnStyle buttons;
    const char* sound;
  };
  const Case cases[] = {{Popup::eBG_Notice, Popup::eBtn_Confirm, "ui_05"},
                        {Popup::eBG_Alert, Popup::eBtn_CancelOk, "ui_05"},
                        {Popup::eBG_SelectLanguage, Popup::eBtn_Confirm, "ui_05"},
                        {Popup::eBG_Plain, Popup::eBtn_CancelOk, "ui_06"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bg);
    // Forgets the sound of the case before, so the count of one below belongs to this opening
    // alone.
    engine::AudioEngine::instance().reset();
    // The doubled backslashes put a backslash and a letter into the strings, not control
    // characters. The message must turn them into a real line break and tab, while the title keeps
    // them.
    Popup* popup = Open(c.bg, c.buttons, nullptr, "A\\nB", "a\\nb\\tc");
    EXPECT_EQ(Shown(Content(popup)->getChildByTag(Popup::eBackgrounds)), c.bg);
    EXPECT_EQ(Shown(Content(popup)->getChildByTag(Popup::eButtonRows)), c.buttons);
    EXPECT_EQ(Text(popup, Popup::eTitle), "A\\nB");  // titles unchanged
    EXPECT_EQ(Text(popup, Popup::eMessage), "a\nb\tc");
    // Asserted rather than expected, because the next check dereferences begin(), which an empty
    // container does not allow.
    ASSERT_EQ(engine::AudioEngine::instance().effects().size(), 1u);
    EXPECT_NE(engine::AudioEngine::instance().effects().begin()->second.path.find(c.sound),
              std::string::npos);
    popup->removeFromParent();
  }
  // Null texts are accepted and appear as "nullstr" in both labels.
  Popup* popup = Open(Popup::eBG_Notice, Popup::eBtn_Confirm, nullptr, nullptr, nullptr);
  EXPECT_EQ(Text(popup, Popup::eTitle), "nullstr");
  EXPECT_EQ(Text(popup, Popup::eMessage), "nullstr");
  EXPECT_EQ(Content(popup)->getChildByTag(Popup::eBackgrounds)->getChildByTag(1)->getChildByTag(0)
                ->getContentSize().width, 40);  // the title plate
  popup->SetCloseBtn(false);
  EXPECT_FALSE(CloseButton(popup)->isVisible());
}

TEST_F(PopupSimpleTest, ButtonsAndBackReportOnceAndHiddenPopupsIgnorePresses) {
  PopupAnswers answers;
  struct Case {
    const char* press;
    std::function<void(Popup*)> act;
    const char* report;
  };
  const Case cases[] = {
      {"ok", [](Popup* p) { Button(p, Popup::eBtn_CancelOk, 2)->activate(); }, "7:1"},
      {"cancel", [](Popup* p) { Button(p, Popup::eBtn_CancelOk, 1)->activate(); }, "7:2"},
      {"close", [](Popup* p) { CloseButton(p)->activate(); }, "7:2"},
      {"back", [](Popup* p) { p->keyBackClicked(); }, "7:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    answers.log.clear();
    Popup* popup = Open(Popup::eBG_Alert, Popup::eBtn_CancelOk, &answers);
    // The press takes the popup out of the scene. This extra reference keeps the object alive for
    // the second press and the getParent() check that follow.
    engine::RefPtr<Popup> kept(popup);
    // A press on the hidden popup must neither report nor close it, so it is still in the scene
    // when the same press is tried again visibly.
    popup->setVisible(false);
    c.act(popup);
    EXPECT_TRUE(answers.log.empty());
    EXPECT_EQ(popup->getParent(), env.scene);
    popup->setVisible(true);
    c.act(popup);
    c.act(popup);  // a second press: nothing
    // Comparing with a one-element list checks the result and also that two presses gave one
    // report.
    EXPECT_EQ(answers.log, std::vector<std::string>{c.report});
    EXPECT_EQ(popup->getParent(), nullptr);
  }
  Popup* silent = Open(Popup::eBG_Alert, Popup::eBtn_Confirm, nullptr);
  Button(silent, Popup::eBtn_Confirm, 1)->activate();  // no handler: only closes
  EXPECT_EQ(silent->getParent(), nullptr);
}

// A packaged sheet missing or broken leaves the popup without its button frames; an opener
// waiting on the answer (the update's failure, the first start's confirmations) must still get it.
TEST_F(PopupSimpleTest, WithoutItsSheetTheButtonsAreTextsThatStillAnswer) {
  test_support::TempDir empty;
  // Done before the first popup opens, so the sheet the fixture wrote into its own folder is out
  // of reach.
  engine::FileUtils::instance().setAssetRoot(empty.path());
  PopupAnswers answers;
  struct Case {
    int row, tag;
    const char* text;
    const char* report;
  };
  const Case cases[] = {{Popup::eBtn_Confirm, 1, "OK", "7:1"},
                        {Popup::eBtn_CancelOk, 1, "Cancel", "7:2"},
                        {Popup::eBtn_CancelOk, 2, "OK", "7:1"},
                        {0, 0, "X", "7:2"}};  // the close button
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    answers.log.clear();
    // Row 0 marks the close button, which belongs to no button row, so that case opens with style
    // 1 just to have a valid popup. The other cases open with the row they press.
    Popup* popup = Open(Popup::eBG_Alert, static_cast<Popup::eBtnStyle>(c.row ? c.row : 1), &answers);
    engine::MenuItem* item = c.row ? Button(popup, c.row, c.tag) : CloseButton(popup);
    // The cast tells the text fallback from a button built of frames: only the former is a
    // MenuItemFont. The label and size are read before activate(), since that closes the popup.
    auto* text = dynamic_cast<engine::MenuItemFont*>(item);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(text->getLabel())->getString(), c.text);
    EXPECT_GT(text->getContentSize().width, 0);  // something to touch
    item->activate();
    EXPECT_EQ(answers.log, std::vector<std::string>{c.report});
  }
}

TEST_F(PopupSimpleTest, AHandlerThatClosesTheFrontPanelGetsOneReport) {
  PopupAnswers answers;
  Popup* popup = Open(Popup::eBG_Alert, Popup::eBtn_CancelOk, &answers);
  bool goneBeforeReport = false;
  // PopupAnswers logs the report first and then runs this, so a second report caused from in here
  // would appear as a second log entry. The popup must already have left the scene by now, or a
  // handler that closes the front panel would find the one that is still answering.
  answers.onReport = [&] {
    // The handler closes what is in front, as the scenes' back handling does.
    goneBeforeReport = env.scene->getChildByTag(Popup::kTag) == nullptr;
    popup->keyBackClicked();
    popup->Close();
    // and opens the next popup in its place.
    Open(Popup::eBG_Notice, Popup::eBtn_Confirm, nullptr);
  };
  // One press sets off the whole chain: the popup leaves the scene, "7:1" is logged, the two
  // further closes do nothing, and a new popup opens under the same tag. When the press returns,
  // that new popup must still be there.
  Button(popup, Popup::eBtn_CancelOk, 2)->activate();
  EXPECT_TRUE(goneBeforeReport);
  EXPECT_EQ(answers.log, std::vector<std::string>{"7:1"});
  EXPECT_NE(env.scene->getChildByTag(Popup::kTag), nullptr);  // the new one
}

TEST_F(PopupSimpleTest, TheLanguageFormShowsTheFlagCardFromPackagedStrings) {
  test_support::writePackagedStrings(assets, 1000);
  // The card takes its language name from these strings, so they have to be loaded before the
  // popup opens.
  ASSERT_NE(singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile(), 0);
  Popup* popup = Popup::create(nullptr);
  // The popup is not added to the scene here: opening it is enough to build the nodes checked
  // below.
  popup->OpenPopupSelectLanguage(Popup::eBG_SelectLanguage, Popup::eBtn_CancelOk, 2, true, "T",
                                 "M", 1, nullptr);
  engine::Node* card = Content(popup)->getChildByTag(0);
  ASSERT_NE(card, nullptr);
  // Guards the index [1] below. The name combines language 2 with the 1000 given to
  // writePackagedStrings, hence "Language 2.1000".
  ASSERT_EQ(card->getChildrenCount(), 2u);
  const auto* name = dynamic_cast<const engine::LabelTTF*>(card->getChildren()[1]);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getString(), "Language 2.1000");
  EXPECT_FLOAT_EQ(Content(popup)->getChildByTag(Popup::eMessage)->getPosition().y, 480 * 0.33f);
}

}  // namespace
