#pragma once

#include <jni.h>

#include <string>

#include "platform/JavaPlatform.h"

// The app's Java part over JNI, driven by the Java table: each call looks the static method up
// by class path, name and signature, passes texts as Java strings built from UTF-16 (never as
// modified UTF-8) and releases every local reference it made. A class or method that is not
// found, or arguments that do not fit the signature, give no call and no result; a Java
// exception is logged and cleared, and the call answers its return type's zero.
class CJniJavaPlatform : public IJavaPlatform {
 public:
  // Not owned; the thread that calls is attached when it is not yet.
  explicit CJniJavaPlatform(JavaVM* vm) : vm_(vm) {}

  std::optional<JavaValue> Call(const JavaMethodRow& method,
                                std::span<const JavaValue> args) override;

 private:
  JavaVM* vm_;
};

// A Java string's UTF-16 units; empty for null.
std::u16string JavaStringToUtf16(JNIEnv* env, jstring text);

// Binds the native methods of the table's Java classes to this library's exports (the app
// loads them by their symbol names; a JVM that embeds the program binds them here). False,
// with the exception cleared, when a class or method is missing.
bool RegisterJavaExports(JNIEnv* env);
