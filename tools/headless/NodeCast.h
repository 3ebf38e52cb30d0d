#pragma once

#include <typeinfo>
#include <unordered_map>

#include "engine/Node.h"

// dynamic_cast for the scripted players' walks over the whole scene every frame: whether a
// node is a T follows from its dynamic type alone, so the answer is kept for each type met
// (a few dozen; by the address of its type's record, which one type may have several of: that
// costs an entry, never a wrong answer), and only a node that is a T is cast.
template <class T>
T* NodeAs(engine::Node* node) {
  static std::unordered_map<const std::type_info*, bool> isT;
  auto [known, added] = isT.try_emplace(&typeid(*node), false);
  if (added) known->second = dynamic_cast<T*>(node) != nullptr;
  return known->second ? dynamic_cast<T*>(node) : nullptr;
}
