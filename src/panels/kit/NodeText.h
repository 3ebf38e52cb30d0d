#pragma once

#include <initializer_list>
#include <string>

#include "engine/Color.h"

namespace engine {
class Node;
}

// Writes into the node at a tag path from root (see TagPath.h); each returns false and changes
// nothing when the node is missing or of another kind.
// A label's text.
bool SetLabelAt(engine::Node* root, std::initializer_list<int> path, const std::string& text);
// A label's text and colour.
bool SetLabelAt(engine::Node* root, std::initializer_list<int> path, const std::string& text,
                const engine::Color3B& color);
// A sprite's frame by name from the loaded sheets; false also for an unknown frame.
bool SetFrameAt(engine::Node* root, std::initializer_list<int> path, const std::string& frame);
