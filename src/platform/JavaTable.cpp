/*
 * Supplies the two tables that tie the enum values to Java classes, names and JNI signatures. The
 * lookups in the header index straight into the arrays by enum value and never compare a row's
 * first field, so the order of the rows must match the order of the enum. Both tables are made of
 * constants alone, so they are ready before any dynamic initialisation runs.
 */
#include "platform/JavaTable.h"

namespace {
// One-letter names keep the rows narrow; they are private to this source file.
constexpr const char* R = kRuntimeBridgeClass;
constexpr const char* C = kChatHelperClass;
using M = eJavaMethod;
using E = eJavaExport;
}  // namespace

// A new method needs its enum value and its row at the same position. A row too many does not
// compile, but a row too few does, and leaves the last one with null strings. In a signature the
// argument types stand between the parentheses and the return type follows:
// "(IILjava/lang/String;)V" takes two ints and a string and returns nothing, "()J" takes nothing
// and returns a 64-bit integer.
const std::array<JavaMethodRow, kJavaMethodCount> kJavaMethods = {{
    {M::RegisterAlram, R, "registerAlram", "(IILjava/lang/String;)V"},
    {M::RegisterFixedAlram, R, "registerFixedAlram", "(IILjava/lang/String;)V"},
    {M::GetTextInClipboard, R, "getTextInClipboard", "()Ljava/lang/String;"},
    {M::Authorize, R, "Authorize", "(I)Z"},
    {M::OpenURL, kEngineActivityClass, "openURL", "(Ljava/lang/String;)V"},
    {M::SetApplicationKill, R, "setApplicationKill", "()V"},
    {M::IABItem, R, "IABItem", "(II)V"},
    {M::GetIABResult, R, "GetIABResult", "()V"},
    {M::SetPushID, R, "SetPushID", "(Ljava/lang/String;)V"},
    {M::SetPushStatus, R, "SetPushStatus", "(Z)V"},
    {M::ReportAdbrixActivity, R, "ReportAdbrixActivity", "(III)V"},
    {M::ClientApkUpdate, R, "ClientApkUpdate", "()V"},
    {M::OpenNaverCafe, R, "OpenNaverCafe", "(II)V"},
    {M::IsGPGSAvaliable, R, "IsGPGSAvaliable", "()Z"},
    {M::ShowGoogleLeaderboards, R, "ShowGoogleLeaderboards", "()V"},
    {M::ShowGoogleArchievements, R, "ShowGoogleArchievements", "()V"},
    {M::GoogleAchievements, R, "GoogleAchievements", "(IIZ)V"},
    {M::GetInAppPrice, R, "GetInAppPrice", "(I)Ljava/lang/String;"},
    {M::GetCountry, R, "GetCountry", "()Ljava/lang/String;"},
    {M::GetCurrentTime, R, "GetCurrentTime", "()J"},
    {M::GetAppStoreType, R, "GetAppStoreType", "()I"},
    {M::ChatConnect, C, "nativeCalledConnenct", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {M::ChatReconnect, C, "nativeCalledReconnect", "()V"},
    {M::ChatDisconnect, C, "nativeCalledDisconnenct", "()V"},
    {M::ChatEnterChannel, C, "nativeCalledEnterChannel", "(Ljava/lang/String;I)V"},
    {M::ChatUpdateNickname, C, "nativeCalledUpdateNickname", "(Ljava/lang/String;)V"},
    {M::ChatSendMessage, C, "nativeCalledSendMessage", "(Ljava/lang/String;)V"},
}};

// These rows follow the order of eJavaExport. Each symbol is built by the JNI naming rule:
// "Java_", the class path with underscores for slashes, an underscore and the method name, so
// class RuntimeBridge with nativeRecreate ends in "RuntimeBridge_nativeRecreate". Renaming a class
// or method therefore means changing the symbol along with the path or name.
const std::array<JavaExportRow, kJavaExportCount> kJavaExports = {{
    {E::RuntimeBridgeRecreate, "Java_com_kelmworks_tarvesh_RuntimeBridge_nativeRecreate", R,
     "nativeRecreate", "()V"},
    {E::RuntimeBridgeIABResultReady,
     "Java_com_kelmworks_tarvesh_RuntimeBridge_nativeIABResultReady", R, "nativeIABResultReady",
     "()V"},
    {E::RuntimeBridgeIABResult, "Java_com_kelmworks_tarvesh_RuntimeBridge_nativeIABResult", R,
     "nativeIABResult", "(IZLjava/lang/String;Ljava/lang/String;)V"},
    {E::RuntimeBridgeAuthorizeResult,
     "Java_com_kelmworks_tarvesh_RuntimeBridge_nativeAuthorizeResult", R,
     "nativeAuthorizeResult", "(IILjava/lang/String;Ljava/lang/String;)V"},
    {E::ChatConnectionResult, "Java_com_kelmworks_tarvesh_ChatHelper_nativeConnectionResult", C,
     "nativeConnectionResult", "(I)V"},
    {E::ChatEnterChannelResult,
     "Java_com_kelmworks_tarvesh_ChatHelper_nativeEnterChannelResult", C,
     "nativeEnterChannelResult", "(I)V"},
    {E::ChatReceiveGroupMessage,
     "Java_com_kelmworks_tarvesh_ChatHelper_nativeReceiveGroupMessage", C,
     "nativeReceiveGroupMessage", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {E::ChatReceiveOpenMessage, "Java_com_kelmworks_tarvesh_ChatHelper_nativeReceiveOpenMessage",
     C, "nativeReceiveOpenMessage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
}};
