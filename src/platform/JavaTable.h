#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The native side's one description of the app's Java part: every static Java method the
// bridges call and every native function the Java part calls back, with their class paths,
// names and JNI signatures exactly as the Java classes declare them (misspellings included).
// The JNI adapter and the recording stand-in both work from these rows.

inline constexpr const char* kRuntimeBridgeClass = "com/kelmworks/tarvesh/RuntimeBridge";
inline constexpr const char* kChatHelperClass = "com/kelmworks/tarvesh/ChatHelper";
// The engine's own activity class, which opens addresses.
inline constexpr const char* kEngineActivityClass = "com/kelmworks/tarvesh/EngineActivity";

enum class eJavaMethod : uint8_t {
  RegisterAlram,
  RegisterFixedAlram,
  GetTextInClipboard,
  Authorize,
  OpenURL,
  SetApplicationKill,
  IABItem,
  GetIABResult,
  SetPushID,
  SetPushStatus,
  ReportAdbrixActivity,
  ClientApkUpdate,
  OpenNaverCafe,
  IsGPGSAvaliable,
  ShowGoogleLeaderboards,
  ShowGoogleArchievements,
  GoogleAchievements,
  GetInAppPrice,
  GetCountry,
  GetCurrentTime,
  GetAppStoreType,
  ChatConnect,
  ChatReconnect,
  ChatDisconnect,
  ChatEnterChannel,
  ChatUpdateNickname,
  ChatSendMessage,
  Count
};

struct JavaMethodRow {
  eJavaMethod method;
  const char* classPath;
  const char* name;
  const char* signature;  // its return type after ')' decides the result's kind
};

inline constexpr size_t kJavaMethodCount = static_cast<size_t>(eJavaMethod::Count);
extern const std::array<JavaMethodRow, kJavaMethodCount> kJavaMethods;
inline const JavaMethodRow& JavaMethod(eJavaMethod method) {
  return kJavaMethods[static_cast<size_t>(method)];
}

enum class eJavaExport : uint8_t {
  RuntimeBridgeRecreate,
  RuntimeBridgeIABResultReady,
  RuntimeBridgeIABResult,
  RuntimeBridgeAuthorizeResult,
  ChatConnectionResult,
  ChatEnterChannelResult,
  ChatReceiveGroupMessage,
  ChatReceiveOpenMessage,
  Count
};

struct JavaExportRow {
  eJavaExport exported;
  const char* symbol;     // the C name the Java part binds by
  const char* classPath;  // the Java class that declares the native method
  const char* name;       // the native method's Java name
  const char* signature;
};

inline constexpr size_t kJavaExportCount = static_cast<size_t>(eJavaExport::Count);
extern const std::array<JavaExportRow, kJavaExportCount> kJavaExports;
inline const JavaExportRow& JavaExport(eJavaExport exported) {
  return kJavaExports[static_cast<size_t>(exported)];
}
