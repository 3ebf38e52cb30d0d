#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "platform/JavaTable.h"

// One argument or result of a Java call. Texts cross as UTF-16, as Java holds them.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, std::u16string>;

// The app's Java part as the bridges reach it. The JNI adapter implements it on a device; the
// recording stand-in in tests and the headless program. Called on the main thread.
class IJavaPlatform {
 public:
  virtual ~IJavaPlatform() = default;
  // Calls the row's static method with arguments of its signature, in order. Nothing (and no
  // call) when the method is not found; otherwise the result of the signature's return type
  // (std::monostate for void).
  virtual std::optional<JavaValue> Call(const JavaMethodRow& method,
                                        std::span<const JavaValue> args) = 0;
};

// The platform object the bridges call (not owned); none at start, when every call finds no
// method.
void InstallJavaPlatform(IJavaPlatform* platform);
IJavaPlatform* InstalledJavaPlatform();

// Calls a table row on the installed platform; nothing when none is installed or the method is
// missing.
std::optional<JavaValue> CallJava(eJavaMethod method, std::initializer_list<JavaValue> args = {});
