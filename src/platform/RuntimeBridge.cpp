/*
 * Carries the game's requests to Java through CallJava and hands Java's answers to the object that
 * waits for them. Outgoing methods turn texts into UTF-16; those that return a Java value read it
 * through Answer or TextAnswer, which put a fallback in place of a missing one. The incoming ones
 * go through borrowed pointers (authorization_, purchaseHost_, purchaseKeeper_), so a registered
 * object must be withdrawn or replaced before it is destroyed.
 */
#include "platform/RuntimeBridge.h"

#include "data/Singleton.h"
#include "engine/Director.h"
#include "platform/JavaPlatform.h"
#include "platform/Utf16.h"
#include "platform/popups/PanelModal.h"
#include "ui/SceneBase.h"
#include "system/PlatformLog.h"

namespace {

constexpr const char* kLogTag = "RuntimeBridge";

JavaValue Text(const std::string& text) { return Utf8ToUtf16(text); }

// An empty result and a value of another type both give the fallback: Answer<int64_t> on an
// int32_t answer of 5 returns the fallback, not 5. T must therefore match the Java return type
// exactly.
template <class T>
T Answer(const std::optional<JavaValue>& result, T fallback) {
  if (result) {
    if (const T* value = std::get_if<T>(&*result)) return *value;
  }
  return fallback;
}

std::string TextAnswer(const std::optional<JavaValue>& result) {
  return Utf16ToUtf8(Answer<std::u16string>(result, {}));
}

void Log(const char* text) { engine::platformLog(engine::LogPriority::Info, kLogTag, text); }

}  // namespace

CAuthorizationCallback::~CAuthorizationCallback() {
  // Only the base part of the receiver is left here, so the bridge may compare the address but
  // must not call the callback. The null test covers the case that no bridge exists.
  if (CRuntimeBridge* bridge = singleton<CRuntimeBridge>::s_Instance) {
    bridge->WithdrawAuthorization(this);
  }
}

void CRuntimeBridge::registerAlram(int id, int delaySeconds, const std::string& text) {
  CallJava(eJavaMethod::RegisterAlram, {id, delaySeconds, Text(text)});
}

void CRuntimeBridge::registerFixedAlram(int id, int secondsOfDay, const std::string& text) {
  CallJava(eJavaMethod::RegisterFixedAlram, {id, secondsOfDay, Text(text)});
}

std::string CRuntimeBridge::getTextInClipboard() {
  return TextAnswer(CallJava(eJavaMethod::GetTextInClipboard));
}

bool CRuntimeBridge::executeAuthorization(CAuthorizationCallback* callback, int target) {
  IJavaPlatform* platform = InstalledJavaPlatform();
  // Without a platform nothing is stored, and an earlier callback keeps its place.
  if (!platform) return false;
  const JavaValue args[] = {target};
  // The callback is stored before the call: a Java part answering at once finds it.
  CAuthorizationCallback* previous = authorization_;
  authorization_ = callback;
  const auto result = platform->Call(JavaMethod(eJavaMethod::Authorize), args);
  if (!result) {
    // No result means that the call did not reach Java, so the earlier callback gets its place
    // back.
    authorization_ = previous;
    return false;
  }
  return Answer<bool>(result, false);
}

void CRuntimeBridge::WithdrawAuthorization(const CAuthorizationCallback* callback) {
  // The comparison protects a newer receiver: when a second one has registered since, the
  // destructor of the first leaves the stored pointer alone.
  if (authorization_ == callback) authorization_ = nullptr;
}

void CRuntimeBridge::openURL(const std::string& url) {
  CallJava(eJavaMethod::OpenURL, {Text(url)});
}

void CRuntimeBridge::setApplicationKill() { CallJava(eJavaMethod::SetApplicationKill); }

void CRuntimeBridge::IABItem(int kind, int item) {
  // The cover goes up before the Java call, so it is in place however soon the answer comes.
  // Without a host, or when create gives null, the purchase still starts, uncovered.
  if (CSceneBase* scene = purchaseHost_ ? purchaseHost_->GetPurchaseScene() : nullptr) {
    if (CPanelModal* cover = CPanelModal::create(scene)) {
      cover->SetEvent(0, nullptr, true);
      cover->setTag(kPurchaseCoverTag);
      scene->addChild(cover, 1000);
    }
  }
  CallJava(eJavaMethod::IABItem, {kind, item});
}

