/*
 * Drives the training centre popup through its two uses, a message with an answer and a reward
 * with animated gauges, on a layer supplied by the panel fixture. Each test opens the popup
 * through the panel registry, fills it with one of the OpenPopup calls, then inspects child nodes
 * by their tag path. Closing is checked by looking for the popup's tag on the layer. Time moves
 * only when a test steps the director, so the state before, during and after the reward effect can
 * be checked separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "panels/army/PanelPopupTrainingCenter.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/kit/TagPath.h"
#include "platform/PanelRegistry.h"
#include "support/panels/PanelFixture.h"
#include "ui/GaugeBar.h"
#include "ui/UnitCardView.h"

namespace {

using test_support::PanelFixture;
using Popup = CPanelPopup_TrainingCenter;

// Keeps each answer as an id and the int behind data, read during the call so the pointer isn't
// needed later. Null data is stored as -1, distinct from the results 1 and 2.
class Listener : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long id, void* data) override {
    answers.push_back({id, data ? *static_cast<int*>(data) : -1});
  }
  std::vector<std::pair<unsigned long, int>> answers;
};

class TrainingCenterPopupTest : public PanelFixture {
 protected:
  // The layout, the texts and the registration must be in place before Open, which creates the
  // popup through the registry. Text 12111 is the title the reward test expects.
  TrainingCenterPopupTest() {
    test_support::writeTrainingCenterPopupLayout(dir);
    SetTexts("ui", {{12111, "Training done"}});
    RegisterArmyPanels();
  }
  // A failed creation is only recorded here and null is returned, so callers assert before using
  // the pointer. The popup is added under kTag because the tests later look it up by that tag to
  // see whether it closed.
  Popup* Open() {
    auto* popup = dynamic_cast<Popup*>(
        CPanelRegistry::Instance().CreateAs<IPanelPopupTrainingCenter>(Popup::kTag, layer));
    EXPECT_NE(popup, nullptr);
    if (popup) layer->addChild(popup, 0, Popup::kTag);
    return popup;
  }
  // Steps in frames of 1/60 s, so 0.6 s is about 36 steps.
  static void Run(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) engine::Director::instance().step(1.0f / 60);
  }
  // A missing gauge gives -1, which can't be confused with an empty one at 0.
  static float Gauge(Popup* popup, int tag) {
    auto* gauge = dynamic_cast<CGaugeBar*>(FindByTagPath(popup, {1000, 1300, 3, tag}));
    return gauge ? gauge->getCurrent() : -1.0f;
  }
  // False means either hidden or not found.
  static bool Visible(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(root, path);
    return node && node->isVisible();
  }
  Listener listener;
};

TEST_F(TrainingCenterPopupTest, MessagesReportTheirAnswerOnceTheyLeft) {
  struct Case {
    Popup::ePopupBtnStyle buttons;
    bool ok;
    int result;
  };
  for (const Case c :
       {Case{Popup::ePopupBtnStyle_1, true, 1}, Case{Popup::ePopupBtnStyle_2, false, 2}}) {
    // The listener is shared by both cases, so the first answer has to go before the second is
    // compared.
    listener.answers.clear();
    Popup* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->OpenPopupMessage(Popup::ePopupStyle_2, c.buttons, "Cancel?", "Stop the training", 5,
                            &listener);
    EXPECT_EQ(Text(popup, {1000, 1200}), "Cancel?");
    EXPECT_EQ(Text(popup, {1000, 1300, 1, 1}), "Stop the training");
    EXPECT_TRUE(Visible(popup, {1000, 1300, 1}));
    EXPECT_FALSE(Visible(popup, {1000, 1300, 3}));
    EXPECT_TRUE(Visible(popup, {1000, 1100, 1102}));
    EXPECT_FALSE(Visible(popup, {1000, 1100, 1101}));
    EXPECT_EQ(Visible(popup, {1000, 1400, 1410}), c.buttons == Popup::ePopupBtnStyle_1);
    if (c.ok) {
      popup->OnOk(nullptr);
    } else {
      popup->keyBackClicked();
    }
    // No frame is stepped after the button or back key, so the popup must leave the layer and
    // report within that same call. The 5 given at opening comes back as the id.
    EXPECT_EQ(layer->getChildByTag(Popup::kTag), nullptr);
    EXPECT_EQ(listener.answers, (std::vector<std::pair<unsigned long, int>>{{5, c.result}}));
  }
  // A style outside 1 and 2 leaves the backgrounds as loaded.
  Popup* popup = Open();
  popup->OpenPopupMessage(static_cast<Popup::ePopupStyle>(3), Popup::ePopupBtnStyle_1, "", "", 0,
                          nullptr);
  EXPECT_TRUE(Visible(popup, {1000, 1100, 1101}));
  EXPECT_TRUE(Visible(popup, {1000, 1100, 1102}));
}

TEST_F(TrainingCenterPopupTest, TitlesAndMessagesShowTheirEscapesAsCharacters) {
  Popup* popup = Open();
  ASSERT_NE(popup, nullptr);
  // The doubled backslashes put a literal backslash and letter into the string, as a text table
  // would. The popup turns \n into a line break, \t into a tab and \a into an ampersand.
  popup->OpenPopupMessage(Popup::ePopupStyle_1, Popup::ePopupBtnStyle_1, "A\\nB", "Level 3\\nfirst\\a\\tlast", 0,
                          nullptr);
  EXPECT_EQ(Text(popup, {1000, 1200}), "A\nB");
  EXPECT_EQ(Text(popup, {1000, 1300, 1, 1}), "Level 3\nfirst&\tlast");
}

TEST_F(TrainingCenterPopupTest, SuccessBonusByGrade) {
  struct Case {
    uint32_t credit;
    uint8_t grade;
    uint32_t bonus;
  };
  // The credit already contains the bonus: 1200 at grade 1 is 1000 plus 20 %, and 1500 at grade 2
  // is 1000 plus 50 %. The base rounds down, so 7 / 1.2 gives 5 and leaves 2. Grade 9 counts as
  // grade 2. The largest credit catches 32-bit arithmetic that wraps, since doubling it no longer
  // fits.
  const Case cases[] = {{1200, 0, 0},   {1200, 1, 200}, {1500, 2, 500},
                        {1500, 9, 500}, {7, 1, 2},      {0xFFFFFFFF, 2, 0xFFFFFFFF - 2863311530u}};
  for (const Case& c : cases) {
    EXPECT_EQ(Popup::SuccessBonus(c.credit, c.grade), c.bonus) << c.credit << " " << int(c.grade);
  }
}

// Unit 70 gained two levels and ends at 30 %; unit 71 is not held; the third slot is empty.
TEST_F(TrainingCenterPopupTest, RewardShowsTheUnitsGaugesAndCreditAndLocksForTheEffect) {
  _sDBUnitInfo unit;
  unit.UnitDBID = 70;
  unit.SpecID = 1;
  unit.Level = 5;
  // Only unit 70 is added, before the popup opens, so slot 1 gets a card while slot 2 stays
  // without one but still shows its gauge.
  User().AddUnitCard(&unit);
  Popup* popup = Open();
  ASSERT_NE(popup, nullptr);
  // Unit 70 goes from 40 to 230, that is 40 to 100, 0 to 100, then 0 to 30. Unit 71 goes from 10
  // to 60 and never passes 100, so its target is 60 from the start.
  popup->OpenPopupReward({70, 71}, {40, 10}, {230, 60}, 1200, 1);
  EXPECT_EQ(Text(popup, {1000, 1200}), "Training done");
  EXPECT_TRUE(Visible(popup, {1000, 1300, 3}));
  EXPECT_NE(dynamic_cast<CUnitCardSmallView*>(
                FindByTagPath(popup, {1000, 1300, 3, 1})->getChildren().empty()
                    ? nullptr
                    : FindByTagPath(popup, {1000, 1300, 3, 1})->getChildren().front()),
            nullptr);
  EXPECT_TRUE(FindByTagPath(popup, {1000, 1300, 3, 2})->getChildren().empty()) << "not held";
  EXPECT_TRUE(FindByTagPath(popup, {1000, 1300, 3, 3})->getChildren().empty());
  EXPECT_EQ(Text(popup, {1000, 1300, 3, 10}), "1200");
  EXPECT_EQ(Text(popup, {1000, 1300, 3, 11}), "+200");
  // The bonus text is already set but stays hidden until the effect is under way.
  EXPECT_FALSE(Visible(popup, {1000, 1300, 3, 11}));
  EXPECT_FLOAT_EQ(Gauge(popup, 4), 100) << "full until the last run";
  EXPECT_FLOAT_EQ(Gauge(popup, 5), 60);
  EXPECT_FLOAT_EQ(Gauge(popup, 6), 0);

  // The first 1.1 s: the buttons and the back key do nothing.
  EXPECT_TRUE(popup->IsEffectRunning());
  EXPECT_FALSE(FindAs<engine::Menu>(popup, {1000, 1400, 1410})->isEnabled());
  Run(0.6f);
  EXPECT_TRUE(Visible(popup, {1000, 1300, 3, 11})) << "the bonus shows half a second in";
  // These calls bypass the disabled menu, so the popup itself has to ignore them while the effect
  // runs.
  popup->OnOk(nullptr);
  popup->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(Popup::kTag), popup);
  // Brings the total to 1.2 s, just past the 1.1 s lock.
  Run(0.6f);
  EXPECT_FALSE(popup->IsEffectRunning());
  EXPECT_TRUE(FindAs<engine::Menu>(popup, {1000, 1400, 1410})->isEnabled());
  // Nothing of the effect may remain under its node once it ends.
  EXPECT_TRUE(FindByTagPath(popup, {1000, 1500})->getChildren().empty());

  // Two full runs and the last to 30: the target follows what is left.
  Run(3.0f);
  EXPECT_FLOAT_EQ(Gauge(popup, 7), 30);
  EXPECT_FLOAT_EQ(Gauge(popup, 4), 30);
  // The same call that was ignored during the effect now closes the popup.
  popup->OnOk(nullptr);
  EXPECT_EQ(layer->getChildByTag(Popup::kTag), nullptr);
}

}  // namespace
