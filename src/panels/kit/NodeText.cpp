/*
 * Tag paths are resolved afresh on every call and the node found is narrowed by a dynamic cast, so
 * a missing node and one of the wrong kind fail alike, before anything is written.
 */
#include "panels/kit/NodeText.h"

#include "engine/LabelProtocol.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/kit/TagPath.h"

bool SetLabelAt(engine::Node* root, std::initializer_list<int> path, const std::string& text) {
  auto* label = dynamic_cast<engine::LabelProtocol*>(FindByTagPath(root, path));
  if (label == nullptr) return false;
  label->setString(text);
  return true;
}

bool SetLabelAt(engine::Node* root, std::initializer_list<int> path, const std::string& text,
                const engine::Color3B& color) {
  engine::Node* node = FindByTagPath(root, path);
  // The empty path makes the plain overload act on node itself; its success also proves node
  // non-null for the colour.
  if (!SetLabelAt(node, {}, text)) return false;
  node->setColor(color);
  return true;
}

bool SetFrameAt(engine::Node* root, std::initializer_list<int> path, const std::string& frame) {
  auto* sprite = FindAs<engine::Sprite>(root, path);
  engine::SpriteFrame* named = engine::SpriteFrameCache::instance().getSpriteFrameByName(frame);
  if (sprite == nullptr || named == nullptr) return false;
  sprite->setDisplayFrame(named);
  return true;
}
