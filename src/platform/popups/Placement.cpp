/*
 * Positions nodes made in code by percent of their parent and changes label texts by tag.
 */
#include "platform/popups/Placement.h"

#include "engine/LabelProtocol.h"
#include "engine/Node.h"

void PlaceInPercent(engine::Node* node, engine::Node* parent, float xPercent, float yPercent,
                    engine::Vec2 anchor, int tag) {
  const engine::Size& size = parent->getContentSize();
  node->ignoreAnchorPointForPosition(false);
  node->setAnchorPoint(anchor);
  // Uses the parent's size at this moment; later resizing moves nothing. Width 1100 at 50 percent
  // gives 550.
  node->setPosition(size.width * xPercent / 100, size.height * yPercent / 100);
  node->setTag(tag);
  parent->addChild(node);
}

void SetChildLabel(engine::Node* node, int tag, const std::string& text) {
  if (auto* label = dynamic_cast<engine::LabelProtocol*>(node->getChildByTag(tag))) {
    label->setString(text);
  }
}
