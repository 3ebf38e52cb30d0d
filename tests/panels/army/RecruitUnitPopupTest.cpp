/*
 * Plays the recruit popup through its timeline: it opens, a belt carries the first card to the
 * middle, and each confirm then skips a running move, starts the next one or closes the popup
 * after the last unit. The tests add unit cards to the player, call Open and advance the director
 * with Run, reading positions, visibility and NextIndex between steps. The later tests cover the
 * registry, the base camp that refills its open lists when the popup closes, and the tutorial that
 * is stepped on the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PopupListener.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "engine/Sprite.h"
#include "panels/army/PanelRecruitUnitPopup.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/kit/TagPath.h"
#include "state/TutorialHook.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

// Passed to edits.set as the table whose grade byte GradesPickTheirFlash changes.
constexpr uint8_t kSpecType = 1;
constexpr size_t kGrade = 3;  // byte of the unit record
// The layout's geometry: belt node 1000 wide, 600 high; cards 300 wide; belt sprites 100 wide.
constexpr float kWidth = 1000, kHeight = 600, kCard = 300, kBeltWidth = 100;

using army_test::Listener;

class RecruitUnitPopupTest : public PanelFixture {
 protected:
  RecruitUnitPopupTest() { test_support::writeRecruitUnitPopupLayout(dir); }

  // All units share spec 1, so their cards read "Unit 1" and one edit of record 0 changes the
  // grade of them all.
  void AddUnit(uint64_t dbId, uint8_t limitRaise = 0) {
    _sDBUnitInfo unit;
    unit.UnitDBID = dbId;
    unit.SpecID = 1;
    unit.Level = 1;
    unit.LimitRaise = limitRaise;
    User().AddUnitCard(&unit);
  }
  // Present comes after addChild because it can close the popup at once, when no listed unit has a
  // card; the returned popup then has no parent. Z-order 10 leaves room for the modal cover
  // beneath it.
  CPanelRecruitUnitPopup* Open(std::vector<uint64_t> ids, ICallBackHandler* handler = nullptr) {
    CPanelRecruitUnitPopup* popup = CPanelRecruitUnitPopup::create(layer);
    EXPECT_NE(popup, nullptr);
    if (popup == nullptr) return nullptr;
    layer->addChild(popup, 10, CPanelRecruitUnitPopup::kTag);
    popup->Present(ids, handler);
    return popup;
  }
  // Advances in slices of 0.05 s, so that what starts when an earlier action ends gets steps of
  // its own. The spans the tests pass carry a spare slice, as in 2.05 for a move, to absorb
  // rounding in the sum.
  static void Run(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) engine::Director::instance().step(0.05f);
  }
  // Opened and the first unit arrived.
  static void Arrive() { Run(1.25f + 2.05f); }
  static engine::Node* Card(CPanelRecruitUnitPopup* popup, int slot) {
    return FindByTagPath(popup, {1000, CPanelRecruitUnitPopup::kSlots[slot]});
  }
  static bool Visible(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(root, path);
    return node && node->isVisible();
  }
  // Gives "(none)" when the tag holds no sprite, so a missing picture fails a comparison instead
  // of being dereferenced. The card itself must not be null.
  static std::string Picture(engine::Node* card, int tag) {
    auto* sprite = dynamic_cast<engine::Sprite*>(card->getChildByTag(tag));
    return sprite ? sprite->getDisplayFrameName() : "(none)";
  }
  // The cover is a child of the layer and not of the popup, so its removal has to be checked
  // separately.
  engine::Node* Modal() const { return layer->getChildByTag(CPanelRecruitUnitPopup::kModalTag); }
};

TEST_F(RecruitUnitPopupTest, OneUnitArrivesAndTheFirstConfirmClosesWithOneReport) {
  AddUnit(11);
  Listener listener;
  CPanelRecruitUnitPopup* popup = Open({11}, &listener);
  ASSERT_NE(popup, nullptr);
  listener.popup = popup;
  ASSERT_NE(Modal(), nullptr);
  // A cover above the popup would lie over the popup's own button.
  EXPECT_LT(Modal()->getZOrder(), popup->getZOrder());
  EXPECT_FALSE(Visible(popup, {1000, 100})) << "no button while it opens";
  // Card 0 waits at 1000 + 300 = 1300 and card 1 at 1300 + 500 + 300 = 2100, which is 800 behind.
  // One move of 800 therefore brings card 0 to the middle at 500 and card 1 to 1300, the place
  // from which the next move starts.
  EXPECT_FLOAT_EQ(Card(popup, 0)->getPosition().x, kWidth + kCard);
  EXPECT_FLOAT_EQ(Card(popup, 1)->getPosition().x, kWidth + kCard + kWidth / 2 + kCard);
  EXPECT_EQ(Text(Card(popup, 0), {2}), "Unit 1");
  Run(1.25f);
  EXPECT_TRUE(Visible(popup, {1000, 100}));
  EXPECT_TRUE(popup->IsMoving());
  Run(2.05f);
  EXPECT_FALSE(popup->IsMoving());
  // Equal to the unit count, so the next confirm closes the popup instead of starting a move.
  EXPECT_EQ(popup->NextIndex(), 1u);
  EXPECT_FLOAT_EQ(Card(popup, 0)->getPosition().x, kWidth / 2);
  EXPECT_FLOAT_EQ(Card(popup, 0)->getPosition().y, kHeight / 2);
  EXPECT_FLOAT_EQ(Card(popup, 1)->getPosition().x, kWidth + kCard);
  // Ids 34 and 72 both lead to the one confirm button.
  EXPECT_EQ(popup->FindChild(34), FindByTagPath(popup, {1000, 100, 0}));
  EXPECT_EQ(popup->FindChild(72), FindByTagPath(popup, {1000, 100, 0}));

  popup->SkipButtonClicked(nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelRecruitUnitPopup::kTag), nullptr);
  EXPECT_EQ(Modal(), nullptr);
  EXPECT_EQ(listener.answers, (std::vector<std::pair<unsigned long, int>>{{8, 1}}));
}

TEST_F(RecruitUnitPopupTest, TheBeltStaysEdgeToEdgeAcrossMoves) {
  for (uint64_t id : {11, 12, 13}) AddUnit(id);
  CPanelRecruitUnitPopup* popup = Open({11, 12, 13});
  ASSERT_NE(popup, nullptr);
  for (int move = 0; move < 3; ++move) {
    // The first move starts by itself after the opening; the later ones wait for a confirm.
    if (move == 0) {
      Arrive();
    } else {
      popup->SkipButtonClicked(nullptr);
      Run(2.05f);
    }
    std::vector<float> xs;
    for (int tag = 0; tag < CPanelRecruitUnitPopup::kBelts; ++tag) {
      xs.push_back(FindByTagPath(popup, {1000, tag})->getPosition().x);
    }
    // Sprites that come round again change places along the belt, so tag order is no longer
    // left-to-right order.
    std::sort(xs.begin(), xs.end());
    // Each move takes the belt 800 to the left; the sprites left of -100 come round again.
    for (size_t k = 0; k + 1 < xs.size(); ++k) EXPECT_NEAR(xs[k + 1] - xs[k], kBeltWidth, 0.01f) << move;
    // A move of 800 is eight sprites of 100, so the belt ends in the same pattern after each move.
    EXPECT_NEAR(xs.front(), -kBeltWidth, 0.01f) << move;
    // Two cards take turns: the third unit, move 2, is shown by card 0 again.
    EXPECT_FLOAT_EQ(Card(popup, move % 2)->getPosition().x, kWidth / 2) << move;
    EXPECT_EQ(popup->NextIndex(), size_t(move + 1));
  }
}

TEST_F(RecruitUnitPopupTest, ConfirmMidMoveSkipsToTheArrival) {
  AddUnit(11);
  AddUnit(12);
  CPanelRecruitUnitPopup* popup = Open({11, 12});
  ASSERT_NE(popup, nullptr);
  // One second into a move that needs about two, so the confirm meets the cards on their way.
  Run(1.25f + 1.0f);
  ASSERT_TRUE(popup->IsMoving());
  // Ends the move and counts the arrival, but does not start the next move; that takes another
  // confirm.
  popup->SkipButtonClicked(nullptr);
  EXPECT_FALSE(popup->IsMoving());
  EXPECT_EQ(popup->NextIndex(), 1u);
  EXPECT_FLOAT_EQ(Card(popup, 0)->getPosition().x, kWidth / 2);
  EXPECT_FLOAT_EQ(Card(popup, 1)->getPosition().x, kWidth + kCard);
  EXPECT_TRUE(Visible(Card(popup, 0), {23})) << "the arrival's flash runs at once";
  EXPECT_FALSE(Visible(Card(popup, 1), {10})) << "the next card waits with its gauges hidden";
  // The next move clears the effects of the unit before.
  popup->SkipButtonClicked(nullptr);
  EXPECT_TRUE(popup->IsMoving());
  EXPECT_FALSE(Visible(Card(popup, 0), {23}));
  EXPECT_FALSE(Visible(Card(popup, 0), {26}));
  Run(2.05f);
  EXPECT_EQ(popup->NextIndex(), 2u);
  EXPECT_FLOAT_EQ(Card(popup, 1)->getPosition().x, kWidth / 2);
  // The arrival of the last unit does not close the popup; the confirm after it does.
  EXPECT_NE(layer->getChildByTag(CPanelRecruitUnitPopup::kTag), nullptr);
  popup->SkipButtonClicked(nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelRecruitUnitPopup::kTag), nullptr);
}

TEST_F(RecruitUnitPopupTest, LimitRaisesShowTheirPictureBeforeTheFlash) {
  struct Case {
    uint8_t limitRaise;
    bool gaugesAtArrival;
  };
  // Without limit raises the gauges and the flash show on arrival. With 3, picture 24 shows first
  // and they follow once the caption has run.
  for (const Case c : {Case{0, true}, Case{3, false}}) {
    AddUnit(20 + c.limitRaise, c.limitRaise);
    CPanelRecruitUnitPopup* popup = Open({uint64_t(20 + c.limitRaise)});
    ASSERT_NE(popup, nullptr);
    Arrive();
    engine::Node* card = Card(popup, 0);
    EXPECT_EQ(Visible(card, {10}), c.gaugesAtArrival) << int(c.limitRaise);
    EXPECT_EQ(Visible(card, {23}), c.gaugesAtArrival) << int(c.limitRaise);
    EXPECT_EQ(Visible(card, {24}), !c.gaugesAtArrival) << int(c.limitRaise);
    if (c.limitRaise > 0) {
      EXPECT_EQ(Picture(card, 24), "image_common_panel_recruit_animation_draft_raise_3.png");
      EXPECT_EQ(Picture(card, 25), "image_common_panel_recruit_animation_draft_info_raise_3.png");
      Run(0.85f);  // the caption's 0.75 s
      EXPECT_TRUE(Visible(card, {10}));
      EXPECT_TRUE(Visible(card, {23}));
    }
    // Clears the tag, so the next case opens its popup on its own.
    popup->removeFromParent();
  }
}

TEST_F(RecruitUnitPopupTest, GradesPickTheirFlash) {
  // Grades go in pairs: 0 and 1 give picture 1, 4 and 5 give 3, 6 and 7 give 4. From 8 up to the
  // largest byte, 255, the picture is 0.
  const int expected[] = {1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 0};
  for (int grade = 0; grade <= 10; ++grade) {
    EXPECT_EQ(CPanelRecruitUnitPopup::GradeFlashPicture(uint8_t(grade)), expected[grade]) << grade;
  }
  EXPECT_EQ(CPanelRecruitUnitPopup::GradeFlashPicture(255), 0);
  for (const auto& [grade, picture] : {std::pair{5, "3"}, std::pair{9, "0"}}) {
    test_support::RecordEdits edits;
    edits.set(kSpecType, 0, kGrade, uint8_t(grade));
    // The edited grade reaches the popup through the data files, so they are written and loaded
    // again before the unit is added and shown.
    test_support::writeGameDataSet(dir, {}, edits);
    ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    AddUnit(30 + grade);
    CPanelRecruitUnitPopup* popup = Open({uint64_t(30 + grade)});
    ASSERT_NE(popup, nullptr);
    Arrive();
    EXPECT_EQ(Picture(Card(popup, 0), 23), std::string("image_common_panel_recruit_animation_draft_") + picture + ".png")
        << grade;
    popup->removeFromParent();
  }
}

TEST_F(RecruitUnitPopupTest, UnitsWithoutACardAreLeftOut) {
  AddUnit(12);
  // The player holds neither 99 nor 98, so one unit of three remains.
  CPanelRecruitUnitPopup* popup = Open({99, 12, 98});
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->UnitCount(), 1u);
  // None left: reported and closed at once, the scene not covered.
  Listener listener;
  popup = Open({99}, &listener);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(listener.answers, (std::vector<std::pair<unsigned long, int>>{{8, 1}}));
  EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(RecruitUnitPopupTest, LeavingAnyWayUncoversTheScene) {
  AddUnit(11);
  CPanelRecruitUnitPopup* popup = Open({11});
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(Modal(), nullptr);
  // Pressed while the popup is still opening, before its button has appeared.
  popup->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(CPanelRecruitUnitPopup::kTag), nullptr);
  EXPECT_EQ(Modal(), nullptr);
}

TEST_F(RecruitUnitPopupTest, TheRegistryMakesItForEveryOpener) {
  RegisterArmyPanels();
  CPanelBase* panel = CPanelRegistry::Instance().Create(kRecruitUnitPopupTag, layer);
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(dynamic_cast<IPanelRecruitUnitPopup*>(panel), nullptr);
  // With the layout file gone, the registry must hand back null and not a panel without its nodes.
  std::filesystem::remove(dir.path() + "/" + CPanelRecruitUnitPopup::kLayout);
  EXPECT_EQ(CPanelRegistry::Instance().Create(kRecruitUnitPopupTag, layer), nullptr);
}

// Counts the refills the base camp asks of it.
class CountingList : public CKitPanel {
 public:
  static CountingList* create(CSceneBase* scene) {
    auto* panel = new CountingList;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  // The comparison adds 1 for CB_SERVER_JOINED and 0 for other ids, so unrelated callbacks do not
  // disturb the count.
  void CallbackMethod(unsigned long id, void*) override { refills += id == CB_SERVER_JOINED; }
  int refills = 0;
};

TEST_F(RecruitUnitPopupTest, ItsCloseRefillsEveryOpenListOnce) {
  AddUnit(11);
  RunningBaseCamp base;
  ASSERT_NE(base.camp, nullptr);
  RegisterArmyPanels();
  CountingList* lists[] = {CountingList::create(base.camp), CountingList::create(base.camp)};
  for (int i = 0; i < 2; ++i) base.camp->addChild(lists[i], 0, 400005 + i);
  auto* popup = dynamic_cast<CPanelRecruitUnitPopup*>(CPanelRegistry::Instance().Create(kRecruitUnitPopupTag, base.camp));
  ASSERT_NE(popup, nullptr);
  base.camp->addChild(popup, 10, kRecruitUnitPopupTag);
  const uint64_t ids[] = {11};
  // No handler is passed, so the refills have to reach the lists without one.
  popup->Present(ids, nullptr);
  Arrive();
  EXPECT_EQ(lists[0]->refills + lists[1]->refills, 0);
  popup->SkipButtonClicked(nullptr);
  EXPECT_EQ(base.camp->getChildByTag(kRecruitUnitPopupTag), nullptr);
  EXPECT_EQ(base.camp->getChildByTag(CPanelRecruitUnitPopup::kModalTag), nullptr);
  EXPECT_EQ(lists[0]->refills, 1);
  EXPECT_EQ(lists[1]->refills, 1);
}

// A running tutorial counting its steps.
struct RunningTutorial : ITutorialEngine {
  bool IsRunning() const override { return true; }
  // The parameter hides the member of the same name, hence this->.
  void NextStep(int steps) override { this->steps += steps; }
  int steps = 0;
};

TEST_F(RecruitUnitPopupTest, ARunningTutorialStepsWhenTheButtonComesAndWhenItLeaves) {
  RunningTutorial tutorial;
  RegisterTutorialEngine(&tutorial);
  AddUnit(11);
  CPanelRecruitUnitPopup* popup = Open({11});
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(tutorial.steps, 0);
  Run(1.25f);
  EXPECT_EQ(tutorial.steps, 1) << "the confirm button shown";
  Run(2.05f);
  popup->SkipButtonClicked(nullptr);
  EXPECT_EQ(tutorial.steps, 2) << "the popup left";
  // The tutorial is a local variable, so it is withdrawn before it goes out of scope and the
  // registered pointer would dangle.
  WithdrawTutorialEngine(&tutorial);
}

}  // namespace
