/*
 * Runs the calls from C++ into Java, and the exports that Java calls back, against a recording
 * platform inside the test process. Outgoing calls are compared with the text line the recorder
 * keeps for them; incoming ones are made through JavaExports directly or through Fire with a list
 * of arguments. An export only queues its work, so its effect shows after Frame() has run a
 * director step. The bridge and the chat helper are singletons that outlive a test, so each test
 * builds its PlatformTestEnv first, and callbacks are looked up when a result is handled, not when
 * it is queued.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "PlatformTestEnv.h"
#include "engine/MainThreadQueue.h"
#include "platform/JavaExports.h"
#include "platform/JavaTable.h"
#include "platform/Utf16.h"
#include "platform/popups/PanelModal.h"
#include "platform/PlatformHooks.h"
#include "ui/SceneBase.h"
#include "ui/rows/StoreHooks.h"

namespace {

CRuntimeBridge& Bridge() { return *singleton<CRuntimeBridge>::InstancePtr(); }
CChatHelper& Chat() { return *singleton<CChatHelper>::InstancePtr(); }
// Runs one director step, which empties the main-thread queue and carries out a pending scene
// change. Tests call it between an export and the effect they expect.
void Frame() { engine::Director::instance().step(); }

// One expected call: the table key it must use, the C++ call that causes it, and the exact text
// the recorder must keep.
struct Row {
  eJavaMethod method;
  std::function<void()> call;
  const char* line;
};

// One operation per row of the table, in the table's order.
std::vector<Row> EveryRow() {
  // Rows are matched to kJavaMethods by index, so a new table entry needs its row at the same
  // position. The text uses the Java method's own name, which can differ from the C++ one: Connect
  // is recorded as nativeCalledConnenct. Enum arguments appear as numbers, and the accented,
  // Chinese and emoji texts must read back unchanged after their conversion.
  return {
      {eJavaMethod::RegisterAlram, [] { Bridge().registerAlram(3, 600, "été"); },
       "registerAlram(3, 600, \"été\")"},
      {eJavaMethod::RegisterFixedAlram, [] { Bridge().registerFixedAlram(9, 43200, "noon"); },
       "registerFixedAlram(9, 43200, \"noon\")"},
      {eJavaMethod::GetTextInClipboard, [] { Bridge().getTextInClipboard(); },
       "getTextInClipboard()"},
      {eJavaMethod::Authorize, [] { Bridge().executeAuthorization(nullptr, 2); }, "Authorize(2)"},
      {eJavaMethod::OpenURL, [] { Bridge().openURL("http://127.0.0.1/a"); },
       "openURL(\"http://127.0.0.1/a\")"},
      {eJavaMethod::SetApplicationKill, [] { Bridge().setApplicationKill(); },
       "setApplicationKill()"},
      {eJavaMethod::IABItem, [] { Bridge().IABItem(2, 1234); }, "IABItem(2, 1234)"},
      {eJavaMethod::GetIABResult, [] { Bridge().GetIABResult(); }, "GetIABResult()"},
      {eJavaMethod::SetPushID, [] { Bridge().SetPushID("guid"); }, "SetPushID(\"guid\")"},
      {eJavaMethod::SetPushStatus, [] { Bridge().SetPushStatus(true); }, "SetPushStatus(true)"},
      {eJavaMethod::ReportAdbrixActivity, [] { Bridge().ReportAdbrixActivity(3, 2, 41); },
       "ReportAdbrixActivity(3, 2, 41)"},
      {eJavaMethod::ClientApkUpdate, [] { Bridge().ClientApkUpdate(); }, "ClientApkUpdate()"},
      {eJavaMethod::OpenNaverCafe, [] { Bridge().OpenNaverCafe(eNaverCafeTap_Event, 2); },
       "OpenNaverCafe(2, 2)"},
      {eJavaMethod::IsGPGSAvaliable, [] { Bridge().IsGPGSAvaliable(); }, "IsGPGSAvaliable()"},
      {eJavaMethod::ShowGoogleLeaderboards, [] { Bridge().ShowGoogleLeaderboards(); },
       "ShowGoogleLeaderboards()"},
      {eJavaMethod::ShowGoogleArchievements, [] { Bridge().ShowGoogleArchievements(); },
       "ShowGoogleArchievements()"},
      {eJavaMethod::GoogleAchievements, [] { Bridge().GoogleAchievements(7, 3, false); },
       "GoogleAchievements(7, 3, false)"},
      {eJavaMethod::GetInAppPrice, [] { Bridge().GetInAppPrice(5); }, "GetInAppPrice(5)"},
      {eJavaMethod::GetCountry, [] { Bridge().GetCountryCode(); }, "GetCountry()"},
      {eJavaMethod::GetCurrentTime, [] { Bridge().GetCurrentLocalTime(); }, "GetCurrentTime()"},
      {eJavaMethod::GetAppStoreType, [] { Bridge().GetAppStoreType(); }, "GetAppStoreType()"},
      {eJavaMethod::ChatConnect, [] { Chat().Connect("user", "nick"); },
       "nativeCalledConnenct(\"user\", \"nick\")"},
      {eJavaMethod::ChatReconnect, [] { Chat().Reconnect(); }, "nativeCalledReconnect()"},
      {eJavaMethod::ChatDisconnect, [] { Chat().Disconnect(); }, "nativeCalledDisconnenct()"},
      {eJavaMethod::ChatEnterChannel, [] { Chat().EnterChannel("clan", 4); },
       "nativeCalledEnterChannel(\"clan\", 4)"},
      {eJavaMethod::ChatUpdateNickname, [] { Chat().UpdateNickName("新"); },
       "nativeCalledUpdateNickname(\"新\")"},
      {eJavaMethod::ChatSendMessage, [] { Chat().SendGroupMessage("hi 😀"); },
       "nativeCalledSendMessage(\"hi 😀\")"},
  };
}

// Ignores every event; it exists because Reconnect does nothing while no listener is set.
class NullListener : public IChatCallback {
 public:
  void OnConnectionResult(int) override {}
  void OnEnterChannelResult(int) override {}
  void OnDisconnected() override {}
};

TEST(JavaBridge, EveryTableRowReachesThePlatformWithItsArguments) {
  PlatformTestEnv env;
  NullListener listener;
  Chat().SetListener(&listener);  // Reconnect needs one
  const std::vector<Row> rows = EveryRow();
  // Stops the test on a count mismatch, since the loop below uses one index for both tables.
  ASSERT_EQ(rows.size(), kJavaMethodCount);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].line);
    ASSERT_EQ(kJavaMethods[i].method, rows[i].method);
    // Clears the record so that the comparison below sees this row's call alone. Comparing the
    // whole list also catches an operation that calls Java twice.
    env.java.ClearCalls();
    rows[i].call();
    ASSERT_EQ(env.java.CallLines(), std::vector<std::string>{rows[i].line});
    EXPECT_EQ(env.java.Calls()[0].method, rows[i].method);
  }
  EXPECT_STREQ(JavaMethod(eJavaMethod::OpenURL).classPath, kEngineActivityClass);
  // The listener is a local and the chat helper outlives it, so the pointer must be withdrawn
  // before the scope ends.
  Chat().WithdrawListener(&listener);
}

// A query whose Java method is missing returns the default of its type: an empty string, false or
// 0.
TEST(JavaBridge, MissingMethodsGiveTheDefaultsAndStoreNoCallback) {
  PlatformTestEnv env;
  for (size_t i = 0; i < kJavaMethodCount; ++i) env.java.SetMissing(kJavaMethods[i].method);
  struct Owner : CAuthorizationCallback {
    void CallbackAuthorization(int, int, const std::string&, const std::string&) override {}
  } owner;
  EXPECT_EQ(Bridge().getTextInClipboard(), "");
  EXPECT_FALSE(Bridge().executeAuthorization(&owner, 1));
  // With the method missing, the request can never be answered, so the owner is not kept. A
  // platform that has the method but answers false does keep it, as the sign-in test below shows.
  EXPECT_EQ(Bridge().GetAuthorizationCallback(), nullptr);
  EXPECT_FALSE(Bridge().IsGPGSAvaliable());
  EXPECT_EQ(Bridge().GetInAppPrice(1), "");
  EXPECT_EQ(Bridge().GetCountryCode(), "");
  EXPECT_EQ(Bridge().GetCurrentLocalTime(), 0);
  EXPECT_EQ(Bridge().GetAppStoreType(), 0);
  Chat().Connect("u", "n");
  // A failed Connect must not leave the state at connecting, because Connect is ignored in that
  // state and a later attempt would do nothing.
  EXPECT_EQ(Chat().GetState(), CChatHelper::eDisconnected);
  EXPECT_TRUE(env.java.Calls().empty());

  // The same defaults must hold with a null platform, where there is no object to ask whether a
  // method exists.
  InstallJavaPlatform(nullptr);  // no platform at all
  EXPECT_FALSE(Bridge().executeAuthorization(&owner, 1));
  EXPECT_EQ(Bridge().getTextInClipboard(), "");
}

// Answers are set as UTF-16, the form Java strings use, and must come back from the bridge as
// UTF-8.
TEST(JavaBridge, ScriptedAnswersComeBackAsUtf8) {
  PlatformTestEnv env;
  env.java.SetAnswer(eJavaMethod::GetTextInClipboard, Utf8ToUtf16("コピー 😀"));
  env.java.SetAnswer(eJavaMethod::GetInAppPrice, Utf8ToUtf16("₩3,300"));
  // This value does not fit in 32 bits, so a narrowing anywhere on the way would change it.
  env.java.SetAnswer(eJavaMethod::GetCurrentTime, int64_t{1700000000123});
  env.java.SetAnswer(eJavaMethod::GetAppStoreType, int32_t{4});
  env.java.SetAnswer(eJavaMethod::IsGPGSAvaliable, true);
  env.java.SetAnswer(eJavaMethod::Authorize, true);
  // 0xD800 is the first half of a surrogate pair with no second half, so it has no UTF-8 form. The
  // conversion must replace that unit alone and keep the K and R before it.
  env.java.SetAnswer(eJavaMethod::GetCountry, std::u16string{u'K', u'R', char16_t{0xD800}});
  EXPECT_EQ(Bridge().getTextInClipboard(), "コピー 😀");
  EXPECT_EQ(Bridge().GetInAppPrice(1), "₩3,300");
  EXPECT_EQ(Bridge().GetCurrentLocalTime(), 1700000000123);
  EXPECT_EQ(Bridge().GetAppStoreType(), 4);
  EXPECT_TRUE(Bridge().IsGPGSAvaliable());
  EXPECT_TRUE(Bridge().executeAuthorization(nullptr, 1));
  EXPECT_EQ(Bridge().GetCountryCode(), "KR\xEF\xBF\xBD");  // a lone surrogate reads as U+FFFD
}

// The store functions used by the purchase cells give 0 and an empty price until the hooks connect
// them to the bridge, even though Java already has answers scripted.
TEST(JavaBridge, PurchaseCellsAskTheAppsStoreOnceTheHooksAreInstalled) {
  PlatformTestEnv env;
  env.java.SetAnswer(eJavaMethod::GetInAppPrice, Utf8ToUtf16("$0.99"));
  env.java.SetAnswer(eJavaMethod::GetAppStoreType, int32_t{4});
  EXPECT_EQ(StoreType(), 0);
  EXPECT_EQ(StorePriceText(7), "");
  InstallPlatformHooks();
  EXPECT_EQ(StoreType(), 4);
  EXPECT_EQ(StorePriceText(7), "$0.99");
  EXPECT_EQ(env.java.CallLines().back(), "GetInAppPrice(7)");
  // The hooks are process-wide, so they are removed here; the checks after it prove that the
  // defaults return.
  UninstallPlatformHooks();
  EXPECT_EQ(StoreType(), 0);
  EXPECT_EQ(StorePriceText(7), "");
}

// Keeps each result as "target/code first|second", for example "3/0 ïd|tok", so that one string
// comparison covers all four arguments.
struct SignIn : CAuthorizationCallback {
  void CallbackAuthorization(int target, int code, const std::string& first,
                             const std::string& second) override {
    results.push_back(std::to_string(target) + "/" + std::to_string(code) + " " + first + "|" +
                      second);
  }
  std::vector<std::string> results;
};

TEST(JavaBridge, SignInResultsReachTheLiveOwnerOnTheNextFrame) {
  PlatformTestEnv env;
  SignIn owner;
  ASSERT_FALSE(Bridge().executeAuthorization(&owner, 3));  // the stand-in answers false
  // The false answer did not discard the owner: the method exists, so a result may still arrive.
  EXPECT_EQ(Bridge().GetAuthorizationCallback(), &owner);
  // Fire returns true when the argument list suits the export, which here takes two integers and
  // two strings.
  ASSERT_TRUE(CRecordingJavaPlatform::Fire(eJavaExport::RuntimeBridgeAuthorizeResult,
                                           {int32_t{3}, int32_t{0}, Utf8ToUtf16("ïd"), u"tok"}));
  EXPECT_TRUE(owner.results.empty());  // not on the calling thread's turn
  Frame();
  EXPECT_EQ(owner.results, std::vector<std::string>{"3/0 ïd|tok"});
  // A second result with no new request in between must still reach the same owner.
  JavaExports::RuntimeBridgeAuthorizeResult(3, 1, u"", u"");
  Frame();  // the callback stays stored
  EXPECT_EQ(owner.results.size(), 2u);
  // One argument where the export takes four: Fire refuses the call and reports false.
  EXPECT_FALSE(CRecordingJavaPlatform::Fire(eJavaExport::RuntimeBridgeAuthorizeResult, {1}));
}

TEST(JavaBridge, ASignInResultAfterItsOwnerIsGoneIsDropped) {
  PlatformTestEnv env;
  // Made on the heap so that it can be destroyed between the queued result and the frame that
  // handles it.
  auto* owner = new SignIn;
  Bridge().executeAuthorization(owner, 3);
  // The result is queued while the owner is alive. The frame must look up the stored callback
  // again, since a pointer captured here would dangle after the delete.
  JavaExports::RuntimeBridgeAuthorizeResult(3, 0, u"a", u"b");
  delete owner;  // withdraws itself
  EXPECT_EQ(Bridge().GetAuthorizationCallback(), nullptr);
  Frame();
  const auto lines = env.log.textsWithTag("RuntimeBridge");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "AuthorizeResult 3/0: no sign-in callback, dropped");

  // Withdrawal goes by identity, so an object that is not the stored owner cannot remove another
  // one's callback.
  SignIn other;
  SignIn stored;
  Bridge().executeAuthorization(&stored, 1);
  Bridge().WithdrawAuthorization(&other);  // not the stored one: nothing
  EXPECT_EQ(Bridge().GetAuthorizationCallback(), &stored);
}

// A scene that remembers which panels were reported to it as opened, so the test can see that the
// purchase cover announces itself.
class SceneLayer : public CSceneBase {
 public:
  static SceneLayer* create() {
    auto* layer = new SceneLayer;
    return engine::finishCreate(layer, layer->init());
  }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer* panel) override { opened.push_back(panel); }
  void NotifyPanelClosed(CControlLayer*) override {}
  std::vector<CControlLayer*> opened;
};

// Writes the purchase events into one log in order of arrival, and names the scene that the cover
// is to be placed on.
class Host : public IPurchaseHost {
 public:
  CSceneBase* GetPurchaseScene() override { return scene; }
  void IABItemResult(int code, bool ok, const std::string& receipt,
                     const std::string& signature) override {
    log.push_back("result " + std::to_string(code) + (ok ? " ok " : " failed ") + receipt + " " +
                  signature);
  }
  void IABItemResultReady() override { log.push_back("ready"); }
  std::vector<std::string> log;
  CSceneBase* scene = nullptr;
};

TEST(JavaBridge, APurchaseCoversTheSceneAndItsResultsGoToTheHostOrAreDropped) {
  PlatformTestEnv env;
  SceneLayer* layer = SceneLayer::create();
  env.scene->addChild(layer);
  Host host;
  host.scene = layer;
  Bridge().SetPurchaseHost(&host);
  // One call has two effects: the cover is added to the host's scene under kPurchaseCoverTag, and
  // the request goes to Java.
  Bridge().IABItem(2, 77);
  auto* cover = dynamic_cast<CPanelModal*>(layer->getChildByTag(CRuntimeBridge::kPurchaseCoverTag));
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->getZOrder(), 1000);
  EXPECT_EQ(cover->GetExitId(), 0u);
  EXPECT_EQ(layer->opened, std::vector<CControlLayer*>{cover});
  EXPECT_EQ(env.java.CallLines(), std::vector<std::string>{"IABItem(2, 77)"});
  JavaExports::RuntimeBridgeIABResultReady();
  JavaExports::RuntimeBridgeIABResult(5, true, u"r", u"s");
  Frame();
  // Both exports were queued before the frame, so this also checks that they are handled in the
  // order they were made.
  EXPECT_EQ(host.log, (std::vector<std::string>{"ready", "result 5 ok r s"}));

  // With no host left, the result is not kept for a later one. It is logged on arrival, then
  // logged again as dropped.
  Bridge().WithdrawPurchaseHost(&host);
  env.log.clear();
  JavaExports::RuntimeBridgeIABResult(5, false, u"", u"");
  Frame();
  EXPECT_EQ(env.log.textsWithTag("RuntimeBridge"),
            (std::vector<std::string>{"IABItemResult", "IABItemResult: no base camp scene"}));
}

TEST(JavaBridge, RecreateReplacesTheRunningSceneInTheNextFrame) {
  PlatformTestEnv env;
  engine::Scene* entry = nullptr;
  JavaExports::RuntimeBridgeRecreate();
  Frame();  // no factory: logged, nothing else
  EXPECT_EQ(engine::Director::instance().getRunningScene(), env.scene);
  // The assignment both stores the new scene in entry and returns it, so the check below can
  // compare the running scene with the very object the factory made.
  Bridge().SetEntrySceneFactory([&entry] { return entry = engine::Scene::create(); });
  JavaExports::RuntimeBridgeRecreate();
  Frame();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(engine::Director::instance().getRunningScene(), entry);
}

// Four Java threads deliver chat messages at once; the main thread sees each thread's messages
// in its own order, and only once it runs a frame.
TEST(JavaBridge, ExportsFromFourThreadsArriveOnTheMainThreadInEachThreadsOrder) {
  PlatformTestEnv env;
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        const std::u16string text = Utf8ToUtf16(std::to_string(i));
        // Odd numbers call the export directly and even ones go through Fire, so the order must
        // hold across both routes. The thread's number travels as the message type.
        if (i % 2) JavaExports::ChatReceiveGroupMessage(t, u"from", u"ch", text);
        else CRecordingJavaPlatform::Fire(eJavaExport::ChatReceiveGroupMessage,
                                          {int32_t{t}, std::u16string(u"from"),
                                           std::u16string(u"ch"), text});
      }
      JavaExports::ChatConnectionResult(0);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(Chat().GroupMessages().empty());
  // Each thread queues 500 messages and one connection result, so 4 × 501 = 2004 entries wait. The
  // threads are already joined, so the count is final.
  EXPECT_EQ(engine::MainThreadQueue::instance().pending(), size_t{kThreads * (kEach + 1)});
  Frame();
  EXPECT_EQ(engine::MainThreadQueue::instance().pending(), 0u);
  EXPECT_EQ(Chat().GetState(), CChatHelper::eConnected);
  // next[t] is the number expected next from thread t. Messages of different threads may mix
  // freely, but 2 arriving before 1 from the same thread fails.
  int next[kThreads] = {};
  for (const ChatMessage& message : Chat().GroupMessages()) {
    // The type is used as an index below, so a value out of range must end the test first.
    ASSERT_GE(message.type, 0);
    ASSERT_LT(message.type, kThreads);
    EXPECT_EQ(message.text, std::to_string(next[message.type]++));
    EXPECT_EQ(message.first, "from");
  }
  // The loop above cannot notice messages missing from the end of a thread's run; these totals
  // can.
  for (int count : next) EXPECT_EQ(count, kEach);
}

}  // namespace
