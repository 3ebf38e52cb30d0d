/*
 * Takes the language and graphic quality choices from a button press to the saved settings file,
 * using the real entry scene and the real panel registry. On the first start the entry scene opens
 * the panels one after the other; from the options a test opens one itself on a recording layer. A
 * pick opens a question popup, the answers lead to a save, and the save is followed by the next
 * panel or scene. Popups and panels are looked up by tag at the moment of use, so a pointer
 * fetched before an answer may be stale after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ChoicePanels.h"
#include "app/EntryScene.h"
#include "app/LogoScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/PanelKitLayouts.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "panels/kit/TagPath.h"
#include "panels/options/PanelSelectGraphicQuality.h"
#include "panels/options/PanelSelectLanguage.h"
#include "panels/options/RegisterOptionPanels.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelPopup.h"
#include "platform/popups/PanelPopupSimple.h"
#include "state/SettingInfoMgr.h"
#include "support/app/AppTestEnv.h"
#include "ui/ScrollMenu.h"

namespace {

using app_test::AppTest;
using app_test::RecordingSceneLayer;

// The constructor does only what both starts have in common. Each test then chooses its start,
// either by running the entry scene or by calling OpenFromOptions.
class ChoicePanelsTest : public AppTest {
 protected:
  ChoicePanelsTest() {
    test_support::writePopupLayouts(writable);
    RegisterOptionPanels();
  }

  // The settings file as saved, read back by a fresh manager.
  static CSettingInfoMgr::SystemSettings Saved() {
    // A local manager is used instead of the singleton, so a value that was set in memory but not
    // written does not show up here. While nothing has been saved the language index reads 0.
    CSettingInfoMgr settings;
    settings.Load();
    return settings.settings;
  }
  // A fatal assertion returns only from the function it stands in: if the write fails, Save ends
  // there but the calling test goes on.
  static void Save(uint16_t language, uint16_t quality) {
    CSettingInfoMgr* settings = singleton<CSettingInfoMgr>::InstancePtr();
    settings->Load();  // as the entry scene did
    settings->settings.languageIndex = language;
    settings->settings.graphicQualityIndex = quality;
    ASSERT_EQ(settings->Save(), 1);
  }

  // Panels and popups hang under the running scene's first child. front() needs that child to
  // exist, so a scene must be running before this or one of the popup lookups below is called.
  engine::Node* SceneLayer() const { return director.getRunningScene()->getChildren().front(); }
  // Gives null when no simple popup is open. The tests use this both ways, to show that a question
  // came up and that none did.
  CPanelPopupSimple* Simple() const {
    return dynamic_cast<CPanelPopupSimple*>(SceneLayer()->getChildByTag(CPanelPopupSimple::kTag));
  }
  // The notice after an accepted question is a simple popup on the first start but a generic one
  // when the panel came from the options, so both lookups are needed.
  CPanelPopup* Generic() const {
    return dynamic_cast<CPanelPopup*>(SceneLayer()->getChildByTag(CPanelPopup::kTag));
  }
  // A panel from the registry, as the options open it, on a running recording layer.
  template <class T>
  T* OpenFromOptions(int tag) {
    singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile();  // as the entry scene did
    layer = RecordingSceneLayer::create();
    RunScene(layer);
    auto* panel = dynamic_cast<T*>(CPanelRegistry::Instance().Create(tag, layer));
    // ASSERT_NE cannot be used in a function that returns a value, so a null panel is recorded
    // here and handed back. The callers assert on it before they go on.
    EXPECT_NE(panel, nullptr);
    // The panel goes in under its own tag, which lets a test ask the layer later whether the panel
    // has gone.
    if (panel) layer->addChild(panel, 0, tag);
    return panel;
  }
  // Each flag's tag in the menu is its language index, so language 4 is the child with tag 4,
  // wherever it stands in the row.
  static engine::MenuItem* LanguageButton(CPanelSelectLanguage* panel, int language) {
    auto* menu = FindAs<CCScrollMenu>(panel, {1000, 1200});
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(language)) : nullptr;
  }
  static engine::MenuItem* QualityButton(CPanelSelectGraphicQuality* panel, int quality) {
    // Quality 0 has tag 1301 and quality 1 has tag 1302.
    return FindAs<engine::MenuItem>(panel, {1000, 1300, 1301 + quality});
  }

  // Set by OpenFromOptions and replaced at each call. It stays null in the tests that run the
  // entry scene, which use SceneLayer() instead.
  RecordingSceneLayer* layer = nullptr;
};

// The stages depend on each other: the answer to one opens the next, from the language question
// through the quality question and its notice to the logo scene. A step cannot be moved without
// breaking those after it.
TEST_F(ChoicePanelsTest, TheEntrySceneRunsTheFirstStartThroughTheRealPanels) {
  director.runWithScene(CEntryScene::scene());  // no settings file
  director.step();
  auto* language = dynamic_cast<CPanelSelectLanguage*>(SceneLayer()->getChildByTag(ILanguageChoicePanel::kTag));
  ASSERT_NE(language, nullptr);
  // Five flags in the menu's order, each named in its own language; none may close the menu.
  auto* menu = FindAs<CCScrollMenu>(language, {1000, 1200});
  ASSERT_NE(menu, nullptr);
  std::vector<int> order;
  for (engine::Node* item : menu->getChildren()) {
    // Tags are collected in child order, which is compared below with the order the flags should
    // have on screen.
    order.push_back(item->getTag());
    auto* name = FindAs<engine::LabelProtocol>(item, {1201});
    ASSERT_NE(name, nullptr);
    // The number in the text comes from the flag's own tag. If the labels were read in one common
    // language, four of the five would fail here.
    EXPECT_EQ(name->getString(), "Language " + std::to_string(item->getTag()) + ".1000");
  }
  EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3, 5}));
  // The same node is visible when the panel is opened from the options, so hiding it belongs to
  // the first start.
  EXPECT_FALSE(FindByTagPath(language, {1000, 1300, 1301})->isVisible());
  director.keypadDispatcher().dispatchBackClicked();  // the scene's quit popup, not the panel
  EXPECT_EQ(SceneLayer()->getChildByTag(ILanguageChoicePanel::kTag), language);
  // The quit popup has to go first, because the question is fetched through the same Simple()
  // lookup.
  Simple()->keyBackClicked();

  language->OnSelectLanguage(LanguageButton(language, 4));
  EXPECT_TRUE(LanguageButton(language, 4)->isSelected());
  EXPECT_FALSE(LanguageButton(language, 2)->isSelected());
  ASSERT_NE(Simple(), nullptr);
  // On the first start the question speaks the language just picked.
  EXPECT_EQ(PopupTexts(Simple()), std::make_pair(std::string("Language 4.1001"), std::string("Language 4.1002")));
  // OnOk does the save and the change of panels within the call. The checks below run without a
  // director step in between.
  Simple()->OnOk(nullptr);
  EXPECT_EQ(Saved().languageIndex, 4);
  EXPECT_EQ(SceneLayer()->getChildByTag(ILanguageChoicePanel::kTag), nullptr);

  auto* quality =
      dynamic_cast<CPanelSelectGraphicQuality*>(SceneLayer()->getChildByTag(IGraphicQualityChoicePanel::kTag));
  ASSERT_NE(quality, nullptr);
  EXPECT_FALSE(FindByTagPath(quality, {1000, 1400, 1401})->isVisible());
  EXPECT_EQ(FindAs<engine::LabelProtocol>(quality, {1000, 1100})->getString(), "Language 4.1100");
  director.keypadDispatcher().dispatchBackClicked();
  Simple()->keyBackClicked();
  EXPECT_EQ(SceneLayer()->getChildByTag(IGraphicQualityChoicePanel::kTag), quality);
  quality->OnSelectGraphicQuality(QualityButton(quality, 1));
  ASSERT_NE(Simple(), nullptr);
  // The second text joins 1103 with the name of the picked quality, which is 1104 plus the index:
  // quality 1 gives 1105.
  EXPECT_EQ(PopupTexts(Simple()),
            std::make_pair(std::string("Language 4.1102"), std::string("Language 4.1103 Language 4.1105")));
  Simple()->OnOk(nullptr);
  ASSERT_NE(Simple(), nullptr);  // the notice
  EXPECT_EQ(PopupTexts(Simple()), std::make_pair(std::string("Language 4.1106"), std::string("Language 4.1107")));
  Simple()->OnOk(nullptr);
  // The change to the logo scene is looked for only after a step, unlike the change of panels
  // above.
  director.step();
  EXPECT_EQ(RunningLayerTag(), CLogoScene::kLayerTag);
  EXPECT_EQ(Saved().graphicQualityIndex, 1);
  // Saving the quality must leave the language saved earlier untouched.
  EXPECT_EQ(Saved().languageIndex, 4);
}

// A player chooses with a finger: on the first start each flag lies at its own place, in one row
// in the menu's order, and a touch there asks about that language; the two quality buttons
// likewise. (The flags once all lay on one spot, where a touch only ever reached the last.)
TEST_F(ChoicePanelsTest, ATouchOnEachFirstStartButtonAsksAboutItsOwnChoice) {
  director.runWithScene(CEntryScene::scene());
  director.step();
  // Sends the touch through the dispatcher at the button's middle in world coordinates, so the
  // layout decides which button answers. Calling the handler directly would pass even if the
  // buttons covered each other. The point is returned for the check of the row.
  const auto touch = [this](engine::Node* button) {
    const engine::Size& size = button->getContentSize();
    const engine::Vec2 at = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    director.touchDispatcher().touchBegan(1, at);
    director.touchDispatcher().touchEnded(1, at);
    return at;
  };
  auto* language = dynamic_cast<CPanelSelectLanguage*>(SceneLayer()->getChildByTag(ILanguageChoicePanel::kTag));
  ASSERT_NE(language, nullptr);
  // Lower than any real position, so the first flag passes. After it each flag must lie strictly
  // to the right of the one before.
  float left = -1e9f;
  for (int flag : {2, 4, 1, 3, 5}) {
    ASSERT_NE(LanguageButton(language, flag), nullptr) << flag;
    const engine::Vec2 at = touch(LanguageButton(language, flag));
    EXPECT_GT(at.x, left) << flag;
    left = at.x;
    ASSERT_NE(Simple(), nullptr) << flag;
    EXPECT_EQ(PopupTexts(Simple()).first, "Language " + std::to_string(flag) + ".1001");
    // Closes the question, so that the next touch is not met by it and Simple() cannot return the
    // old popup.
    Simple()->OnCancel(nullptr);
  }
  // Only a confirmed language leads to the quality panel, and picking language 1 makes the texts
  // there start with "Language 1".
  language->OnSelectLanguage(LanguageButton(language, 1));
  Simple()->OnOk(nullptr);
  auto* quality =
      dynamic_cast<CPanelSelectGraphicQuality*>(SceneLayer()->getChildByTag(IGraphicQualityChoicePanel::kTag));
  ASSERT_NE(quality, nullptr);
  for (int choice : {0, 1}) {
    touch(QualityButton(quality, choice));
    ASSERT_NE(Simple(), nullptr) << choice;
    EXPECT_EQ(PopupTexts(Simple()).second, "Language 1.1103 Language 1.110" + std::to_string(4 + choice));
    Simple()->OnCancel(nullptr);
  }
}

TEST_F(ChoicePanelsTest, CancelOnTheFirstStartQuestionKeepsThePanelAndSavesNothing) {
  director.runWithScene(CEntryScene::scene());
  director.step();
  auto* language = dynamic_cast<CPanelSelectLanguage*>(SceneLayer()->getChildByTag(ILanguageChoicePanel::kTag));
  ASSERT_NE(language, nullptr);
  language->OnSelectLanguage(LanguageButton(language, 3));
  Simple()->OnCancel(nullptr);
  EXPECT_EQ(SceneLayer()->getChildByTag(ILanguageChoicePanel::kTag), language);
  // With no settings file the index reads 0, so this shows that the picked 3 was not written.
  EXPECT_EQ(Saved().languageIndex, 0);
  EXPECT_EQ(language->Chosen(), 3);  // highlighted until the next touch
  EXPECT_EQ(SceneLayer()->getChildByTag(IGraphicQualityChoicePanel::kTag), nullptr);
}

// Language 2 is saved and 5 is picked. OK on the question only opens the notice, cancelling the
// notice returns to the question, and OK on the notice writes 5 and restarts.
TEST_F(ChoicePanelsTest, FromTheOptionsAChangedLanguageRestartsAtTheEntryScene) {
  Save(2, 0);
  auto* panel = OpenFromOptions<CPanelSelectLanguage>(ILanguageChoicePanel::kTag);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(FindByTagPath(panel, {1000, 1300, 1301})->isVisible());
  // The language in use cannot be picked again, but its button still shows as selected.
  EXPECT_FALSE(LanguageButton(panel, 2)->isEnabled());
  EXPECT_TRUE(LanguageButton(panel, 2)->isSelected());
  panel->OnSelectLanguage(LanguageButton(panel, 5));
  // The question speaks the set language, not the one picked.
  EXPECT_EQ(PopupTexts(Simple()), std::make_pair(std::string("Language 2.1001"), std::string("Language 2.1002")));
  Simple()->OnOk(nullptr);
  ASSERT_NE(Generic(), nullptr);
  // Accepting the question alone must not save, because the player can still turn back at the
  // notice.
  EXPECT_EQ(Saved().languageIndex, 2);
  Generic()->onCancel(nullptr);  // back on the notice asks again
  ASSERT_NE(Simple(), nullptr);
  Simple()->OnOk(nullptr);
  Generic()->onOk(nullptr);
  EXPECT_EQ(Saved().languageIndex, 5);
  director.step();
  EXPECT_EQ(RunningLayerTag(), CEntryScene::kLayerTag);
}

// Each road out of a panel opened from the options, and what stays saved.
struct LeaveCase {
  const char* name;
  bool back;  // the back key, else the close button
};

// A class of its own is needed for the parameter; it inherits the fixture's helpers, so both roads
// run the same test body.
class ChoicePanelsLeaveTest : public ChoicePanelsTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(ChoicePanelsLeaveTest, BackOrCloseFromTheOptionsChangesNothing) {
  Save(1, 1);
  auto* language = OpenFromOptions<CPanelSelectLanguage>(ILanguageChoicePanel::kTag);
  ASSERT_NE(language, nullptr);
  // A pick that is then cancelled comes before leaving, so the test also covers a panel whose
  // highlight differs from the saved language.
  language->OnSelectLanguage(LanguageButton(language, 3));
  Simple()->OnCancel(nullptr);
  if (GetParam().back) {
    language->keyBackClicked();
  } else {
    language->OnClose(nullptr);
  }
  EXPECT_EQ(layer->getChildByTag(ILanguageChoicePanel::kTag), nullptr);

  // This call puts a fresh layer into the member, so the checks from here on, the reports
  // included, look at the quality panel's layer.
  auto* quality = OpenFromOptions<CPanelSelectGraphicQuality>(IGraphicQualityChoicePanel::kTag);
  ASSERT_NE(quality, nullptr);
  EXPECT_TRUE(FindByTagPath(quality, {1000, 1400, 1401})->isVisible());
  EXPECT_TRUE(QualityButton(quality, 1)->isSelected());
  if (GetParam().back) {
    quality->keyBackClicked();
  } else {
    quality->OnClose(nullptr);
  }
  EXPECT_EQ(layer->getChildByTag(IGraphicQualityChoicePanel::kTag), nullptr);
  EXPECT_EQ(Saved().languageIndex, 1);
  EXPECT_EQ(Saved().graphicQualityIndex, 1);
  EXPECT_TRUE(layer->reports.empty());
}

// The name function gives the cases readable endings, Back and Close, in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Roads, ChoicePanelsLeaveTest,
                         testing::Values(LeaveCase{"Back", true}, LeaveCase{"Close", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChoicePanelsTest, FromTheOptionsTheSavedQualityAgainDoesNothingAndAnotherRestarts) {
  Save(2, 0);
  auto* quality = OpenFromOptions<CPanelSelectGraphicQuality>(IGraphicQualityChoicePanel::kTag);
  ASSERT_NE(quality, nullptr);
  // Quality 0 is the saved one, so picking it asks nothing.
  quality->OnSelectGraphicQuality(QualityButton(quality, 0));
  EXPECT_EQ(Simple(), nullptr);
  quality->OnSelectGraphicQuality(QualityButton(quality, 1));
  EXPECT_TRUE(QualityButton(quality, 0)->isSelected());  // the saved one stays highlighted
  ASSERT_NE(Simple(), nullptr);
  Simple()->OnOk(nullptr);
  ASSERT_NE(Generic(), nullptr);  // the notice, as a generic popup
  Generic()->onCancel(nullptr);
  ASSERT_NE(Simple(), nullptr);  // asked again
  EXPECT_EQ(Saved().graphicQualityIndex, 0);
  Simple()->OnOk(nullptr);
  Generic()->onOk(nullptr);
  EXPECT_EQ(Saved().graphicQualityIndex, 1);
  director.step();
  EXPECT_EQ(RunningLayerTag(), CEntryScene::kLayerTag);
}

// A choice panel whose packaged layout is missing is skipped: the entry scene never waits on it.
TEST_F(ChoicePanelsTest, WithoutTheirLayoutsTheEntrySceneSkipsTheChoices) {
  // Only the language layout is missing in this first half, so the quality panel must still come
  // up. The second half removes that one too.
  std::remove((assets.path() + "/internalui/panelselectlanguage.xml").c_str());
  director.runWithScene(CEntryScene::scene());
  director.step();
  EXPECT_EQ(SceneLayer()->getChildByTag(ILanguageChoicePanel::kTag), nullptr);
  EXPECT_NE(SceneLayer()->getChildByTag(IGraphicQualityChoicePanel::kTag), nullptr);

  std::remove((assets.path() + "/internalui/panelselectgraphicquality.xml").c_str());
  director.replaceScene(CEntryScene::scene());
  director.step();
  // The first step brings in the new entry scene; a second one is given for its change to the logo
  // scene.
  director.step();
  EXPECT_EQ(RunningLayerTag(), CLogoScene::kLayerTag);
  // Skipping a panel is not a choice, so the language index still reads as unsaved.
  EXPECT_EQ(Saved().languageIndex, 0);
}

}  // namespace
