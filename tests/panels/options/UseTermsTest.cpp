/*
 * Checks the terms panel in its two modes. In log-in mode, ticking both the terms and the policy
 * unlocks Confirm, which saves the acceptance and reports it to the scene; from the options the
 * panel can only be read and then gives way to the options again. The fixture writes the layout
 * and both page files, loads the settings, registers the panels and runs a layer that records
 * reports. Files must therefore be changed before Open(), as two of the tests do. Page texts are
 * read back from the label inside each scroll view.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "app/LogInScene.h"
#include "data/Singleton.h"
#include "devserver/UseTermsFiles.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "engine/ScrollView.h"
#include "panels/kit/TagPath.h"
#include "panels/options/PanelUseTerms.h"
#include "panels/options/RegisterOptionPanels.h"
#include "platform/PanelRegistry.h"
#include "state/SettingInfoMgr.h"
#include "support/app/AppTestEnv.h"

namespace {

using app_test::AppTest;
using app_test::RecordingSceneLayer;

class UseTermsTest : public AppTest {
 protected:
  UseTermsTest() {
    test_support::writeUseTermsLayout(writable);
    // The doubled spaces and the line break are there for the whitespace check, the empty policy
    // page for the skipping check.
    test_support::writeTermsPages(writable, CPanelUseTerms::kTermsFile, {"T one", "T  two\n  lines", "T three"});
    test_support::writeTermsPages(writable, CPanelUseTerms::kPolicyFile, {"P one", "", "P two"});
    singleton<CSettingInfoMgr>::InstancePtr()->Load();
    RegisterOptionPanels();
    layer = RecordingSceneLayer::create();
    RunScene(layer);
  }

  // As the login scene opens it (log-in mode) or as the options do (registry's options mode).
  CPanelUseTerms* Open(bool logIn) {
    // The registry builds the panel in options mode; OpenForLogIn switches it over before it joins
    // the layer.
    auto* panel = dynamic_cast<CPanelUseTerms*>(CPanelRegistry::Instance().Create(IUseTermsPanel::kTag, layer));
    EXPECT_NE(panel, nullptr);
    if (!panel) return nullptr;
    if (logIn) panel->OpenForLogIn(layer);
    layer->addChild(panel, 100, IUseTermsPanel::kTag);
    return panel;
  }
  static engine::MenuItem* Item(CPanelUseTerms* panel, std::initializer_list<int> path) {
    return FindAs<engine::MenuItem>(panel, path);
  }
  static bool ConfirmEnabled(CPanelUseTerms* panel) { return Item(panel, {1000, 1300, 1301})->isEnabled(); }
  // The text a scroll view shows; "" with no label in it.
  static std::string Shown(CPanelUseTerms* panel, int view) {
    // A missing view, a view without a container and a container that is no label all end as "".
    auto* scroll = FindAs<engine::ScrollView>(panel, {1000, view});
    auto* label = scroll ? dynamic_cast<engine::LabelTTF*>(scroll->getContainer()) : nullptr;
    return label ? label->getString() : "";
  }
  bool IsShown() const { return layer->getChildByTag(IUseTermsPanel::kTag) != nullptr; }

  RecordingSceneLayer* layer = nullptr;
};

struct TickCase {
  const char* name;
  // Each letter is one press, and a press toggles. The ticks p, t, t, t leave the policy on and
  // take the terms on, off and on, so both are ticked at the end.
  std::vector<char> ticks;  // 't' terms, 'p' policy
  bool confirmEnabled;
};

class UseTermsTickTest : public UseTermsTest, public testing::WithParamInterface<TickCase> {};

TEST_P(UseTermsTickTest, ConfirmWorksExactlyWhileBothAreTicked) {
  CPanelUseTerms* panel = Open(true);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(ConfirmEnabled(panel));
  for (char tick : GetParam().ticks) {
    if (tick == 't') {
      panel->OnUseTermsAgree(nullptr);
    } else {
      panel->OnPersnalInfoPolicyAgree(nullptr);
    }
  }
  EXPECT_EQ(ConfirmEnabled(panel), GetParam().confirmEnabled);
  panel->keyBackClicked();  // never leaves in log-in mode
  EXPECT_TRUE(IsShown());
  // The handler is called directly, past the disabled button, so the panel itself has to refuse
  // when a tick is missing.
  panel->OnConfirm(nullptr);
  EXPECT_EQ(IsShown(), !GetParam().confirmEnabled);
  EXPECT_EQ(layer->reports, GetParam().confirmEnabled ? std::vector<unsigned long>{IUseTermsPanel::kAccepted}
                                                      : std::vector<unsigned long>{});
  // A separate manager loaded from the file shows what was really saved; the shared one could hold
  // the value in memory only.
  CSettingInfoMgr saved;
  saved.Load();
  EXPECT_EQ(saved.settings.useTerms, GetParam().confirmEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, UseTermsTickTest,
    testing::Values(TickCase{"None", {}, false}, TickCase{"TermsOnly", {'t'}, false},
                    TickCase{"TermsTwice", {'t', 't'}, false}, TickCase{"Both", {'t', 'p'}, true},
                    TickCase{"BothThenPolicyOff", {'t', 'p', 'p'}, false},
                    TickCase{"BothOffAndOnAgain", {'p', 't', 't', 't'}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UseTermsTest, TheAgreeButtonShowsItsState) {
  CPanelUseTerms* panel = Open(true);
  ASSERT_NE(panel, nullptr);
  auto* agree = FindAs<engine::MenuItemSprite>(panel, {1000, 1150, 1151});
  ASSERT_NE(agree, nullptr);
  // The old image is kept for comparing addresses only and is not read again, since the press may
  // have replaced and released it.
  engine::Node* before = agree->getNormalImage();
  panel->OnUseTermsAgree(nullptr);
  EXPECT_NE(agree->getNormalImage(), before);
  EXPECT_NE(agree->getNormalImage(), nullptr);
}

// From "T two lines" the first of two further presses reaches "T three" and the second changes
// nothing. On the policy side a single press goes from "P one" past the empty page to "P two".
TEST_F(UseTermsTest, PagingStopsAtBothEndsAndEmptyPagesAreSkipped) {
  CPanelUseTerms* panel = Open(true);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Shown(panel, 1100), "T one");
  EXPECT_EQ(Shown(panel, 1200), "P one");
  panel->OnUseTermsPrev(nullptr);
  EXPECT_EQ(Shown(panel, 1100), "T one");
  panel->OnUseTermsNext(nullptr);
  EXPECT_EQ(Shown(panel, 1100), "T two lines");  // whitespace condensed
  panel->OnUseTermsNext(nullptr);
  panel->OnUseTermsNext(nullptr);
  EXPECT_EQ(Shown(panel, 1100), "T three");
  panel->OnUseTermsPrev(nullptr);
  EXPECT_EQ(Shown(panel, 1100), "T two lines");
  panel->OnPersnalInfoPolicyNext(nullptr);
  EXPECT_EQ(Shown(panel, 1200), "P two");
  panel->OnPersnalInfoPolicyNext(nullptr);
  EXPECT_EQ(Shown(panel, 1200), "P two");
  EXPECT_EQ(Shown(panel, 1100), "T two lines");  // the sides page on their own
}

// The policy file is still there, yet its side stays empty too. The four page turns then run with
// no pages at all and must leave both views as they are.
TEST_F(UseTermsTest, AMissingTermsFileLeavesBothSidesEmpty) {
  std::remove((writable.path() + "/" + CPanelUseTerms::kTermsFile).c_str());
  CPanelUseTerms* panel = Open(true);
  ASSERT_NE(panel, nullptr);
  for (auto turn : {&CPanelUseTerms::OnUseTermsNext, &CPanelUseTerms::OnUseTermsPrev,
                    &CPanelUseTerms::OnPersnalInfoPolicyNext, &CPanelUseTerms::OnPersnalInfoPolicyPrev}) {
    (panel->*turn)(nullptr);
  }
  EXPECT_EQ(Shown(panel, 1100), "");
  EXPECT_EQ(Shown(panel, 1200), "");
}

TEST_F(UseTermsTest, ALongPageStartsAtItsTop) {
  test_support::writeTermsPages(writable, CPanelUseTerms::kTermsFile, {std::string(6000, 'w') + " end"});
  CPanelUseTerms* panel = Open(true);
  ASSERT_NE(panel, nullptr);
  auto* scroll = FindAs<engine::ScrollView>(panel, {1000, 1100});
  ASSERT_NE(scroll, nullptr);
  const engine::Node* label = scroll->getContainer();
  ASSERT_NE(label, nullptr);
  // Only a label taller than its view can start at the wrong end. With a view of 400 and a label
  // of 1000 the expected offset is 400 − 1000 = −600.
  ASSERT_GT(label->getContentSize().height, scroll->getViewSize().height);
  // The label's top edge at the view's top: offset = view height − label height.
  EXPECT_FLOAT_EQ(scroll->getContentOffset().y, scroll->getViewSize().height - label->getContentSize().height);
}

struct LeaveCase {
  const char* name;
  bool back;
};

class UseTermsOptionsTest : public UseTermsTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(UseTermsOptionsTest, FromTheOptionsItOnlyReadsAndShowsTheOptionsAgain) {
  // A plain layer under the options' tag is enough, because the panel finds the options by tag to
  // show them again.
  engine::Node* options = engine::LayerColor::create();
  options->setVisible(false);  // the options hide while the terms show
  layer->addChild(options, 0, IPanelIntegrate::kTag);
  CPanelUseTerms* panel = Open(false);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(Item(panel, {1000, 1150, 1151})->isEnabled());
  EXPECT_FALSE(Item(panel, {1000, 1250, 1251})->isEnabled());
  // Confirm works without ticks here, as it only closes the panel.
  EXPECT_TRUE(ConfirmEnabled(panel));
  if (GetParam().back) {
    panel->keyBackClicked();
  } else {
    panel->OnConfirm(nullptr);
  }
  EXPECT_FALSE(IsShown());
  EXPECT_TRUE(options->isVisible());
  EXPECT_TRUE(layer->reports.empty());
  // Neither way out may count as an acceptance, so the setting stays false and no report is made.
  EXPECT_FALSE(singleton<CSettingInfoMgr>::InstancePtr()->settings.useTerms);
}

INSTANTIATE_TEST_SUITE_P(Roads, UseTermsOptionsTest,
                         testing::Values(LeaveCase{"Back", true}, LeaveCase{"Confirm", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
