#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CSceneBase;
namespace engine {
class Scene;
}

// The receiver of an outside sign-in's result (the login scene, the options panel). It
// withdraws itself from the bridge when it goes, so a late result finds no callback.
class CAuthorizationCallback {
 public:
  virtual ~CAuthorizationCallback();
  virtual void CallbackAuthorization(int target, int code, const std::string& first,
                                     const std::string& second) = 0;
};

// The running base camp scene, as the store purchase reaches it; it registers itself while it
// runs and withdraws when it goes.
class IPurchaseHost {
 public:
  virtual ~IPurchaseHost() = default;
  // The scene layer that the purchase cover goes on.
  virtual CSceneBase* GetPurchaseScene() = 0;
  virtual void IABItemResult(int code, bool ok, const std::string& receipt,
                             const std::string& signature) = 0;
  // A result waits: the scene asks for it with GetIABResult.
  virtual void IABItemResultReady() = 0;
};

// The keeper of paid store purchases, one per application: the bridge hands it every store
// answer before any scene hears of it; the running base camp drives its sends (every frame
// after its load chain) and hands it the server's answers.
class IPurchaseKeeper {
 public:
  virtual ~IPurchaseKeeper() = default;
  virtual void StoreAnswered(int code, bool ok, const std::string& receipt,
                             const std::string& signature) = 0;
  virtual void Pump() = 0;
  virtual void Granted(uint16_t package) = 0;
  virtual void Refused(int code) = 0;
};

enum eNaverCafeTap { eNaverCafeTap_Notice = 0, eNaverCafeTap_Event = 2 };

// The native side of the app's Java runtime bridge (reached as singleton<CRuntimeBridge>; main
// thread only). Each operation calls one row of the Java table through the installed platform;
// when the method is missing it does nothing and answers an empty text, 0 or false. The
// Java part's answers arrive through the exports (platform/JavaExports.h), on the main thread.
class CRuntimeBridge {
 public:
  void registerAlram(int id, int delaySeconds, const std::string& text);
  void registerFixedAlram(int id, int secondsOfDay, const std::string& text);
  void clearAlram() {}
  std::string getTextInClipboard();
  // Stores the callback (only when the method exists) and starts the sign-in of the account
  // type; the Java answer.
  bool executeAuthorization(CAuthorizationCallback* callback, int target);
  // Forgets the callback when it is the stored one.
  void WithdrawAuthorization(const CAuthorizationCallback* callback);
  CAuthorizationCallback* GetAuthorizationCallback() const { return authorization_; }
  void openURL(const std::string& url);
  void setApplicationKill();
  // Covers the running base camp scene (a modal with the loading icon, tag 400022, z-order
  // 1000, which the shop removes), then starts the store purchase.
  void IABItem(int kind, int item);
  static constexpr int kPurchaseCoverTag = 400022;
  void GetIABResult();
  void SetPushID(const std::string& id);
  void SetPushStatus(bool on);
  void ReportAdbrixActivity(int a, int b, int c);
  void ClientApkUpdate();
  bool DoNotBackupAttributeToDocuments() { return true; }
  void OpenNaverCafe(eNaverCafeTap tab, int language);
  bool IsGPGSAvaliable();
  void ShowGoogleLeaderboards();
  void ShowGoogleArchievements();
  void GoogleAchievements(int id, int steps, bool incremental);
  bool LoadInAppPrice() { return true; }
  void InAppPriceLoadComplete() {}
  std::string GetInAppPrice(int item);
  std::string GetCountryCode();
  int64_t GetCurrentLocalTime();
  int GetAppStoreType();

  // Replaces the running scene by a new entry scene from the installed factory.
  void gotoEntryScene();
  void SetEntrySceneFactory(std::function<engine::Scene*()> factory) {
    entryScene_ = std::move(factory);
  }
  // To the purchase keeper when one is installed (it tells the shops), else to the purchase
  // host; logged and dropped without either.
  void IABItemResult(int code, bool ok, const std::string& receipt, const std::string& signature);
  void IABItemResultReady();
  void SetPurchaseKeeper(IPurchaseKeeper* keeper) { purchaseKeeper_ = keeper; }
  IPurchaseKeeper* GetPurchaseKeeper() const { return purchaseKeeper_; }
  void SetPurchaseHost(IPurchaseHost* host) { purchaseHost_ = host; }
  void WithdrawPurchaseHost(const IPurchaseHost* host) {
    if (purchaseHost_ == host) purchaseHost_ = nullptr;
  }
  // The sign-in answer, to the stored callback (which stays stored); logged and dropped
  // without one.
  void AuthorizeResult(int target, int code, const std::string& first, const std::string& second);

 private:
  CAuthorizationCallback* authorization_ = nullptr;  // not owned
  IPurchaseHost* purchaseHost_ = nullptr;             // not owned
  IPurchaseKeeper* purchaseKeeper_ = nullptr;         // not owned
  std::function<engine::Scene*()> entryScene_;
};
