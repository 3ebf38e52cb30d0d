#pragma once

#include "engine/LayerColor.h"
#include "engine/MenuHandler.h"
#include "ui/ClipScope.h"

enum eMoveDirection {
  eMoveDirection_Left = 0,
  eMoveDirection_Right = 1,
  eMoveDirection_Up = 2,
  eMoveDirection_Down = 3
};

// A ticker: a transparent layer that clips its children to its own rectangle on screen, lines
// them up one after another in its direction (`padding` apart), moves them all by `gap` every
// 0.03 s and sends the oldest child behind the newest once it has left the layer, so that the
// row scrolls without end, or for a set distance after which it pauses and calls back (the
// target and the layer kept alive meanwhile). Started paused; nothing moves until `Resume`.
// At the default gap of 3 the row moves 100 points per second. Main thread only.
class CMovingLayer : public engine::LayerColor {
 public:
  static CMovingLayer* create();
  bool init() override;
  using engine::LayerColor::initWithColor;
  ~CMovingLayer() override;

  void InitMove(eMoveDirection direction, float gap, float padding);
  // Points per tick.
  void SetMoveGap(float gap);
  void SetMoveDirection(eMoveDirection direction);
  void SetPadding(float padding) { padding_ = padding; }
  const engine::Vec2& getStep() const { return step_; }

  void Start();
  // Moves on for `distance` points (0: without end), then pauses and calls the handler with
  // the layer.
  void Resume(float distance, engine::Ref* target, engine::MenuHandler handler);
  void Pause();
  void Stop();
  bool isMoving() const { return !paused_; }

  // Gives every label child the text, in order, placing them afresh; other children go.
  void SetLabel(const std::string& text);

  void MoveProgress(float elapsed);

  // Places the child after the newest one, then adds it.
  void addChild(engine::Node* child, int zOrder, int tag) override;
  using engine::LayerColor::addChild;
  void onEnter() override;
  void visit() override;

 private:
  void place(engine::Node* child) const;
  bool hasLeft(const engine::Node* child) const;

  eMoveDirection direction_ = eMoveDirection_Left;
  float gap_ = 3;
  float padding_ = 5;
  engine::Vec2 step_;
  engine::Ref* target_ = nullptr;  // not retained
  engine::MenuHandler handler_ = nullptr;
  float remaining_ = 0;
  bool endless_ = true;
  bool paused_ = true;
  CClipScope clip_;
};
