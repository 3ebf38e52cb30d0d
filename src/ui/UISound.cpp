/*
 * Holds the hook in a function-local static, built on first use, and forwards sound numbers to it.
 */
#include "ui/UISound.h"

#include <utility>

namespace {

UISoundHook& installedHook() {
  static UISoundHook hook;
  return hook;
}

}  // namespace

void SetUISoundHook(UISoundHook hook) { installedHook() = std::move(hook); }

void PlayUISound(unsigned char n) {
  if (const UISoundHook& hook = installedHook()) hook(n);
}
