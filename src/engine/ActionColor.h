#pragma once

#include <cstdint>

#include "engine/Action.h"
#include "engine/Color.h"

namespace engine {

// Opacity from 0 up to 255, whatever it was.
class FadeIn : public ActionInterval {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  // A fade out.
  ActionInterval* reverse() const override;
  void update(float t) override;

 private:
  explicit FadeIn(float duration) { initWithDuration(duration); }
};

// Opacity from 255 down to 0, whatever it was.
class FadeOut : public ActionInterval {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  // A fade in.
  ActionInterval* reverse() const override;
  void update(float t) override;

 private:
  explicit FadeOut(float duration) { initWithDuration(duration); }
};

// Opacity from the present value to a given one.
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  FadeTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  FadeTo(float duration, uint8_t opacity) : to_(opacity) { initWithDuration(duration); }
  uint8_t from_ = 255;
  uint8_t to_;
};

// Colour from the present one to a given one.
class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
  TintTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  TintTo(float duration, const Color3B& color) : to_(color) { initWithDuration(duration); }
  Color3B from_;
  Color3B to_;
};

// Hides and shows the node `times` times over the duration (each blink hidden for the first
// half of its slice, shown for the second); at its end the node's visibility is restored.
class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, unsigned times);
  Blink* clone() const override;
  Blink* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  Blink(float duration, unsigned times) : times_(times) { initWithDuration(duration); }
  unsigned times_;
  bool originalVisible_ = true;
};

}  // namespace engine
