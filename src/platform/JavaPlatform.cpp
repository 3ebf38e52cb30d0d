/*
 * Holds the one installed platform pointer and sends each table call through it, so the platform
 * must outlive its installation or be replaced with null first.
 */
#include "platform/JavaPlatform.h"

#include <vector>

namespace {
IJavaPlatform* g_platform = nullptr;
}  // namespace

void InstallJavaPlatform(IJavaPlatform* platform) { g_platform = platform; }

IJavaPlatform* InstalledJavaPlatform() { return g_platform; }

std::optional<JavaValue> CallJava(eJavaMethod method, std::initializer_list<JavaValue> args) {
  if (!g_platform) return std::nullopt;
  // The span refers to the caller's temporary argument list, so a platform that keeps arguments
  // after the call must copy them.
  return g_platform->Call(JavaMethod(method), std::span<const JavaValue>(args.begin(), args.size()));
}
