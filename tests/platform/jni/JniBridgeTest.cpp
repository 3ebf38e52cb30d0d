/*
 * Runs the JNI layer against a real Java VM in both directions. Calls on CRuntimeBridge and
 * CChatHelper go through the installed CJniJavaPlatform to Java test classes, whose recorder keeps
 * a line for each call that the tests fetch and compare. In the other direction Java calls the
 * native exports, and their effects are expected only after the next engine frame. The VM is
 * shared by the whole process, while the platform, the bridge and the chat helper are renewed for
 * each test.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "data/Singleton.h"
#include "engine/Director.h"
#include "platform/ChatHelper.h"
#include "platform/JavaTable.h"
#include "platform/RuntimeBridge.h"
#include "platform/Utf16.h"
#include "platform/jni/JniJavaPlatform.h"
#include "support/EngineSandbox.h"
#include "support/platform/RecordingChatListener.h"
#include "system/PlatformLog.h"

namespace {

// One JVM for the process (a process can create only one), with the test's Java classes of
// the app's names and signatures on its class path and the exports bound.
JavaVM* Jvm() {
  // The lambda runs once, and its result is kept even when it is null. A failed creation or a
  // failed binding of the exports is therefore not tried again, and SetUp fails for each test.
  static JavaVM* vm = [] {
    std::string classPath = std::string("-Djava.class.path=") + JAVA_TEST_CLASSES;
    // The option only points into classPath, which must stay alive and unchanged until
    // JNI_CreateJavaVM returns.
    JavaVMOption options[] = {{classPath.data(), nullptr}};
    // One option is passed, and JNI_FALSE makes the VM refuse to start if it does not know an
    // option.
    JavaVMInitArgs init{JNI_VERSION_1_8, 1, options, JNI_FALSE};
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &init) != JNI_OK) return created;
    return RegisterJavaExports(env) ? created : nullptr;
  }();
  return vm;
}

JNIEnv* Env() {
  void* env = nullptr;
  // GetEnv answers for the calling thread only, and leaves env null on one that is not attached.
  // The thread that created the VM is attached by that.
  Jvm()->GetEnv(&env, JNI_VERSION_1_6);
  return static_cast<JNIEnv*>(env);
}

// The Java side's record of the calls it received, as UTF-8 lines.
std::vector<std::string> TakeJavaCalls() {
  JNIEnv* env = Env();
  jclass recorder = env->FindClass("com/kelmworks/tarvesh/Recorder");
  jmethodID take = env->GetStaticMethodID(recorder, "take", "()[Ljava/lang/String;");
  // Tests compare whole results from successive calls, so they rely on the Java method handing
  // over its lines and starting afresh.
  auto lines = static_cast<jobjectArray>(env->CallStaticObjectMethod(recorder, take));
  std::vector<std::string> out;
  for (jsize i = 0; i < env->GetArrayLength(lines); ++i) {
    auto line = static_cast<jstring>(env->GetObjectArrayElement(lines, i));
    out.push_back(Utf16ToUtf8(JavaStringToUtf16(env, line)));
    // No Java frame returns here to release local references, so they are deleted by hand and do
    // not pile up over the loop.
    env->DeleteLocalRef(line);
  }
  env->DeleteLocalRef(lines);
  env->DeleteLocalRef(recorder);
  return out;
}

CRuntimeBridge& Bridge() { return *singleton<CRuntimeBridge>::InstancePtr(); }
CChatHelper& Chat() { return *singleton<CChatHelper>::InstancePtr(); }

using Listener = test_support::RecordingChatListener;

// Writes each purchase callback as a line, the flag as 1 or 0, so that both the order and the
// arguments can be compared.
class Host : public IPurchaseHost {
 public:
  CSceneBase* GetPurchaseScene() override { return nullptr; }
  void IABItemResult(int code, bool ok, const std::string& receipt,
                     const std::string& signature) override {
    log.push_back("result " + std::to_string(code) + " " + std::to_string(ok) + " " + receipt +
                  " " + signature);
  }
  void IABItemResultReady() override { log.push_back("ready"); }
  std::vector<std::string> log;
};

// Writes a sign-in answer as "target/code first|second".
class SignIn : public CAuthorizationCallback {
 public:
  void CallbackAuthorization(int target, int code, const std::string& first,
                             const std::string& second) override {
    log.push_back(std::to_string(target) + "/" + std::to_string(code) + " " + first + "|" + second);
  }
  std::vector<std::string> log;
};

class JniBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without a VM.
    ASSERT_NE(Jvm(), nullptr);
    InstallJavaPlatform(&platform);
    // The Java recorder lives as long as the VM, so lines left by an earlier test are dropped.
    TakeJavaCalls();
  }
  void TearDown() override {
    // The platform is a member of the fixture and dies after this method, so the installed pointer
    // has to be cleared first.
    InstallJavaPlatform(nullptr);
    // The bridge is deleted through its static pointer and the pointer is set to null, so that the
    // next test does not meet a deleted object.
    for (auto* bridge : {&singleton<CRuntimeBridge>::s_Instance}) {
      delete *bridge;
      *bridge = nullptr;
    }
    singleton<CChatHelper>::DestroyInstance();
  }
  void Frame() { engine::Director::instance().step(); }

  test_support::EngineSandbox sandbox;
  engine::LogCapture log;
  CJniJavaPlatform platform{Jvm()};
};

TEST_F(JniBridgeTest, EveryTableRowReachesItsJavaMethod) {
  Listener listener;
  Chat().SetListener(&listener);
  Bridge().registerAlram(3, 600, "été");
  Bridge().registerFixedAlram(9, 43200, "noon");
  Bridge().getTextInClipboard();
  Bridge().executeAuthorization(nullptr, 2);
  Bridge().openURL("http://127.0.0.1/a");
  Bridge().setApplicationKill();
  Bridge().IABItem(2, 1234);
  Bridge().GetIABResult();
  Bridge().SetPushID("guid");
  Bridge().SetPushStatus(true);
  Bridge().ReportAdbrixActivity(3, 2, 41);
  Bridge().ClientApkUpdate();
  Bridge().OpenNaverCafe(eNaverCafeTap_Event, 2);
  Bridge().IsGPGSAvaliable();
  Bridge().ShowGoogleLeaderboards();
  Bridge().ShowGoogleArchievements();
  Bridge().GoogleAchievements(7, 3, false);
  Bridge().GetInAppPrice(5);
  Bridge().GetCountryCode();
  Bridge().GetCurrentLocalTime();
  Bridge().GetAppStoreType();
  Chat().Connect("user", "nick");
  Chat().Reconnect();
  Chat().Disconnect();
  Chat().EnterChannel("clan", 4);
  Chat().UpdateNickName("新");
  Chat().SendGroupMessage("hi 😀");
  // The lines stand in the order of the calls above. Some Java names differ from the bridge's:
  // GetCountryCode arrives as GetCountry and GetCurrentLocalTime as GetCurrentTime. The number
  // after SetPushID is the length of the text in UTF-16 units.
  const std::vector<std::string> expected = {
      "registerAlram(3, 600, \"été\")",
      "registerFixedAlram(9, 43200, \"noon\")",
      "getTextInClipboard()",
      "Authorize(2)",
      "openURL(\"http://127.0.0.1/a\")",
      "setApplicationKill()",
      "IABItem(2, 1234)",
      "GetIABResult()",
      "SetPushID(\"guid\") 4",
      "SetPushStatus(true)",
      "ReportAdbrixActivity(3, 2, 41)",
      "ClientApkUpdate()",
      "OpenNaverCafe(2, 2)",
      "IsGPGSAvaliable()",
      "ShowGoogleLeaderboards()",
      "ShowGoogleArchievements()",
      "GoogleAchievements(7, 3, false)",
      "GetInAppPrice(5)",
      "GetCountry()",
      "GetCurrentTime()",
      "GetAppStoreType()",
      "nativeCalledConnenct(\"user\", \"nick\")",
      "nativeCalledReconnect()",
      "nativeCalledDisconnenct()",
      "nativeCalledEnterChannel(\"clan\", 4)",
      "nativeCalledUpdateNickname(\"新\")",
      "nativeCalledSendMessage(\"hi 😀\")"};
  // Ties the list to the size of the method table: a new row fails here until it is called above
  // and listed.
  ASSERT_EQ(expected.size(), kJavaMethodCount);
  EXPECT_EQ(TakeJavaCalls(), expected);
  // The listener is a local, so the helper must let go of it before the test returns.
  Chat().WithdrawListener(&listener);
}

TEST_F(JniBridgeTest, AnswersComeBackAsUtf8AndTextsCrossAsUtf16) {
  EXPECT_EQ(Bridge().getTextInClipboard(), "clip 😀 é");
  EXPECT_EQ(Bridge().GetInAppPrice(5), "₩5");
  EXPECT_EQ(Bridge().GetInAppPrice(0), "");  // a null string
  EXPECT_EQ(Bridge().GetCountryCode(), "KR");
  // The value does not fit in 32 bits, so a cut-off long would show.
  EXPECT_EQ(Bridge().GetCurrentLocalTime(), 1700000000123);
  EXPECT_EQ(Bridge().GetAppStoreType(), 4);
  EXPECT_TRUE(Bridge().IsGPGSAvaliable());
  TakeJavaCalls();
  // Beyond the BMP (two UTF-16 units) and invalid UTF-8 (one U+FFFD): four units in Java.
  Bridge().SetPushID("😀é\xFF");
  EXPECT_EQ(TakeJavaCalls(), std::vector<std::string>{"SetPushID(\"😀é\xEF\xBF\xBD\") 4"});
}

TEST_F(JniBridgeTest, MissingMethodsUnfitArgumentsAndJavaExceptionsAreSafe) {
  const JavaMethodRow missingMethod{eJavaMethod::GetIABResult, kRuntimeBridgeClass, "noSuchMethod",
                                    "()V"};
  const JavaMethodRow missingClass{eJavaMethod::GetIABResult, "com/kelmworks/tarvesh/Nothing",
                                   "GetIABResult", "()V"};
  EXPECT_FALSE(platform.Call(missingMethod, {}).has_value());
  EXPECT_FALSE(platform.Call(missingClass, {}).has_value());
  // One string where IABItem is called with two numbers: both the count and the type are wrong,
  // and nothing may reach Java.
  const JavaValue wrong[] = {std::u16string(u"x")};
  EXPECT_FALSE(platform.Call(JavaMethod(eJavaMethod::IABItem), wrong).has_value());
  EXPECT_TRUE(TakeJavaCalls().empty());

  Bridge().SetPushID("throw");  // Java throws: logged and cleared
  // A pending exception would make further JNI calls invalid, so the next call also proves that it
  // was cleared.
  EXPECT_FALSE(Env()->ExceptionCheck());
  EXPECT_FALSE(log.textsWithTag("JniJavaPlatform").empty());
  Bridge().SetPushID("ok");
  EXPECT_EQ(TakeJavaCalls(), std::vector<std::string>{"SetPushID(\"ok\") 2"});
}

TEST_F(JniBridgeTest, ExportsCalledByJavaRunOnTheNextFrame) {
  SignIn owner;
  EXPECT_TRUE(Bridge().executeAuthorization(&owner, 3));  // answered from a Java thread
  Host host;
  Bridge().SetPurchaseHost(&host);
  Bridge().IABItem(2, 9);
  Listener listener;
  Chat().SetListener(&listener);
  Chat().Connect("u", "n");
  Chat().EnterChannel("clan", 6);
  // The answers come from Java, but they must wait in a queue: no callback may run before the
  // frame.
  EXPECT_TRUE(owner.log.empty());
  EXPECT_TRUE(host.log.empty());
  Frame();
  EXPECT_EQ(owner.log, std::vector<std::string>{"3/0 ïd 😀|tok"});
  // The two purchase answers keep their order, and the flag of the result is printed as 1.
  EXPECT_EQ(host.log, (std::vector<std::string>{"ready", "result 7 1 receipt sig"}));
  EXPECT_EQ(listener.log, (std::vector<std::string>{"connected 0", "entered 6"}));
  EXPECT_EQ(Chat().GetState(), CChatHelper::eConnected);
  ASSERT_EQ(Chat().OpenMessages().size(), 1u);
  EXPECT_EQ(Chat().OpenMessages()[0].text, "open 😀");
  Chat().WithdrawListener(&listener);
  Bridge().WithdrawPurchaseHost(&host);
}

TEST_F(JniBridgeTest, ExportsFromFourJavaThreadsKeepEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kEach = 300;
  JNIEnv* env = Env();
  jclass recorder = env->FindClass("com/kelmworks/tarvesh/Recorder");
  jmethodID fire = env->GetStaticMethodID(recorder, "fireChatFromThreads", "(II)V");
  // Only one frame follows, so this call is relied on to return after the Java threads have sent
  // everything.
  env->CallStaticVoidMethod(recorder, fire, kThreads, kEach);
  ASSERT_FALSE(env->ExceptionCheck());
  env->DeleteLocalRef(recorder);
  EXPECT_TRUE(Chat().GroupMessages().empty());
  Frame();
  // next[t] is the number expected from thread t. The message type carries the thread and the text
  // its running number, so threads may interleave but each must count 0, 1, 2 and so on.
  int next[kThreads] = {};
  for (const ChatMessage& message : Chat().GroupMessages()) {
    // The type is used as an index below, so a value out of bounds must end the test here.
    ASSERT_GE(message.type, 0);
    ASSERT_LT(message.type, kThreads);
    EXPECT_EQ(message.text, std::to_string(next[message.type]++));
  }
  // Exactly 300 from each thread: none lost and none doubled.
  for (int count : next) EXPECT_EQ(count, kEach);
  EXPECT_EQ(Chat().GetState(), CChatHelper::eConnected);
}

TEST_F(JniBridgeTest, TheEightExportsCarryTheirTableNames) {
  for (const JavaExportRow& row : kJavaExports) {
    // RTLD_DEFAULT searches the symbols visible in the running process, so an export that is
    // hidden or has a mangled name is not found.
    EXPECT_NE(dlsym(RTLD_DEFAULT, row.symbol), nullptr) << row.symbol;
  }
}

}  // namespace
