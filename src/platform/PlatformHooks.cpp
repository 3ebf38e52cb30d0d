/*
 * Connects the hooks of the lower layers to the sound manager, the Java bridge and the tooltip
 * view. The installed lambdas capture nothing and look up their singleton on each call, so
 * installing the hooks does not itself fetch either object. Uninstalling undoes the same set of
 * hooks.
 */
#include "platform/PlatformHooks.h"

#include "data/Singleton.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelTooltip.h"
#include "state/StateHooks.h"
#include "ui/UISound.h"
#include "ui/rows/StoreHooks.h"

namespace {
CSoundManager& Sound() { return *singleton<CSoundManager>::InstancePtr(); }
CRuntimeBridge& Bridge() { return *singleton<CRuntimeBridge>::InstancePtr(); }
}  // namespace

void InstallPlatformHooks() {
  SetUISoundHook([](unsigned char n) { Sound().PlayUIEffectSound(n); });
  StateHooks& hooks = stateHooks();
  hooks.setMusic = [](bool on) {
    // Switching music on starts background sound number 1, whatever was playing before.
    if (on) Sound().PlayBGSound(1);
    else Sound().StopBGSound();
  };
  hooks.stopAllEffectSounds = [] { Sound().StopEffectSound(); };
  hooks.registerAlram = [](int kind, int delaySeconds, const std::string& text) {
    Bridge().registerAlram(kind, delaySeconds, text);
  };
  hooks.registerFixedAlram = [](int kind, int secondOfDay, const std::string& text) {
    Bridge().registerFixedAlram(kind, secondOfDay, text);
  };
  hooks.clearAlram = [] { Bridge().clearAlram(); };
  hooks.makeTooltipView = MakeTooltipView;
  storeHooks().storeType = [] { return Bridge().GetAppStoreType(); };
  storeHooks().priceText = [](uint16_t packageId) { return Bridge().GetInAppPrice(packageId); };
}

void UninstallPlatformHooks() {
  SetUISoundHook(nullptr);
  StateHooks& hooks = stateHooks();
  // The state hooks are cleared one by one, so other fields of the structure keep their values.
  hooks.setMusic = nullptr;
  hooks.stopAllEffectSounds = nullptr;
  hooks.registerAlram = nullptr;
  hooks.registerFixedAlram = nullptr;
  hooks.clearAlram = nullptr;
  hooks.makeTooltipView = nullptr;
  // The store hooks are instead reset as a whole, including any this file did not set.
  storeHooks() = StoreHooks{};
}
