/*
 * Drives the update scene with the real updater and the real shell, against the loopback server
 * and a stepped director. The fixture writes the sheets the scene draws from, makes the test's
 * updater the global one and replaces the recording shell. A test serves its content, calls
 * Prepare and then Start, which pushes the scene; from there Pump steps frames until the awaited
 * state shows. The singletons and hooks touched here are shared by the whole process, so the
 * destructor puts them back.
 */
#include "UpdaterFixture.h"
#include "battlescene/view/EffectGenerator.h"
#include "battlescene/view/EffectParticle.h"
#include "platform/ChatHelper.h"
#include "ui/ResourceFileManager.h"
#include "data/Singleton.h"
#include "data/DataFileMgr.h"
#include "devserver/EngineFiles.h"
#include "devserver/GameDataSet.h"
#include "devserver/InternalUiSheet.h"
#include "engine/LabelTTF.h"
#include "engine/SpriteFrameCache.h"
#include "system/FileUtils.h"
#include "engine/Scene.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelPopupSimple.h"
#include "platform/popups/PanelTooltip.h"
#include "state/StateHooks.h"
#include "state/TooltipMgr.h"
#include "ui/AnimationNode.h"
#include "ui/GaugeBar.h"
#include "ui/PanelBase.h"
#include "update/UpdateScene.h"
#include "update/BattleSceneMaker.h"
#include "update/UpdateSceneShell.h"

namespace update_test {
namespace {

// The world-view presentation as the scene sees it: notes the skip switch and reports its end
// when the test says so.
class PresentationStandIn : public CPanelBase, public IWorldViewPresentation {
 public:
  void HandlerRegisterStep() override {}
  void setSkipEnable(bool enable) override { skip = enable; }
  bool skip = false;
};

// The real updater and the real shell: the update scene is pushed on the director, shows the
// progress and ends through the updater.
class UpdateSceneTest : public UpdaterTest {
 protected:
  // The base constructor has already run, so the director has a running scene and the updater
  // exists. The sheets are written before the asset root points at their folder.
  UpdateSceneTest() {
    test_support::writeUpdaterSheet(assets);
    test_support::writeInternalUiSheet(assets);
    engine::FileUtils::instance().setAssetRoot(assets.path());
    // Only borrowed: the fixture's unique_ptr keeps owning the updater, so the destructor sets
    // this pointer back to null instead of destroying the instance.
    singleton<CKelmUpdater>::s_Instance = updater.get();
    updater->SetShell(&sceneShell);
    stateHooks().makeTooltipView = MakeTooltipView;
    singleton<CTooltipMgr>::InstancePtr();
  }
  // Runs before the base destructor, so the updater still exists while the singletons go. The
  // global pointer to it must be cleared here, as the base destructor frees the updater right
  // afterwards.
  ~UpdateSceneTest() override {
    // The makers the tests install may refer to their local variables, which are gone by now. The
    // panel registry is cleared below for the same reason.
    InstallBattleSceneMaker(nullptr);
    engine::FileUtils::instance().setAssetRoot("");
    singleton<CTooltipMgr>::DestroyInstance();
    singleton<CEffectGenerator>::DestroyInstance();
    singleton<CChatHelper>::DestroyInstance();
    singleton<CResourceFileManager>::DestroyInstance();
    stateHooks().makeTooltipView = nullptr;
    CPanelRegistry::Instance().Clear();
    singleton<CDataFileMgr>::DestroyInstance();
    singleton<CKelmUpdater>::s_Instance = nullptr;
  }

  // Null when no update scene is running, which is how the tests see that it has left. Callers
  // that use the result directly must know that the scene is up.
  CUpdateScene* Scene() const { return CUpdateSceneShell::RunningUpdateScene(); }
  std::string CountText() const {
    auto* label = dynamic_cast<engine::LabelTTF*>(
        Scene()->GetProgressLayer()->getChildByTag(CUpdateScene::kCountLabelTag));
    return label ? label->getString() : "<none>";
  }
  // Starts an update of everything due and runs until the update scene has left again.
  bool Start(eUpdateMode mode) {
    updater->CreateUFL("", false);
    updater->StartUpdate(mode, nullptr);
    // One frame lets the director switch to the pushed scene; the result tells whether an update
    // scene is running after it.
    director.step();
    return Scene() != nullptr;
  }
  bool PumpUntilGone() {
    // Stopping on an ended director as well saves the remaining frames, but an ended app counts as
    // a failure here.
    return Pump([&] { return Scene() == nullptr || director.isEnded(); }) && !director.isEnded();
  }

