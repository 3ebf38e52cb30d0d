/*
 * Helpers for hit tests, tag-based visibility and conversions from node to screen measures; they
 * keep no state of their own.
 */
#include "ui/NodeUtils.h"

#include "engine/Director.h"
#include "engine/Node.h"

bool IntersectPoint(const engine::Node* node, const engine::Vec2& worldPoint) {
  if (!node || !node->isVisible() || !node->isRunning()) return false;
  const engine::Size& size = node->getContentSize();
  return engine::Rect(0, 0, size.width, size.height)
      .containsPoint(node->convertToNodeSpace(worldPoint));
}

void SelectComboItem(engine::Node* node, int index) {
  if (!node) return;
  for (engine::Node* child : node->getChildren()) child->setVisible(child->getTag() == index);
}

float ConvertDistanceFromPointToInch(float points) {
  const engine::View& view = engine::Director::instance().view();
  // With both scales 2 and 320 dots per inch, 15 points are 30 pixels or 0.09375 inches, exactly
  // the drag threshold.
  return points * (view.getScaleX() + view.getScaleY()) / 2 / static_cast<float>(view.getDpi());
}

engine::Rect ScreenRectOf(const engine::Node* node, const engine::Size& size) {
  engine::Vec2 corner = node->convertToWorldSpace(engine::Vec2(0, 0));
  float scaleX = 1;
  float scaleY = 1;
  for (const engine::Node* n = node; n; n = n->getParent()) {
    scaleX *= n->getScaleX();
    scaleY *= n->getScaleY();
  }
  float width = size.width * scaleX;
  float height = size.height * scaleY;
  // A mirrored node extends to the left of its corner: corner x 300 and width -100 become x 200
  // and width 100.
  if (width < 0) {
    corner.x += width;
    width = -width;
  }
  if (height < 0) {
    corner.y += height;
    height = -height;
  }
  return engine::Rect(corner.x, corner.y, width, height);
}
