#pragma once

#include <functional>
#include <initializer_list>

namespace engine {
class Node;
}

// The switches the selection panels throw on their nodes by tag path (a missing node is skipped).
namespace battle_selection {

void Show(engine::Node* root, std::initializer_list<int> path, bool on);
// The scroll menu's items enabled or shut.
void EnableMenu(engine::Node* root, std::initializer_list<int> path, bool on);
// A list shown and taking touches, or hidden and idle (its items keep their own states).
void ShowList(engine::Node* root, std::initializer_list<int> path, bool on);

// The mission layer's entrance: a 0.25 s slide to y, `shown`, a bounce (17 points down in
// 0.1 s, back in 0.15 s), a 0.15 s rest, then `done`.
void SlideAndBounce(engine::Node* layer, float y, std::function<void()> shown, std::function<void()> done);

}  // namespace battle_selection
