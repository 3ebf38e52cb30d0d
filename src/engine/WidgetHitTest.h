#pragma once

namespace engine {

class Node;
class Touch;

// Whether every ancestor of the node is visible (the node's own flag is not looked at).
bool ancestorsVisible(const Node* node);

// Whether the touch lies on the node's content rectangle, edges included, tested in the node's
// own space so that scale and rotation count.
bool touchHitsNode(const Node* node, const Touch* touch);

}  // namespace engine
