/*
 * Walks down child tags from a root; an empty path gives the root itself.
 */
#include "panels/kit/TagPath.h"

engine::Node* FindByTagPath(engine::Node* root, std::initializer_list<int> path) {
  engine::Node* node = root;
  for (int tag : path) {
    if (node == nullptr) return nullptr;
    node = node->getChildByTag(tag);
  }
  return node;
}
