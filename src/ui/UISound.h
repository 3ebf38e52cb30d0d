#pragma once

#include <functional>

// The toolkit's one way to play UI sound n, the file "sound/effect/ui/ui_%02d.mp3" of the
// writable folder. The sound manager installs the hook at start-up and applies the
// effect-sound setting there; without a hook nothing plays. Main thread only.
using UISoundHook = std::function<void(unsigned char n)>;

// Replaces the hook; an empty one silences the toolkit.
void SetUISoundHook(UISoundHook hook);
void PlayUISound(unsigned char n);
