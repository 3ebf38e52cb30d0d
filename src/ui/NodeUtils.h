#pragma once

#include "engine/Geometry.h"

namespace engine {
class Node;
}

// A finger becomes a drag, in the toolkit's lists and carousels, once it has moved this far.
inline constexpr float kDragThresholdInches = 0.09375f;

// The touch hit test of panels and widgets: false when the node itself is hidden (its parents'
// visibility plays no part) or not running; otherwise whether the world point lies on the
// node's content rectangle, edges included.
bool IntersectPoint(const engine::Node* node, const engine::Vec2& worldPoint);

// Makes every child of the node visible exactly when its tag equals `index`; nothing for null.
void SelectComboItem(engine::Node* node, int index);

// A distance in design points as inches of the device: times the mean of the view's x and y
// scale (pixels), over the device's dots per inch.
float ConvertDistanceFromPointToInch(float points);

// The rectangle of `size` at the node's lower-left corner on screen: the corner in world space,
// the size times the product of the scales of the node and all its ancestors (a negative product
// moves the corner by the scaled size and is made positive).
engine::Rect ScreenRectOf(const engine::Node* node, const engine::Size& size);
