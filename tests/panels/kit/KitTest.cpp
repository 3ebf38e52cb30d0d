/*
 * Exercises the helpers that the panels share: finding nodes by tag path, texts by id, requests
 * under the session lock, popups, the wait for unit art, and closing with a report. The fixture
 * writes layouts and texts into a temporary directory, loads the texts into the data singleton and
 * runs a scene whose layer is the parent of the panels and popups. The tests drive the helpers and
 * read what small recorders caught: a report log, a panel's calls, an updater shell's modes. Much
 * of this state sits in process-wide singletons, so it has to be taken down after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/CallBackHandler.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "net/RmiContext.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/kit/UnitArt.h"
#include "platform/popups/PanelPopupDescription.h"
#include "session/NetworkMgr.h"
#include "support/EngineSandbox.h"
#include "support/panels/StackLayer.h"
#include "system/FileUtils.h"
#include "ui/ResourceFileManager.h"
#include "ui/SceneBase.h"
#include "update/KelmUpdater.h"
#include "update/UpdaterShell.h"

namespace {

template <class T>
void Drop() {
  singleton<T>::DestroyInstance();
}

using test_support::StackLayer;

// Records reports as (id, integer result or -1 without data) and what the reporter's parent
// was during the report.
class Reports : public ICallBackHandler {
 public:
  // The pointer is cast without a check, so a reporter must pass null or the address of an int
  // that is alive during the call; the value is copied out.
  void CallbackMethod(unsigned long id, void* data) override {
    log.emplace_back(id, data ? *static_cast<int*>(data) : -1);
  }
  std::vector<std::pair<unsigned long, int>> log;
};

// A panel of the kit with its rules switched from the test.
class KitPanel : public CKitPanel {
 public:
  static KitPanel* create(CSceneBase* scene) {
    auto* panel = new KitPanel;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long id, void*) override { calls.push_back(id); }
  using CKitPanel::CloseAndReport;
  using CKitPanel::SetFullScreen;
  using CKitPanel::SetTouchOnChildrenOnly;
  std::vector<unsigned long> calls;
};

// The updater's screens as the in-place update asks for them.
class ShellRecord : public IUpdaterShell {
 public:
  // Keeps the handler instead of answering it, so a test decides when the update completes and can
  // change the tree before that.
  void BeginUpdate(eUpdateMode mode, ICallBackHandler* h) override {
    modes.push_back(mode);
    handler = h;
  }
  void ShowProgress(uint32_t, uint32_t) override {}
  void DownloadsEnded(eUpdateMode) override {}
  bool IsPresentationFinished() override { return true; }
  void EndUpdate(eUpdateMode) override {}
  void ShowFailure(eUpdateFailure) override {}
  void ExcludeDownloadsFromBackup() override {}
  std::vector<eUpdateMode> modes;
  ICallBackHandler* handler = nullptr;
};

// A running scene whose layer records its panel stack, the popups' layouts and a few texts.
class KitTest : public ::testing::Test {
 protected:
  // The writable root is set before files are written and loaded. The step of zero seconds gives
  // the director a frame to take up the scene, with no time passing, before a test adds children.
  KitTest() {
    engine::FileUtils::instance().setWritableRoot(dir.path());
    test_support::writePopupLayouts(dir);
    CDataFileMgr& data = *singleton<CDataFileMgr>::InstancePtr();
    EXPECT_NE(data.LoadStringFile(test_support::writeTexts(dir, "ui", {{2, "Notice"}, {11656, "Lv.%d"}}).c_str(), true), 0);
    // Id 7001 holds a conversion that would make printf write through a pointer; the text test
    // expects it back as it stands.
    EXPECT_NE(data.LoadStringFile(
                  test_support::writeTexts(dir, "system", {{6001, "%d of %d"}, {7001, "%n"}}).c_str(), true),
              0);
    engine::Scene* scene = engine::Scene::create();
    layer = StackLayer::create();
    scene->addChild(layer);
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().step(0);
  }
  // The row switch is static and may capture a test's locals, so it is cleared before the reset
  // takes nodes down. The singletons go after the nodes that may still use them.
  ~KitTest() override {
    CKitPanel::SetEtcRowSwitch(nullptr);
    engine::Director::instance().reset();
    Drop<CKelmUpdater>();
    Drop<CNetworkMgr>();
    Drop<CResourceFileManager>();
    Drop<CDataFileMgr>();
  }

  // Members are destroyed in reverse order after the destructor body, so the sandbox outlives the
  // directory and the teardown above.
  test_support::EngineSandbox sandbox;
  test_support::TempDir dir;
  StackLayer* layer = nullptr;
};

TEST_F(KitTest, TagPathsFindTheNodeOrNullOnAMissingStepOrAnotherClass) {
  engine::Node* a = engine::Node::create();
  engine::LayerColor* b = engine::LayerColor::create();
  a->addChild(b, 0, 2);
  layer->addChild(a, 0, 1);
  struct Case {
    std::initializer_list<int> path;
    engine::Node* node;
  };
  // The tree is layer, then a (tag 1), then b (tag 2). An empty path gives the root itself; {9, 2}
  // fails at its first step, {1, 3} at its last, and {1, 2, 5} because b has no child.
  const Case cases[] = {{{}, layer}, {{1}, a}, {{1, 2}, b}, {{1, 3}, nullptr},
                        {{9, 2}, nullptr}, {{1, 2, 5}, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(FindByTagPath(layer, c.path), c.node);
  EXPECT_EQ(FindAs<engine::LayerColor>(layer, {1, 2}), b);
  EXPECT_EQ(FindAs<engine::LayerColor>(layer, {1}), nullptr);
  EXPECT_EQ(FindAs<engine::Node>(nullptr, {1}), nullptr);
}

TEST_F(KitTest, TextsByIdAreEmptyWhenMissingAndFormatOnlyWhatTheArgumentsSupply) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // A 65538 cut to 16 bits would be 2 and wrongly give "Notice". Formatting a missing id gives an
  // empty text too, whatever the arguments.
  const Case cases[] = {
      {UiText(2), "Notice"},
      {UiText(3), ""},
      {UiText(-1), ""},
      {UiText(65536 + 2), ""},  // not folded onto a 16-bit id
      {SystemText(6001), "%d of %d"},
      {FormatUiText(11656, {12}), "Lv.12"},
      {FormatSystemText(6001, {3, 10}), "3 of 10"},
      {FormatSystemText(6001, {3}), "%d of %d"},  // more conversions than arguments: as it stands
      {FormatSystemText(7001, {3}), "%n"},
      {FormatUiText(4, {1}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// The result tells whether the callback ran. A send that goes through takes the lock and leaves it
// held until UnLock. The four calls are refused, sent, refused, sent, and the serials are 1 and 2,
// so a refusal uses up no serial.
TEST_F(KitTest, AGuardedRequestSendsOnceUnderTheLockWithTheNextSerialToHostOne) {
  CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
  std::vector<uint32_t> sent;
  auto send = [&](C2GS::Proxy&, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
    EXPECT_EQ(host, Net::HostID_Server);
    EXPECT_EQ(context.reliability, Net::RmiContext::ReliableSend.reliability);
    sent.push_back(serial);
  };
  EXPECT_FALSE(SendGameRequest(send)) << "no network yet";
  session.InitNetwork();
  EXPECT_TRUE(SendGameRequest(send));
  EXPECT_TRUE(session.IsLock());
  EXPECT_FALSE(SendGameRequest(send)) << "locked: the press is lost";
  session.UnLock();
  EXPECT_TRUE(SendGameRequest(send));
  EXPECT_EQ(sent, (std::vector<uint32_t>{1, 2}));
  // The press refused under the lock was not put aside for later either.
  EXPECT_EQ(session.QueuedRequestCount(), 0u);
  session.UnLock();
}

TEST_F(KitTest, PopupsOpenTaggedOnTheLayerOneAtATimeAndAnswerTheirOpener) {
  Reports reports;
  EXPECT_EQ(OpenPopup(nullptr, CPanelPopup::ePopupStyle_Notice, "t", "x", nullptr, 7, &reports), nullptr);
  // This popup is replaced by the next one without answering its opener: id 6 does not turn up in
  // the log.
  OpenPopup(layer, CPanelPopup::ePopupStyle_Notice, "first", "x", nullptr, 6, &reports);
  CPanelPopup* popup =
      OpenPopup(layer, CPanelPopup::ePopupStyle_Question, "second", "x", "y", 7, &reports);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelPopup::kTag), popup);
  EXPECT_EQ(layer->getChildrenCount(), 1u);
  // Reports id 7 with the value 1 and takes the popup off the layer, which can free it, so the
  // pointer is cleared and not used again.
  popup->onOk(nullptr);
  popup = nullptr;
  EXPECT_EQ(reports.log, (std::vector<std::pair<unsigned long, int>>{{7, 1}}));
  EXPECT_EQ(layer->getChildByTag(CPanelPopup::kTag), nullptr);

  EXPECT_EQ(OpenDescriptionAt(nullptr, "t", "x", {1, 1}), nullptr);
  OpenDescriptionAt(layer, "a", "b", {100, 100});
  CPanelPopup_Description* bubble = OpenDescriptionAt(layer, "c", "d", {640, 360});
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelPopup_Description::kTag), bubble);
  EXPECT_EQ(layer->getChildrenCount(), 1u);
}

TEST_F(KitTest, UnitArtContinuesOnlyAPanelStillInTheTree) {
  // No updater: the art is taken as present.
  {
    KitPanel* panel = KitPanel::create(layer);
    layer->addChild(panel);
    CUnitArtGate gate(panel);
    const uint16_t types[] = {7};
    gate.Request(types);
    EXPECT_EQ(panel->calls, (std::vector<unsigned long>{CB_UPDATE_COMPLETE}));
    panel->removeFromParent();
  }
  ShellRecord shell;
  // InstancePtr creates the updater, so the case without one has to run before this line.
  singleton<CKelmUpdater>::InstancePtr()->SetShell(&shell);
  enum class Before { Nothing, Leaves, IsGone };
  for (Before before : {Before::Nothing, Before::Leaves, Before::IsGone}) {
    SCOPED_TRACE(static_cast<int>(before));
    // This reference keeps the panel alive once it has left the tree, so its calls can still be
    // read and a late one would be recorded.
    engine::RefPtr<KitPanel> panel(KitPanel::create(layer));
    layer->addChild(panel.get());
    // Held by pointer so that one round can destroy the gate while the update is still open.
    auto gate = std::make_unique<CUnitArtGate>(panel.get());
    const uint16_t types[] = {0, 318, 97};
    gate->Request(types);
    ASSERT_NE(shell.handler, nullptr);
    EXPECT_EQ(shell.modes.back(), eUpdateMode_InPlace);
    EXPECT_TRUE(panel->calls.empty()) << "nothing until the modal reports";
    if (before == Before::Leaves) panel->removeFromParent();
    if (before == Before::IsGone) gate.reset();
    // Emptying the handler first means the next round's ASSERT_NE needs a new BeginUpdate. In the
    // IsGone round the gate no longer exists here, so the handler it gave the shell has to stay
    // valid without it.
    std::exchange(shell.handler, nullptr)->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
    EXPECT_EQ(panel->calls.size(), before == Before::Nothing ? 1u : 0u);
    if (panel->getParent()) panel->removeFromParent();
  }
  // The shell is a local, so the updater must let go of it before the test returns and the fixture
  // destroys the updater.
  singleton<CKelmUpdater>::InstancePtr()->SetShell(nullptr);
}

TEST_F(KitTest, FullScreenPanelsHideTheExtraRowWhileOpen) {
  std::vector<std::pair<CSceneBase*, bool>> row;
  CKitPanel::SetEtcRowSwitch([&](CSceneBase* scene, bool visible) { row.emplace_back(scene, visible); });
  KitPanel* plain = KitPanel::create(layer);
  layer->addChild(plain);
  plain->removeFromParent();
  EXPECT_TRUE(row.empty());
  KitPanel* full = KitPanel::create(layer);
  // Set before addChild, since entering the tree is what hides the row; leaving it shows the row
  // again.
  full->SetFullScreen(true);
  layer->addChild(full);
  EXPECT_EQ(row, (std::vector<std::pair<CSceneBase*, bool>>{{layer, false}}));
  full->removeFromParent();
  EXPECT_EQ(row.back(), (std::pair<CSceneBase*, bool>{layer, true}));
}

TEST_F(KitTest, PanelsOverTheMapClaimOnlyTouchesOnVisibleRunningChildren) {
  KitPanel* panel = KitPanel::create(layer);
  panel->SetTouchOnChildrenOnly(true);
  engine::LayerColor* hidden = engine::LayerColor::create({0, 0, 0, 0}, 200, 200);
  hidden->setVisible(false);
  // The colour is all zeros, yet touches here are claimed: the visible flag decides, not the
  // colour.
  engine::LayerColor* shown = engine::LayerColor::create({0, 0, 0, 0}, 100, 100);
  shown->setPosition(300, 300);
  panel->addChild(hidden);
  panel->addChild(shown);
  layer->addChild(panel);
  struct Case {
    engine::Vec2 at;
    bool claimed;
  };
  // The hidden child spans 0 to 200 and the shown one 300 to 400 on both axes. So (50, 50) falls
  // on the hidden child alone, (300, 300) is the shown one's corner and counts as inside, and
  // (700, 500) meets no child.
  const Case cases[] = {{{50, 50}, false}, {{350, 350}, true}, {{300, 300}, true}, {{700, 500}, false}};
  for (const Case& c : cases) {
    engine::Touch touch(1, c.at);
    EXPECT_EQ(panel->ccTouchBegan(&touch, nullptr), c.claimed) << c.at.x;
  }
  panel->setVisible(false);
  engine::Touch touch(1, {350, 350});
  EXPECT_FALSE(panel->ccTouchBegan(&touch, nullptr));
}

TEST_F(KitTest, AClosingReportLeavesTheStackFirstAndComesOnce) {
  KitPanel* panel = KitPanel::create(layer);
  layer->addChild(panel);
  class Handler : public ICallBackHandler {
   public:
    // Samples the state during the call, because afterwards the order of closing and reporting
    // could not be told.
    void CallbackMethod(unsigned long id, void*) override {
      ids.push_back(id);
      closedBefore = layer->closed;
      inTree = panel->getParent() != nullptr;
    }
    StackLayer* layer = nullptr;
    KitPanel* panel = nullptr;
    std::vector<unsigned long> ids;
    // This and inTree start at values that fail the test if no report comes.
    int closedBefore = 0;
    bool inTree = true;
  } handler;
  handler.layer = layer;
  handler.panel = panel;
  // Closing drops the tree's reference; without this one the second CloseAndReport could run on a
  // freed panel.
  engine::RefPtr<KitPanel> keep(panel);
  EXPECT_TRUE(panel->CloseAndReport(&handler, 4, nullptr));
  EXPECT_FALSE(panel->CloseAndReport(&handler, 4, nullptr));
  EXPECT_EQ(handler.ids, (std::vector<unsigned long>{4}));
  EXPECT_EQ(handler.closedBefore, 1);
  EXPECT_FALSE(handler.inTree);
  EXPECT_TRUE(panel->HasReported());
}

}  // namespace