  test_support::TempDir assets;
  CUpdateSceneShell sceneShell;
};

TEST_F(UpdateSceneTest, FreshSceneShowsZeroOfOneAndAnEmptyGauge) {
  // The scene is only created, not pushed, so no update runs and the view shows just its starting
  // values.
  CUpdateScene* scene = CUpdateScene::create();
  ASSERT_NE(scene, nullptr);
  engine::Node* progress = scene->getChildByTag(CUpdateScene::kProgressTag);
  ASSERT_EQ(progress, scene->GetProgressLayer());
  auto* label = dynamic_cast<engine::LabelTTF*>(progress->getChildByTag(CUpdateScene::kCountLabelTag));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "0 / 1");
  EXPECT_FALSE(scene->IsDownloaded());
  ASSERT_NE(scene->GetGauge(), nullptr);
  for (int tag : {CUpdateScene::kGradationTag, CUpdateScene::kGaugeTag, CUpdateScene::kCountBgTag})
    EXPECT_NE(progress->getChildByTag(tag), nullptr) << tag;
  EXPECT_EQ(scene->GetGauge()->getCurrent(), 0);
  // One file of four is a quarter, so the gauge goes to 25. The first finished file is also enough
  // to turn IsDownloaded true.
  scene->UpdateViewInfo(1, 4);
  EXPECT_EQ(label->getString(), "1 / 4");
  EXPECT_EQ(scene->GetGauge()->getCurrent(), 25);
  EXPECT_TRUE(scene->IsDownloaded());
}

TEST_F(UpdateSceneTest, StartupShowsEachFileThenPopsAfterTheTipHeld) {
  ServeServerList("10207");
  ServeContent({{"campaign/c1.dat", "one"}, {"ui/u.png", "png"}});
  ASSERT_TRUE(Prepare());
  // The depth is noted before the push: it must be one more during the update and the same again
  // after the pop.
  const size_t depth = director.getSceneStackDepth();
  ASSERT_TRUE(Start(eUpdateMode_Startup));
  EXPECT_EQ(director.getSceneStackDepth(), depth + 1);
  auto* edge = dynamic_cast<CAnimationNode*>(Scene()->GetGauge()->getEdge());
  ASSERT_NE(edge, nullptr);  // the moving edge, looping
  EXPECT_TRUE(edge->isLooping());
  // Smoke at the edge: one puff behind the animation, one in front.
  std::vector<std::pair<int, engine::Vec2>> puffs;
  for (engine::Node* child : edge->getChildren()) {
    if (auto* smoke = dynamic_cast<CEffectParticle*>(child)) {
      puffs.emplace_back(smoke->getZOrder(), smoke->getPosition());
      EXPECT_FLOAT_EQ(smoke->getScale(), 0.8f);
      EXPECT_FLOAT_EQ(smoke->GetPlaySpeed(), 40);
      EXPECT_TRUE(smoke->GetSystem()->isActive());
    }
  }
  // The pairs are compared in child order, so the puff behind the animation (-1) has to come
  // before the one in front (1).
  EXPECT_EQ(puffs, (std::vector<std::pair<int, engine::Vec2>>{{-1, {98, 40}}, {1, {98, 12}}}));
  EXPECT_NE(Scene()->GetProgressLayer()->getChildByTag(CTooltipMgr::kViewTag), nullptr);
  // The back key is ignored while files download.
  Scene()->keyBackClicked();
  // Also stops if the scene has gone, so that leaving too early is reported by the next assertion
  // rather than by a timeout.
  ASSERT_TRUE(Pump([&] { return updater->GetDownloadList().empty() || !Scene(); }));
  ASSERT_NE(Scene(), nullptr);  // the tip holds the scene after the last file
  EXPECT_EQ(CountText(), "2 / 2");
  EXPECT_TRUE(Scene()->IsDownloaded());
  const double downloadsEnded = director.getTotalTime();
  // While the tip holds the scene, an open chat message shows as a toast.
  singleton<CChatHelper>::InstancePtr()->ReceiveOpenMessage({0, "a", "b", "hello"});
  ASSERT_TRUE(Pump([&] {
    return director.getRunningScene()->getChildByTag(CChatHelper::kToastTag) != nullptr;
  }));
  ASSERT_NE(Scene(), nullptr);
  ASSERT_TRUE(PumpUntilGone());
  // The empty list is noticed only after a step, so the start time may be noted a frame late; 1/60
  // makes up for that. The hold may fall short of kHoldingSeconds by one second at most.
  EXPECT_GE(director.getTotalTime() - downloadsEnded + 1.0 / 60, CPanelTooltip::kHoldingSeconds - 1);
  EXPECT_EQ(director.getSceneStackDepth(), depth);
  EXPECT_EQ(ReadWritable("ui/u.png"), "png");
}

TEST_F(UpdateSceneTest, BattleWithNothingDueFillsTheGaugeThenShowsTheBattle) {
  engine::Scene* battle = nullptr;
  // Setting the captured pointer tells the test when the battle was asked for. The maker is
  // installed before battleShell is constructed, whereas the fixture's sceneShell already existed.
  InstallBattleSceneMaker([&](const _sBattleStartInfomation&) { return battle = engine::Scene::create(); });
  CUpdateSceneShell battleShell;
  updater->SetShell(&battleShell);
  ServeServerList("10207");
  ServeContent({});
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(Start(eUpdateMode_Battle));
  CGaugeBar* gauge = Scene()->GetGauge();
  // Holds a reference, so that the count background can still be examined once the battle has been
  // made and the update scene may be on its way out.
  engine::RefPtr<engine::Node> progress(Scene()->GetProgressLayer());
  ASSERT_TRUE(Pump([&] { return battle != nullptr; }));
  EXPECT_EQ(gauge->getCurrent(), 100);
  EXPECT_FALSE(progress->getChildByTag(CUpdateScene::kCountBgTag)->isVisible());
  // The maker has only returned the battle scene; one more frame makes it the running one.
  director.step();
  EXPECT_EQ(director.getRunningScene(), battle);
}

TEST_F(UpdateSceneTest, OnlyTheBattleAndPresentationModesPrepareTheBattleEffects) {
  InstallBattleSceneMaker([](const _sBattleStartInfomation&) { return engine::Scene::create(); });
  CUpdateSceneShell battleShell;
  updater->SetShell(&battleShell);
  ServeServerList("10207");
  ServeContent({});
  ASSERT_TRUE(Prepare());
  // One updater goes through the three modes after a single Prepare, as nothing is due and no
  // state of the files changes between rounds.
  for (eUpdateMode mode : {eUpdateMode_Startup, eUpdateMode_Battle, eUpdateMode_Presentation}) {
    SCOPED_TRACE(mode);
    // Removes the instance a previous round may have left, so that a non-null pointer below was
    // set in this round.
    singleton<CEffectGenerator>::DestroyInstance();
    // Each round starts from a fresh plain scene; the step carries out the replacement before the
    // update scene is pushed.
    director.replaceScene(engine::Scene::create());
    director.step();
    updater->StartUpdate(mode, nullptr);
    director.step();
    ASSERT_NE(Scene(), nullptr);
    // Reads the stored pointer, because InstancePtr() creates the object on demand and would make
    // the check pass by itself.
    EXPECT_EQ(singleton<CEffectGenerator>::s_Instance != nullptr, mode != eUpdateMode_Startup);
    updater->StartFunctionUpdateComplete();  // over before the next one starts
  }
}

TEST_F(UpdateSceneTest, PresentationEndsOnlyWhenItReportsAfterTheDownloads) {
  PresentationStandIn* standIn = nullptr;
  CPanelRegistry::Instance().Register(CUpdateScene::kPresentationTag, [&](CSceneBase*) {
    // The raw pointer is only for looking: after autorelease the scene tree has to keep the panel
    // alive, so it must not be used once the scene has left.
    standIn = new PresentationStandIn();
    standIn->init();
    standIn->autorelease();
    return standIn;
  });
  ServeServerList("10207");
  ServeContent({{"campaign/c1.dat", "one"}});
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(Start(eUpdateMode_Presentation));
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(Scene()->GetProgressLayer()->getChildByTag(CUpdateScene::kPresentationTag), standIn);
  EXPECT_EQ(Scene()->GetProgressLayer()->getChildByTag(CTooltipMgr::kViewTag), nullptr);
  // The skip switch going on is the sign to continue. The five seconds after it show that time
  // alone does not end the scene.
  ASSERT_TRUE(Pump([&] { return standIn->skip; }));
  EXPECT_TRUE(Scene()->IsSkipEnabled());
  director.runFor(5);
  ASSERT_NE(Scene(), nullptr);  // held until the presentation reports its end
  // Delivers the report the real presentation would send when it is over.
  Scene()->CallbackMethod(CUpdateScene::kPresentationEnded, nullptr);
  ASSERT_TRUE(PumpUntilGone());
}

TEST_F(UpdateSceneTest, PresentationThatEndedBeforeTheDownloadsEndsTheUpdateWithThem) {
  ServeServerList("10207");
  ServeContent({{"campaign/c1.dat", "one"}});
  // Takes the place of the route ServeContent has just set for this path, so it has to come after
  // it. The body is the listed one, so the file passes its CRC check once released.
  server.route(Content("root/campaign/c1.dat"), {LoopbackHttpServer::Reply::HeldBody, 200, "one"});
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(Start(eUpdateMode_Presentation));
  // The report comes while the file is still held, the reverse of the order in the previous test.
  Scene()->CallbackMethod(CUpdateScene::kPresentationEnded, nullptr);
  director.runFor(1);
  ASSERT_NE(Scene(), nullptr);  // the download is still held
  server.releaseHeld();
  ASSERT_TRUE(PumpUntilGone());  // no second report comes: the end already given must count
  EXPECT_EQ(ReadWritable("campaign/c1.dat"), "one");
}

// Without the presentation nothing would report its end: the update ends with its downloads,
// the registry names the tag once, and the presentation stays due for the next start.
TEST_F(UpdateSceneTest, APresentationThatCannotBeMadeEndsTheUpdateWithItsDownloads) {
  ServeServerList("10207");
  ServeContent({{"campaign/c1.dat", "one"}});
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(Start(eUpdateMode_Presentation));
  // The fixture registers no panel for this tag and neither does this test, so the scene has
  // nothing to add.
  EXPECT_EQ(Scene()->GetProgressLayer()->getChildByTag(CUpdateScene::kPresentationTag), nullptr);
  ASSERT_TRUE(PumpUntilGone());
  EXPECT_EQ(ReadWritable("campaign/c1.dat"), "one");
  EXPECT_EQ(quiet.textsWithTag("PanelRegistry"),
            std::vector<std::string>{"panel " + std::to_string(CUpdateScene::kPresentationTag) + " is not registered"});
}

TEST_F(UpdateSceneTest, FailedDownloadShowsTheConnectionPopupWhoseOkEndsTheApp) {
  ServeServerList("10207");
  ServeContent({{"campaign/c1.dat", "one"}});
  // Overrides the good route from ServeContent; the list still names the file, so it is due and
  // each attempt gets a 404.
  server.route(Content("root/campaign/c1.dat"), {LoopbackHttpServer::Reply::Body, 404, ""});
  // The strings must be on disk before they are loaded in the next line, as the popup's title and
  // message are taken from them.
  test_support::writePackagedStrings(assets, 201);
  ASSERT_NE(singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile(), 0);
  ASSERT_TRUE(Prepare());
  ASSERT_TRUE(Start(eUpdateMode_Startup));
  CPanelPopupSimple* popup = nullptr;
  ASSERT_TRUE(Pump([&] {
    popup = dynamic_cast<CPanelPopupSimple*>(Scene()->getChildByTag(CPanelPopupSimple::kTag));
    return popup != nullptr;
  }));
  // Showing the popup does not end the app by itself; that takes the OK below and one more frame.
  EXPECT_FALSE(director.isEnded());
  engine::Node* content = popup->getChildByTag(CPanelPopupSimple::eContent);
  const auto text = [&](int tag) {
    return dynamic_cast<engine::LabelTTF*>(content->getChildByTag(tag))->getString();
  };
  EXPECT_EQ(text(CPanelPopupSimple::eTitle), "Language 1.100");  // the settings' language
  EXPECT_EQ(text(CPanelPopupSimple::eMessage), "Language 1.200");
  popup->OnOk(nullptr);
  director.step();
  EXPECT_TRUE(director.isEnded());
}

TEST_F(UpdateSceneTest, BackKeyOnTheFailurePopupEndsTheAppRatherThanLeavingItStuck) {
  // The scene is pushed by hand and no update is started, so the failure is reported to it
  // directly. This keeps the server out of the test.
  director.pushScene(CUpdateScene::scene());
  director.step();
  ASSERT_NE(Scene(), nullptr);
  Scene()->UpdateFailed(2);
  auto* popup = dynamic_cast<CPanelPopupSimple*>(Scene()->getChildByTag(CPanelPopupSimple::kTag));
  ASSERT_NE(popup, nullptr);
  // Unlike the scene's own back key during a download, which is ignored, this one has the effect
  // of OK.
  popup->keyBackClicked();
  director.step();
  EXPECT_TRUE(director.isEnded());
}

TEST_F(UpdateSceneTest, WithoutTheUpdateSceneTheFailureShowsOnTheRunningScene) {
  sceneShell.ShowFailure(eUpdateFailure::Write);  // mode 1: over the panel that asked
  // No update scene was pushed, so the popup must hang on the plain scene the fixture started the
  // director with.
  auto* popup = dynamic_cast<CPanelPopupSimple*>(
      director.getRunningScene()->getChildByTag(CPanelPopupSimple::kTag));
  ASSERT_NE(popup, nullptr);
  popup->OnOk(nullptr);
  director.step();
  EXPECT_TRUE(director.isEnded());
}

}  // namespace
}  // namespace update_test
