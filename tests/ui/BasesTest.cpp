/*
 * Exercises the base classes of scenes and panels: handler registration, covered area, touch
 * claiming, the back key and the open and close notices. TestPanel and TestScene meet in the
 * fixture's log: a panel entering or leaving the tree makes its scene note it, and the OK button
 * sends a report that the scene notes as well. The later tests check the order of these entries. A
 * tag must be set before the panel is added, since the note reads it at that moment.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "ui/NodeUtils.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"

namespace {

using engine::Vec2;
using ui_test::Log;

// A scene layer that notes "open:<tag>" and "close:<tag>", and hands the back key to a panel.
class TestScene : public CSceneBase {
 public:
  static TestScene* create(Log* log) {
    auto* scene = new TestScene;
    scene->log_ = log;
    return engine::finishCreate(scene, scene->init());
  }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer* panel) override { note("open", panel); }
  void NotifyPanelClosed(CControlLayer* panel) override { note("close", panel); }
  void keyBackClicked() override {
    if (front) front->keyBackClicked();
  }
  void CallbackMethod(unsigned long id, void*) override {
    log_->push_back("report:" + std::to_string(id));
    if (onReport) onReport();
  }

  // A plain pointer that does not keep the panel alive: whoever removes the panel resets it. While
  // it is null the back key does nothing.
  CPanelBase* front = nullptr;
  std::function<void()> onReport;

 private:
  void note(const char* what, CControlLayer* panel) {
    log_->push_back(std::string(what) + ":" + std::to_string(panel->getTag()));
  }
  Log* log_ = nullptr;
};

// A panel whose handlers are registered from a table of (id, handler) pairs; its OK button
// (control 1) reports result 1 to the opener with id 7, then closes the panel, as popups do.
class TestPanel : public CPanelBase {
 public:
  using Registration = std::pair<uint16_t, engine::MenuHandler>;

  static TestPanel* create(CSceneBase* scene, std::vector<Registration> registrations = {},
                           int* destroyed = nullptr) {
    auto* panel = new TestPanel;
    // Stored before the init call because HandlerRegisterStep reads them during creation; the
    // registration test looks up handlers right after create.
    panel->registrations_ = std::move(registrations);
    panel->destroyed_ = destroyed;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  ~TestPanel() override {
    if (destroyed_) ++*destroyed_;
  }
  void HandlerRegisterStep() override {
    for (const auto& [id, handler] : registrations_) RegisterHandler(id, handler);
  }

  // Reports first and closes second, so the opener may already have removed the panel when Close
  // runs. The result is a local passed by address, so the opener can read it only during the
  // report.
  void OnOk(engine::Ref*) {
    int result = ePopupResult_OK;
    ReportTo(opener, 7, &result);
    Close();
  }
  void OnOther(engine::Ref*) {}

  ICallBackHandler* opener = nullptr;

 private:
  std::vector<Registration> registrations_;
  // Counter owned by the test, which must outlive the panel; null when nobody counts.
  int* destroyed_ = nullptr;
};

class BasesTest : public testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    sceneLayer = TestScene::create(&log);
    scene->addChild(sceneLayer);
  }
  TestScene* sceneLayer = nullptr;
};

TEST_F(BasesTest, TheFirstRegistrationOfAnIdWinsAndNullIsIgnored) {
  const auto ok = engine::menuSelector(&TestPanel::OnOk);
  const auto other = engine::menuSelector(&TestPanel::OnOther);
  // A null entry does not take up its id: id 2 stays free for the handler after it, while the
  // second entry for id 1 is dropped.
  TestPanel* panel = TestPanel::create(sceneLayer, {{1, ok}, {1, other}, {2, nullptr}, {2, other}});
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetControlHandler(1), ok);
  EXPECT_EQ(panel->GetControlHandler(2), other);
  EXPECT_EQ(panel->GetControlHandler(3), nullptr);
  panel->ClearHandler();
  EXPECT_EQ(panel->GetControlHandler(1), nullptr);
}

TEST_F(BasesTest, LayersCoverTheVisibleAreaAndTheSceneTakesTheBackKey) {
  TestPanel* panel = TestPanel::create(sceneLayer);
  EXPECT_EQ(panel->getContentSize(), director.getVisibleSize());
  EXPECT_EQ(panel->getPosition(), director.getVisibleOrigin());
  EXPECT_EQ(panel->getOpacity(), 0);
  EXPECT_EQ(panel->GetSceneBase(), sceneLayer);
  EXPECT_TRUE(panel->isTouchEnabled());
  EXPECT_TRUE(director.keypadDispatcher().isRegistered(sceneLayer));
  EXPECT_EQ(panel->FindChild(35), nullptr);
  // The rect is reported on a line of its own, once until it changes.
  TestPanel::create(sceneLayer);
  auto lines = quiet.textsWithTag("engine");
  const std::string rect = "VisibleRect[0.000000][0.000000][1280.000000][720.000000]";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), rect), 1);
  // 1024 × 768 is 4:3 instead of 16:9, so the visible area changes and the next layer reports a
  // second line.
  director.view().setFrameSize(engine::Size(1024, 768));
  TestPanel::create(sceneLayer);
  lines = quiet.textsWithTag("engine");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("VisibleRect["); }),
            2);
}

TEST_F(BasesTest, APanelClaimsTouchesOnItsOwnVisibleRunningArea) {
  struct Case {
    const char* name;
    bool hidden;
    bool running;
    Vec2 touch;
    bool claimed;
  };
  // A 200 × 100 panel with its lower-left corner at (100, 50).
  const Case cases[] = {
      {"inside", false, true, Vec2(150, 80), true},
      {"lower-left border", false, true, Vec2(100, 50), true},
      {"upper-right border", false, true, Vec2(300, 150), true},
      {"outside a partial panel", false, true, Vec2(301, 150), false},
      {"hidden", true, true, Vec2(150, 80), false},
      {"not running", false, false, Vec2(150, 80), false},
  };
  scene->addChild(ui_test::Catcher::create(&log));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // Bound to no scene, the panel logs nothing itself, so "behind" can only come from the catcher
    // below it. The RefPtr also holds the panel that is never added.
    engine::RefPtr<TestPanel> panel = TestPanel::create(nullptr);
    panel->setContentSize(engine::Size(200, 100));
    panel->setPosition(100, 50);
    panel->setVisible(!c.hidden);
    if (c.running) scene->addChild(panel.get());
    touches().tap(c.touch);
    EXPECT_EQ(log, c.claimed ? Log{} : Log{"behind"});
    // Borders count as inside: the area spans x 100 to 300 and y 50 to 150, so x = 300 is claimed
    // and 301 is not.
    EXPECT_EQ(IntersectPoint(panel.get(), c.touch), c.claimed);
    panel->removeFromParent();
  }
}

TEST_F(BasesTest, EveryEntryAndExitReportsOnceAndCloseIsIdempotent) {
  int destroyed = 0;
  engine::RefPtr<TestPanel> panel = TestPanel::create(sceneLayer, {}, &destroyed);
  panel->setTag(400010);
  sceneLayer->addChild(panel.get());
  // Leaving through removeFromParent reports a close just as Close does, and entering again
  // reports a new open.
  panel->removeFromParent();
  sceneLayer->addChild(panel.get());
  panel->keyBackClicked();  // closes by default
  panel->Close();
  panel->keyBackClicked();
  EXPECT_EQ(log, (Log{"open:400010", "close:400010", "open:400010", "close:400010"}));

  // Bound to no scene: nothing to tell.
  log.clear();
  engine::RefPtr<TestPanel> loose = TestPanel::create(nullptr);
  sceneLayer->addChild(loose.get());
  loose->Close();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(destroyed, 0);
}

TEST_F(BasesTest, APopupReportingToAnOpenerThatRemovesItClosesOnce) {
  int destroyed = 0;
  TestPanel* popup = TestPanel::create(sceneLayer, {}, &destroyed);
  popup->setTag(400047);
  popup->opener = sceneLayer;
  engine::MenuItem* ok = engine::MenuItem::create(popup, engine::menuSelector(&TestPanel::OnOk));
  ok->setContentSize(engine::Size(100, 50));
  ok->setPosition(640, 360);
  engine::Menu* menu = engine::Menu::createWithItems({ok});
  // With the menu at the origin, the item's (640, 360) is also the window point tapped below.
  menu->setPosition(0, 0);
  popup->addChild(menu);
  sceneLayer->addChild(popup);
  sceneLayer->front = popup;
  // The opener presses back meanwhile (ignored inside the report), then removes the popup,
  // whose only holder is the tree.
  sceneLayer->onReport = [&] {
    director.keypadDispatcher().dispatchBackClicked();
    EXPECT_EQ(destroyed, 0);
    popup->removeFromParent();
    sceneLayer->front = nullptr;
  };
  director.step();  // the autorelease pool lets go of the creation references

  touches().tap(Vec2(640, 360));
  EXPECT_EQ(log, (Log{"open:400047", "report:7", "close:400047"}));
  // The removal and the Close that follows it in OnOk make a single close entry, and the popup is
  // gone as soon as the tap returns, without a further frame.
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
