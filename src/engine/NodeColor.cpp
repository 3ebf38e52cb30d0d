/*
 * Keeps each node's displayed colour and opacity equal to its own value scaled by what its parent
 * passes down. A setter starts from the parent's stored displayed value, and the result then runs
 * down the children. A node with cascading off still updates itself but ends the walk there.
 */
#include "engine/Node.h"

namespace engine {
namespace {

// 255 leaves the other factor unchanged, and fractions are cut: 128 with 128 gives 64.25, stored
// as 64.
uint8_t multiply(uint8_t own, uint8_t parent) {
  return static_cast<uint8_t>(own * parent / 255.0f);
}

}  // namespace

Color3B Node::parentDisplayedColor() const {
  return (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : kWhite;
}

uint8_t Node::parentDisplayedOpacity() const {
  return (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
}

void Node::setColor(const Color3B& color) {
  color_ = color;
  updateDisplayedColor(parentDisplayedColor());
}

void Node::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  updateDisplayedOpacity(parentDisplayedOpacity());
}

void Node::updateDisplayedColor(const Color3B& parent) {
  displayedColor_ = {multiply(color_.r, parent.r), multiply(color_.g, parent.g),
                     multiply(color_.b, parent.b)};
  if (!cascadeColor_) return;
  for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::updateDisplayedOpacity(uint8_t parent) {
  displayedOpacity_ = multiply(opacity_, parent);
  if (!cascadeOpacity_) return;
  for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeColorEnabled(bool enabled) {
  cascadeColor_ = enabled;
  // Switching off pushes white, so the children drop the tint they had taken from this node.
  for (Node* child : children_) child->updateDisplayedColor(enabled ? displayedColor_ : kWhite);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  cascadeOpacity_ = enabled;
  for (Node* child : children_) child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

}  // namespace engine
