#pragma once

namespace engine {
class Node;
}

// Centres an icon and the label after it on the icon's place: the icon moves left by half their
// scaled widths and the gap, the label follows the icon after the gap. Nothing when either is
// missing.
void TwoObjectCenterAlign(engine::Node* icon, engine::Node* label, float gap);
