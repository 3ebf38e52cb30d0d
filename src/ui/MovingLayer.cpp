/*
 * Scrolls a row of children whose order in the child list is their order in the row. Adding a
 * child places it behind the last one in that list. Each tick shifts all children by one step, and
 * a front child that has gone out is removed and added again, which puts it at the tail. Start
 * registers the tick in a paused state, Resume sets the distance and callback and lets it run,
 * Pause holds it and Stop unregisters it.
 */
#include "ui/MovingLayer.h"

#include <vector>

#include "engine/Director.h"
#include "engine/LabelProtocol.h"
#include "engine/RefPtr.h"
#include "engine/Scheduler.h"
#include "ui/NodeUtils.h"

namespace {

constexpr float kTickSeconds = 0.03f;

}  // namespace

CMovingLayer* CMovingLayer::create() {
  auto* layer = new CMovingLayer;
  return engine::finishCreate(layer, layer->init());
}

bool CMovingLayer::init() { return engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 0}); }

CMovingLayer::~CMovingLayer() { Stop(); }

void CMovingLayer::InitMove(eMoveDirection direction, float gap, float padding) {
  SetPadding(padding);
  SetMoveDirection(direction);
  // Comes last so that the step is computed even when the direction is unchanged and
  // SetMoveDirection returns early.
  SetMoveGap(gap);
}

// Turns the gap into a signed step, with y growing upwards: a gap of 3 gives (-3, 0) for left and
// (0, 3) for up.
void CMovingLayer::SetMoveGap(float gap) {
  gap_ = gap;
  switch (direction_) {
    case eMoveDirection_Left:
      step_ = engine::Vec2(-gap, 0);
      break;
    case eMoveDirection_Right:
      step_ = engine::Vec2(gap, 0);
      break;
    case eMoveDirection_Up:
      step_ = engine::Vec2(0, gap);
      break;
    case eMoveDirection_Down:
      step_ = engine::Vec2(0, -gap);
      break;
  }
}

void CMovingLayer::SetMoveDirection(eMoveDirection direction) {
  if (direction == direction_) return;
  direction_ = direction;
  SetMoveGap(gap_);
}

void CMovingLayer::Start() {
  schedule(&CMovingLayer::MoveProgress, kTickSeconds);
  // Holds the new timer until Resume; the flag also makes onEnter hold it if the layer enters the
  // tree later.
  Pause();
}

void CMovingLayer::Resume(float distance, engine::Ref* target, engine::MenuHandler handler) {
  remaining_ = distance;
  endless_ = distance == 0;
  target_ = target;
  handler_ = handler;
  paused_ = false;
  engine::Director::instance().scheduler().resumeTarget(this);
}

void CMovingLayer::Pause() {
  paused_ = true;
  engine::Director::instance().scheduler().pauseTarget(this);
}

void CMovingLayer::Stop() { unschedule(&CMovingLayer::MoveProgress); }

void CMovingLayer::onEnter() {
  engine::LayerColor::onEnter();
  // Entering the tree resumes a node's timers; a paused ticker stays paused.
  if (paused_) engine::Director::instance().scheduler().pauseTarget(this);
}

// Lines the child up along the direction and centres it across it. Moving left with padding 5 and
// a last box ending at x 120, the new box starts at 125; the first child starts at the layer's
// edge.
void CMovingLayer::place(engine::Node* child) const {
  const engine::Size& size = getContentSize();
  const engine::Rect box = child->boundingBox();
  const std::vector<engine::Node*>& children = getChildren();
  const engine::Node* last = children.empty() ? nullptr : children.back();
  const engine::Rect lastBox = last ? last->boundingBox() : engine::Rect();
  const float w = box.size.width;
  const float h = box.size.height;
  engine::Vec2 corner;
  switch (direction_) {
    case eMoveDirection_Left:
      corner = engine::Vec2(last ? lastBox.getMaxX() + padding_ : 0, (size.height - h) / 2);
      break;
    case eMoveDirection_Right:
      corner = engine::Vec2(last ? lastBox.getMinX() - w - padding_ : size.width - w,
                            (size.height - h) / 2);
      break;
    case eMoveDirection_Up:
      corner = engine::Vec2((size.width - w) / 2,
                            last ? lastBox.getMinY() - h - padding_ : size.height - h);
      break;
    case eMoveDirection_Down:
      corner = engine::Vec2((size.width - w) / 2, last ? lastBox.getMaxY() + padding_ : 0);
      break;
    default:
      return;
  }
  // Moving by the difference between wanted and present corner works for any anchor or scale:
  // position 30 with its box at 10 and a wanted corner of 125 gives 145.
  child->setPosition(child->getPosition() + (corner - box.origin));
}

void CMovingLayer::addChild(engine::Node* child, int zOrder, int tag) {
  if (child && !child->getParent()) place(child);
  engine::LayerColor::addChild(child, zOrder, tag);
}

bool CMovingLayer::hasLeft(const engine::Node* child) const {
  const engine::Size& size = getContentSize();
  const engine::Rect box = child->boundingBox();
  switch (direction_) {
    case eMoveDirection_Left:
      return box.getMaxX() < 0;
    case eMoveDirection_Right:
      return box.getMinX() > size.width;
    case eMoveDirection_Up:
      return box.getMinY() > size.height;
    case eMoveDirection_Down:
      return box.getMaxY() < 0;
  }
  return false;
}

void CMovingLayer::MoveProgress(float) {
  for (engine::Node* child : getChildren()) child->setPosition(child->getPosition() + step_);
  // Only the front child is tested, so at most one child changes places per tick.
  if (!getChildren().empty() && hasLeft(getChildren().front())) {
    // The reference keeps the child alive between removal and adding. Having no parent by then, it
    // is placed afresh by addChild.
    engine::RefPtr<engine::Node> front(getChildren().front());
    removeChild(front.get(), false);
    addChild(front.get(), front->getZOrder(), front->getTag());
  }
  if (endless_) return;
  // The distance is used up in whole gaps: 10 points at gap 3 leave 7, 4, 1 and -2, so the row
  // stops on the fourth tick after 12 points.
  remaining_ -= gap_;
  if (remaining_ <= 0) {
    engine::RefPtr<CMovingLayer> keepAlive(this);
    // Pausing before the call lets the handler use Resume for another run without that being
    // undone here.
    Pause();
    engine::callMenuHandler(target_, handler_, this);
  }
}

void CMovingLayer::SetLabel(const std::string& text) {
  std::vector<engine::RefPtr<engine::Node>> children(getChildren().begin(), getChildren().end());
  // All children go first, so that the first label starts at the edge again. Each text is set
  // before adding because the placing reads the label's new size.
  for (const engine::RefPtr<engine::Node>& child : children) removeChild(child.get(), false);
  for (const engine::RefPtr<engine::Node>& child : children) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(child.get());
    if (!label) continue;
    label->setString(text);
    addChild(child.get(), child->getZOrder(), child->getTag());
  }
}

void CMovingLayer::visit() {
  if (!isVisible()) return;
  clip_.Begin(ScreenRectOf(this, getContentSize()));
  engine::LayerColor::visit();
  clip_.End();
}
