#pragma once

#include <functional>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

class Show : public ActionInstant {
 public:
  static Show* create();
  Show* clone() const override;
  FiniteTimeAction* reverse() const override;
  void update(float t) override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  Hide* clone() const override;
  FiniteTimeAction* reverse() const override;
  void update(float t) override;
};

// Puts the node at a position.
class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& position);
  Place* clone() const override;
  void update(float t) override;

 private:
  explicit Place(const Vec2& position) : position_(position) {}
  Vec2 position_;
};

// Calls a function. The function must not outlive what it captures: the actions of a node stop
// when it is cleaned up or destroyed, and a stopped call-back is never called.
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> function);
  CallFunc* clone() const override;
  CallFunc* reverse() const override;
  void update(float t) override;

 private:
  explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
  std::function<void()> function_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> function);
  CallFuncN* clone() const override;
  CallFuncN* reverse() const override;
  void update(float t) override;

 private:
  explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
  std::function<void(Node*)> function_;
};

}  // namespace engine
