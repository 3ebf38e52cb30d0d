#pragma once

#include <array>
#include <cstdint>

#include "engine/Layer.h"
#include "engine/Node.h"

namespace engine {
class Sprite;
}

// The decimal place a kill-mark digit stands for, ones to ten millions.
enum ENUM_KILLMARK_NUMERATION : uint8_t { eKillmark_1 = 0, eKillmark_10000000 = 7 };

// One digit of a kill count (58 × 58, anchored at its lower left): the icon of its kill kind and
// decimal place at the left, and nine tally marks of which the digit's value are shown.
class CKillmark : public engine::Node {
 public:
  static constexpr int kMarks = 9;
  static CKillmark* create(uint8_t killKind, ENUM_KILLMARK_NUMERATION place);
  bool init(uint8_t killKind, ENUM_KILLMARK_NUMERATION place);
  using engine::Node::init;
  // Marks 0 .. n-1 shown, the rest hidden.
  void setKillmarkNum(int n);
  int GetKillmarkNum() const { return shown_; }

 private:
  std::array<engine::Sprite*, kMarks> marks_{};  // children
  int shown_ = 0;
};

// A kill count as digit icons packed from the right, ones first: position k is at
// (10 + 62 × (7 − k), 0); zero digits are hidden; from 99,999,999 on every digit shows nine.
class CKillmarkViewLayer : public engine::Layer {
 public:
  static constexpr int kDigits = 8;
  static CKillmarkViewLayer* create(uint8_t killKind);
  bool init(uint8_t killKind);
  using engine::Layer::init;
  void setKillmarkView(uint32_t kills);
  CKillmark* GetDigit(int place) const { return digits_[place]; }
  static engine::Vec2 Position(int k);

 private:
  std::array<CKillmark*, kDigits> digits_{};  // children
};