void CRuntimeBridge::GetIABResult() { CallJava(eJavaMethod::GetIABResult); }

void CRuntimeBridge::SetPushID(const std::string& id) {
  CallJava(eJavaMethod::SetPushID, {Text(id)});
}

void CRuntimeBridge::SetPushStatus(bool on) { CallJava(eJavaMethod::SetPushStatus, {on}); }

void CRuntimeBridge::ReportAdbrixActivity(int a, int b, int c) {
  CallJava(eJavaMethod::ReportAdbrixActivity, {a, b, c});
}

void CRuntimeBridge::ClientApkUpdate() { CallJava(eJavaMethod::ClientApkUpdate); }

void CRuntimeBridge::OpenNaverCafe(eNaverCafeTap tab, int language) {
  // The cast selects the int32_t alternative of JavaValue, which the platform matches against an
  // 'I' in the signature.
  CallJava(eJavaMethod::OpenNaverCafe, {static_cast<int32_t>(tab), language});
}

bool CRuntimeBridge::IsGPGSAvaliable() {
  return Answer<bool>(CallJava(eJavaMethod::IsGPGSAvaliable), false);
}

void CRuntimeBridge::ShowGoogleLeaderboards() { CallJava(eJavaMethod::ShowGoogleLeaderboards); }

void CRuntimeBridge::ShowGoogleArchievements() { CallJava(eJavaMethod::ShowGoogleArchievements); }

void CRuntimeBridge::GoogleAchievements(int id, int steps, bool incremental) {
  CallJava(eJavaMethod::GoogleAchievements, {id, steps, incremental});
}

std::string CRuntimeBridge::GetInAppPrice(int item) {
  return TextAnswer(CallJava(eJavaMethod::GetInAppPrice, {item}));
}

std::string CRuntimeBridge::GetCountryCode() { return TextAnswer(CallJava(eJavaMethod::GetCountry)); }

int64_t CRuntimeBridge::GetCurrentLocalTime() {
  return Answer<int64_t>(CallJava(eJavaMethod::GetCurrentTime), 0);
}

int CRuntimeBridge::GetAppStoreType() {
  return Answer<int32_t>(CallJava(eJavaMethod::GetAppStoreType), 0);
}

void CRuntimeBridge::gotoEntryScene() {
  // Calling an empty std::function throws, hence the test first. A factory that returns null ends
  // the same way: the running scene stays.
  engine::Scene* scene = entryScene_ ? entryScene_() : nullptr;
  if (!scene) {
    Log("gotoEntryScene: no entry scene");
    return;
  }
  engine::Director::instance().replaceScene(scene);
}

void CRuntimeBridge::IABItemResult(int code, bool ok, const std::string& receipt,
                                   const std::string& signature) {
  Log("IABItemResult");
  if (purchaseKeeper_) {
    purchaseKeeper_->StoreAnswered(code, ok, receipt, signature);
    // Ends here so that the host does not get the same answer a second time from the bridge.
    return;
  }
  if (!purchaseHost_) {
    Log("IABItemResult: no base camp scene");
    return;
  }
  purchaseHost_->IABItemResult(code, ok, receipt, signature);
}

void CRuntimeBridge::IABItemResultReady() {
  Log("IABItemResultReady");
  // This notice goes to the host even when a keeper is installed; only IABItemResult asks the
  // keeper first.
  if (!purchaseHost_) {
    Log("IABItemResultReady: no base camp scene");
    return;
  }
  purchaseHost_->IABItemResultReady();
}

void CRuntimeBridge::AuthorizeResult(int target, int code, const std::string& first,
                                     const std::string& second) {
  if (!authorization_) {
    engine::platformLogf(engine::LogPriority::Info, kLogTag,
                         "AuthorizeResult %d/%d: no sign-in callback, dropped", target, code);
    return;
  }
  // The target is passed on without comparing it to the one given to executeAuthorization, so the
  // receiver has to tell answers apart.
  authorization_->CallbackAuthorization(target, code, first, second);
}
