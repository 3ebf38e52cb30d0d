/*
 * Drives the session by calling its methods directly, with no mock server running, and reads the
 * outcome from the popup's labels, the recorded Java calls, the server clock or the running scene.
 * SessionFixture gives every test a fresh session and scene and the texts the expected messages
 * come from. PressOk stands for the player's tap, whose answer travels from the popup to a
 * callback handler. A scene change takes effect in a frame, so the tests step the director by zero
 * time before looking at its result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionFixture.h"
#include "devserver/GameDataSet.h"
#include "engine/MenuItem.h"
#include "state/TutorialHook.h"

// The session's popups and the login road's steps.
namespace {

using SessionPopupTest = SessionFixture;

// Logs each callback as "id:answer". The data pointer is read as an int without a null check, so
// this handler suits only callers that pass one.
class Answers : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long id, void* data) override {
    log.push_back(std::to_string(id) + ":" + std::to_string(*static_cast<int*>(data)));
  }
  std::vector<std::string> log;
};

// A running tutorial that counts how often it is cleared.
class RunningTutorial : public ITutorialEngine {
 public:
  bool GetEnableTutorial(uint8_t) override { return true; }
  // Running until the first Clear, so a test can tell a cleared tutorial from an untouched one by
  // the count alone.
  bool IsRunning() const override { return clears == 0; }
  void Start(uint8_t) override {}
  void NextStep(int) override {}
  void Clear() override { ++clears; }
  void Finish(uint8_t) override {}
  uint8_t CurrentTutorial() const override { return 1; }
  void PopupRewardUnits(const std::vector<unsigned long long>&) override {}
  int clears = 0;
};

// The popup must not be null, as it is dereferenced before the check. A failed ASSERT here leaves
// only this helper; the calling test goes on.
void PressOk(CPanelPopup* popup) {
  auto* ok = dynamic_cast<engine::MenuItem*>(popup->getChildByTag(CPanelPopup::ePopupStyle_Notice)
                                                 ->getChildByTag(CPanelPopup::eButtons)
                                                 ->getChildByTag(1));
  ASSERT_NE(ok, nullptr);
  ok->activate();
}

TEST_F(SessionPopupTest, CommonCodesPickTheirTextAndFormatTheCode) {
  struct Case {
    int code;
    const char* message;
  };
  // Codes 1, 4 and 5 use system text 3000, codes 2, 3, 6 and 7 use 3001, and the other non-zero
  // codes here fall back to 3100. Code 0 still opens a popup, with an empty message.
  const Case cases[] = {{0, ""},           {1, "Common A 1"},  {4, "Common A 4"},
                        {5, "Common A 5"}, {2, "Common B 2"},  {3, "Common B 3"},
                        {6, "Common B 6"}, {7, "Common B 7"},  {8, "Failed (8)"},
                        {-3, "Failed (-3)"}, {200, "Failed (200)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_TRUE(session->CatchCommonProtocolError(c.code));
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Label(Popup(), CPanelPopup::eTitle), "Notice");
    EXPECT_EQ(Label(Popup(), CPanelPopup::eText), c.message);
    EXPECT_EQ(Popup()->getZOrder(), CSessionCore::kPopupZOrder);
    // Popup() looks up by tag, so a popup left over from this case could be taken for the next
    // one's.
    Popup()->removeFromParent();
  }
  session->OpenActionErrPopup(9);
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Failed (9)");
}

TEST_F(SessionPopupTest, ADownloadedTextAskingForMoreThanTheCodeIsShownAsItStands) {
  // Drops the table the fixture loaded, so that the next InstancePtr() starts a new manager and
  // reads the rewritten file.
  Drop<CDataFileMgr>();
  // The text has three conversions but the session has only the code to give, so formatting it
  // would read arguments that were never passed.
  dir.write("string/system.xml",
            test_support::stringTableFile(
                8, {test_support::entry("Index", 3100, {{"NAME", "Failed %s %n %d"}})}));
  ASSERT_NE(singleton<CDataFileMgr>::InstancePtr()->LoadStringFile("string/system.xml", true), 0);
  session->OpenActionErrPopup(9);
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Failed %s %n %d");
}

TEST_F(SessionPopupTest, TheCommonPopupReportsToTheGivenHandlerAndNeedsASceneLayer) {
  Answers answers;
  session->CatchCommonProtocolError(2, 7, &answers);
  PressOk(Popup());
  // 7 is the callback id given with the handler, 1 the answer from the OK button.
  EXPECT_EQ(answers.log, std::vector<std::string>{"7:1"});

  engine::Director::instance().replaceScene(engine::Scene::create());  // no layer
  engine::Director::instance().step(0);
  EXPECT_TRUE(session->CatchCommonProtocolError(1));
  session->OpenActionErrPopup(9);
  // Popup() would search the fixture's layer, which belonged to the replaced scene, so the running
  // scene's children are checked instead.
  EXPECT_TRUE(engine::Director::instance().getRunningScene()->getChildren().empty());
}

TEST_F(SessionPopupTest, AnsweringTheQuitPopupEndsTheApp) {
  session->OpenQuitPopup(2, 501);
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Session expired");
  // Forgets the calls made so far, so the list below holds just what the press causes.
  java.ClearCalls();
  PressOk(Popup());
  EXPECT_EQ(java.CallLines(), std::vector<std::string>{"setApplicationKill()"});
  engine::Director::instance().step(0);
  EXPECT_TRUE(engine::Director::instance().isEnded());
}

TEST_F(SessionPopupTest, TheQuitHookReplacesTheEndAndIdFourRestartsFromTheEntryScene) {
  int quits = 0;
  session->SetQuitHook([&] { ++quits; });
  session->CallbackMethod(CSessionCore::kCallbackQuitApp, nullptr);
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(engine::Director::instance().isEnded());

  engine::Scene* entry = nullptr;
  // The bridge asks this factory for the scene to restart into; keeping the pointer lets the test
  // check that exactly this scene runs.
  singleton<CRuntimeBridge>::InstancePtr()->SetEntrySceneFactory([&] {
    entry = engine::Scene::create();
    return entry;
  });
  session->CallbackMethod(CSessionCore::kCallbackRestart, nullptr);
  engine::Director::instance().step(0);
  EXPECT_EQ(engine::Director::instance().getRunningScene(), entry);
  session->CallbackMethod(99, nullptr);  // others: nothing
  EXPECT_EQ(quits, 1);
}

TEST_F(SessionPopupTest, ARefusedRestoreClearsARunningTutorialBeforeItsQuitPopup) {
  RunningTutorial tutorial;
  RegisterTutorialEngine(&tutorial);
  session->Lock();
  Net::RmiContext context;
  // Called directly in place of a network reply; code 8 is the one that selects text 501.
  session->RS_RestoreConnectionError(Net::HostID_Server, context, 8);
  EXPECT_EQ(tutorial.clears, 1);
  EXPECT_FALSE(session->IsLock());
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Session expired");
  // The tutorial lives on this test's stack, so it has to be withdrawn before it goes out of
  // scope.
  WithdrawTutorialEngine(&tutorial);
}

TEST_F(SessionPopupTest, AConnectRefusedAtOnceQuitsWithThePackagedTexts) {
  test_support::TempDir assets;
  test_support::writePackagedStrings(assets, 200);
  engine::FileUtils::instance().setAssetRoot(assets.path());
  ASSERT_NE(singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile(), 0);
  // Selects which language's packaged strings appear, hence "Language 1." in both labels although
  // the fixture's downloaded texts are loaded too.
  singleton<CSettingInfoMgr>::InstancePtr()->settings.languageIndex = 1;
  RunningTutorial tutorial;
  RegisterTutorialEngine(&tutorial);
  session->ReadyToConnectServer(CSessionCore::GameServer);  // no address yet: port 0
  engine::Director::instance().step(0);
  EXPECT_EQ(tutorial.clears, 0);  // the refusal at once leaves the tutorial alone
  WithdrawTutorialEngine(&tutorial);
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eTitle), "Language 1.100");
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Language 1.200");
  EXPECT_FALSE(session->IsLock());
  // FileUtils is shared and outlives this test, while the asset directory set above belongs to the
  // test.
  engine::FileUtils::instance().setAssetRoot("");
}

TEST_F(SessionPopupTest, TheGameServersAddressKeepsTheUserSessionAndPushId) {
  // Held beforehand so that the check below shows OnGSAddress releasing the lock.
  session->Lock();
  java.ClearCalls();
  session->OnGSAddress(" 127.0.0.1 ", 4000, kUser, kSessionText);
  EXPECT_FALSE(session->IsLock());
  EXPECT_EQ(session->UserGuid(), kUser);
  EXPECT_EQ(singleton<CServerClock>::InstancePtr()->GetUserGuid(), kUser);
  EXPECT_EQ(singleton<CSettingInfoMgr>::InstancePtr()->GetSessionText(), kSessionText);
  // The push id is the Guid's text form, as the network engine writes it.
  EXPECT_EQ(java.CallLines(),
            std::vector<std::string>{"SetPushID(\"" + Net::Guid::GetString(kUser) + "\")"});
}

TEST_F(SessionPopupTest, TheServerTimeOffsetIsLocalMinusServerTime) {
  CServerClock& clock = *singleton<CServerClock>::InstancePtr();
  // A fixed device clock makes the sums exact: 1700000000 - 1699999000 gives offset 1000, and
  // device time minus offset gives the server time back. A server ahead of the device gives a
  // negative offset.
  clock.SetDeviceClock([] { return int64_t{1700000000}; });
  struct Case {
    int64_t server;
    int64_t offset;
  };
  for (const Case& c : {Case{1699999000, 1000}, Case{1700000500, -500}, Case{1700000000, 0}}) {
    SCOPED_TRACE(c.server);
    session->SetServerTime(c.server);
    EXPECT_EQ(session->ServerTimeOffset(), c.offset);
    EXPECT_EQ(clock.GetOffset(), c.offset);
    EXPECT_EQ(session->ServerNow(), c.server);
    EXPECT_EQ(clock.Now(), c.server);
  }
}

TEST_F(SessionPopupTest, AFailedRequestIsRepeatedTwiceThenNotUntilASuccess) {
  constexpr Net::RmiID kRequest = C2GS::Rmi_RQ_CreateNewUser;
  EXPECT_TRUE(session->CountFailure(kRequest));
  EXPECT_TRUE(session->CountFailure(kRequest));
  EXPECT_FALSE(session->CountFailure(kRequest));
  // The refusal above reset the count, so this failure is number one of a new round.
  EXPECT_TRUE(session->CountFailure(kRequest));  // counting again after the notice
  EXPECT_TRUE(session->CountFailure(C2GS::Rmi_RQ_EventSettingInfo));  // counted apart
  // Clears the one failure still counted. Without it the second call below would already be the
  // third failure and return false.
  session->CountSuccess(kRequest);
  EXPECT_TRUE(session->CountFailure(kRequest));
  EXPECT_TRUE(session->CountFailure(kRequest));
  EXPECT_FALSE(session->CountFailure(kRequest));

  // Must be set before OK is pressed, since the restart takes its new scene from this factory.
  singleton<CRuntimeBridge>::InstancePtr()->SetEntrySceneFactory([] { return engine::Scene::create(); });
  session->OpenRestartPopup(3);
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Label(Popup(), CPanelPopup::eText), "Common B 3");
  engine::Scene* before = engine::Director::instance().getRunningScene();
  PressOk(Popup());
  engine::Director::instance().step(0);
  EXPECT_NE(engine::Director::instance().getRunningScene(), before);  // back to the entry
}

}  // namespace
