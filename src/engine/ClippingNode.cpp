/*
 * Forwards the lifecycle and the visit to a stencil node held outside the child list, since the
 * base class calls reach only the node and its children. The stencil enters after the node and
 * exits before it. Replacing the stencil while the node runs takes the old one through its exit
 * and the new one through its entry.
 */
#include "engine/ClippingNode.h"

#include <cstdio>

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
  auto* node = new ClippingNode;
  return finishCreate(node, node->init(stencil));
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
  setStencil(stencil);
  return true;
}

void ClippingNode::setStencil(Node* stencil) {
  // Setting the same stencil again must not make it exit and re-enter.
  if (stencil == stencil_.get()) return;
  if (stencil_ && isRunning()) {
    // Must come before the assignment below, which gives up the reference to the old stencil.
    stencil_->onExitTransitionDidStart();
    stencil_->onExit();
  }
  stencil_ = stencil;
  if (stencil_ && isRunning()) {
    stencil_->onEnter();
    stencil_->onEnterTransitionDidFinish();
  }
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
  if (stencil_) stencil_->onExitTransitionDidStart();
  Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  if (stencil_) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::cleanup() {
  if (stencil_) stencil_->cleanup();
  Node::cleanup();
}

void ClippingNode::visit() {
  // A hidden node skips its stencil as well as its children.
  if (!isVisible()) return;
  if (stencil_) stencil_->visit();
  Node::visit();
}

void ClippingNode::appendDumpDetails(std::string& line) const {
  char text[64];
  std::snprintf(text, sizeof text, " inverted=%d alphaThreshold=%g", inverted_ ? 1 : 0,
                static_cast<double>(alphaThreshold_));
  line += text;
}

}  // namespace engine
