#pragma once

namespace engine {
class Node;
}

// The credits' pictures on the layer that covers the scene during them: the background and a
// dimming layer for 33 s, seven text pages one after another, the closing names and the
// title; each fades in from nothing, stays and fades out on its own timer. A picture whose
// frame the sheets lack is left out.
void AddCreditShow(engine::Node* cover);
