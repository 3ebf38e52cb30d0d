#pragma once

#include "app/BaseCampScene.h"

// How the scripted players find what the base camp shows.
namespace stage_nodes {

// The scene's child of the tag when it is of that type, else null.
template <class T>
T* Tagged(CBaseCampScene& camp, int tag) {
  return dynamic_cast<T*>(camp.getChildByTag(tag));
}

// The scene's last child of that type (lists and dialogs carry no tag of their own).
template <class T>
T* Last(CBaseCampScene& camp) {
  T* found = nullptr;
  for (engine::Node* child : camp.getChildren()) {
    if (auto* typed = dynamic_cast<T*>(child)) found = typed;
  }
  return found;
}

}  // namespace stage_nodes
