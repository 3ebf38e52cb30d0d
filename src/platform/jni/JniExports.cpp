// The native functions of the app's Java classes, under the symbol names the Java part binds
// by (the Java table names them): each converts its Java arguments and hands them to the
// C++ exports, which post the work to the main thread.
#include <array>
#include <cstring>
#include <string>

#include "platform/JavaExports.h"
#include "platform/JavaTable.h"
#include "platform/jni/JniJavaPlatform.h"

namespace {
// Copies the characters while the Java reference is valid: a jstring argument ends with the native
// call, but the posted work may run later. A null string becomes an empty one.
std::u16string Text(JNIEnv* env, jstring text) { return JavaStringToUtf16(env, text); }
}  // namespace

extern "C" {

// The symbol spells out package, class and method, and the jclass parameter belongs to a static
// native method. Renaming either side alone breaks the lookup by name.
JNIEXPORT void JNICALL Java_com_kelmworks_tarvesh_RuntimeBridge_nativeRecreate(JNIEnv*, jclass) {
  JavaExports::RuntimeBridgeRecreate();
}

JNIEXPORT void JNICALL Java_com_kelmworks_tarvesh_RuntimeBridge_nativeIABResultReady(JNIEnv*,
                                                                                   jclass) {
  JavaExports::RuntimeBridgeIABResultReady();
}

JNIEXPORT void JNICALL Java_com_kelmworks_tarvesh_RuntimeBridge_nativeIABResult(
    JNIEnv* env, jclass, jint code, jboolean ok, jstring receipt, jstring signature) {
  // A jboolean is a byte; the comparison turns it into a bool, with JNI_TRUE alone counting as
  // true.
  JavaExports::RuntimeBridgeIABResult(code, ok == JNI_TRUE, Text(env, receipt),
                                      Text(env, signature));
}

JNIEXPORT void JNICALL Java_com_kelmworks_tarvesh_RuntimeBridge_nativeAuthorizeResult(
    JNIEnv* env, jclass, jint target, jint code, jstring first, jstring second) {
  JavaExports::RuntimeBridgeAuthorizeResult(target, code, Text(env, first), Text(env, second));
}

JNIEXPORT void JNICALL Java_com_kelmworks_tarvesh_ChatHelper_nativeConnectionResult(JNIEnv*, jclass,
                                                                                  jint result) {
  JavaExports::ChatConnectionResult(result);
}

JNIEXPORT void JNICALL Java_com_kelmworks_tarvesh_ChatHelper_nativeEnterChannelResult(
    JNIEnv*, jclass, jint result) {
  JavaExports::ChatEnterChannelResult(result);
}

JNIEXPORT void JNICALL Java_com_kelmworks_tarvesh_ChatHelper_nativeReceiveGroupMessage(
    JNIEnv* env, jclass, jint type, jstring first, jstring second, jstring text) {
  // The three texts have the same type, so swapping them would still compile; they must stay in
  // the order of the Java parameters.
  JavaExports::ChatReceiveGroupMessage(type, Text(env, first), Text(env, second), Text(env, text));
}

JNIEXPORT void JNICALL Java_com_kelmworks_tarvesh_ChatHelper_nativeReceiveOpenMessage(
    JNIEnv* env, jclass, jstring first, jstring second, jstring text) {
  JavaExports::ChatReceiveOpenMessage(Text(env, first), Text(env, second), Text(env, text));
}

}  // extern "C"

namespace {

// By eJavaExport.
const std::array<void*, kJavaExportCount> kExportFunctions = {
    reinterpret_cast<void*>(&Java_com_kelmworks_tarvesh_RuntimeBridge_nativeRecreate),
    reinterpret_cast<void*>(&Java_com_kelmworks_tarvesh_RuntimeBridge_nativeIABResultReady),
    reinterpret_cast<void*>(&Java_com_kelmworks_tarvesh_RuntimeBridge_nativeIABResult),
    reinterpret_cast<void*>(&Java_com_kelmworks_tarvesh_RuntimeBridge_nativeAuthorizeResult),
    reinterpret_cast<void*>(&Java_com_kelmworks_tarvesh_ChatHelper_nativeConnectionResult),
    reinterpret_cast<void*>(&Java_com_kelmworks_tarvesh_ChatHelper_nativeEnterChannelResult),
    reinterpret_cast<void*>(&Java_com_kelmworks_tarvesh_ChatHelper_nativeReceiveGroupMessage),
    reinterpret_cast<void*>(&Java_com_kelmworks_tarvesh_ChatHelper_nativeReceiveOpenMessage)};

}  // namespace

// Binds the functions explicitly, one row at a time, and stops at the first failure; rows bound
// before it stay bound. It must run where FindClass sees the app's classes, such as in JNI_OnLoad:
// on a thread attached from native code the lookup uses the system class loader.
bool RegisterJavaExports(JNIEnv* env) {
  for (size_t i = 0; i < kJavaExportCount; ++i) {
    // Row and function are paired by index alone, so a new export needs both at the same position.
    // A function list that is too short would still compile, with null pointers at its end.
    const JavaExportRow& row = kJavaExports[i];
    jclass type = env->FindClass(row.classPath);
    if (!type) {
      // A failed lookup leaves a Java exception pending, and it has to be cleared before ordinary
      // JNI calls can go on.
      env->ExceptionClear();
      return false;
    }
    JNINativeMethod method{const_cast<char*>(row.name), const_cast<char*>(row.signature),
                           kExportFunctions[i]};
    const bool bound = env->RegisterNatives(type, &method, 1) == JNI_OK;
    // The reference is dropped on success and failure alike, so the loop does not pile up local
    // references.
    env->DeleteLocalRef(type);
    if (!bound) {
      env->ExceptionClear();
      return false;
    }
  }
  return true;
}
