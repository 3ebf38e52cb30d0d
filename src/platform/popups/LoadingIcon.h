#pragma once

namespace engine {
class Sprite;
}

// The turning loading icon of the modal and the network lock: the frame
// "updater_updater_loading_icon.png" of the packaged sheet "updater/updater.plist" at the
// centre of the 1280 × 720 design screen, turning 720 degrees a second for ever. Null when the
// frame is missing.
engine::Sprite* CreateLoadingIcon();
