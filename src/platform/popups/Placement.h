#pragma once

#include <string>

#include "engine/Geometry.h"

namespace engine {
class Node;
}

// Adds the node to the parent with the tag, placed at percent of the parent's size with its
// anchor at the given fractions of itself: how the popups lay out the nodes they make in code.
void PlaceInPercent(engine::Node* node, engine::Node* parent, float xPercent, float yPercent,
                    engine::Vec2 anchor, int tag);

// Sets the text of the node's child with the tag when that child is a label; nothing otherwise.
void SetChildLabel(engine::Node* node, int tag, const std::string& text);
