#pragma once

#include <initializer_list>

#include "engine/Node.h"

// The node reached from root by following child tags in order, or null when a step is missing.
engine::Node* FindByTagPath(engine::Node* root, std::initializer_list<int> path);

// As FindByTagPath, and null when the node found is not a T.
template <class T>
T* FindAs(engine::Node* root, std::initializer_list<int> path) {
  return dynamic_cast<T*>(FindByTagPath(root, path));
}
