/*
 * Shows a kill count as a row of digit icons, each carrying as many tally marks as its digit is
 * worth. The layer creates one hidden digit per decimal place at init, because the icon's picture
 * depends on the place. Setting a count then only splits it into digits and changes their marks,
 * visibility and position, so it can be repeated without building nodes.
 */
#include "panels/army/Killmark.h"

#include <cstdio>
#include <string>

#include "engine/Sprite.h"

namespace {

constexpr float kSide = 58;
// 99,999,999 itself may take the branch for larger counts, since its eight digits are all nine
// anyway.
constexpr uint32_t kAllNines = 99'999'998;  // above it every digit shows nine

// The frame, or an empty sprite holding its place when the art is missing.
engine::Sprite* Picture(const std::string& frame) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  return sprite ? sprite : engine::Sprite::create();
}

struct MarkPlace {
  float x, y;
};
// Fractions of the icon's side for each mark's right edge and vertical middle. Marks fill from
// right to left, four in the upper row and then five in the lower; the first sits at x 0.83 × 58 =
// 48.14.
constexpr MarkPlace kMarkPlaces[CKillmark::kMarks] = {{0.83f, 0.3f}, {0.65f, 0.3f}, {0.47f, 0.3f},
                                                      {0.29f, 0.3f}, {0.91f, 0.1f}, {0.73f, 0.1f},
                                                      {0.55f, 0.1f}, {0.37f, 0.1f}, {0.19f, 0.1f}};

}  // namespace

CKillmark* CKillmark::create(uint8_t killKind, ENUM_KILLMARK_NUMERATION place) {
  auto* mark = new CKillmark;
  return engine::finishCreate(mark, mark->init(killKind, place));
}

bool CKillmark::init(uint8_t killKind, ENUM_KILLMARK_NUMERATION place) {
  if (!engine::Node::init()) return false;
  setContentSize({kSide, kSide});
  setAnchorPoint({0, 0});
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  char frame[80];
  std::snprintf(frame, sizeof frame, "image_common_unit_detailinfo_icon_destroy_%d_%d.png", int(killKind), int(place));
  engine::Sprite* icon = Picture(frame);
  icon->setAnchorPoint({0, 0.5f});
  icon->setPosition(0, kSide * 0.5f);
  addChild(icon);
  for (int i = 0; i < kMarks; ++i) {
    marks_[i] = Picture("image_common_unit_detailinfo_icon_destroy_mark.png");
    marks_[i]->setAnchorPoint({1, 0.5f});
    marks_[i]->setPosition(kSide * kMarkPlaces[i].x, kSide * kMarkPlaces[i].y);
    addChild(marks_[i]);
  }
  // Must follow the loop, as it touches all nine marks.
  setKillmarkNum(0);
  return true;
}

void CKillmark::setKillmarkNum(int n) {
  shown_ = n < 0 ? 0 : (n > kMarks ? kMarks : n);
  for (int i = 0; i < kMarks; ++i) marks_[i]->setVisible(i < shown_);
}

CKillmarkViewLayer* CKillmarkViewLayer::create(uint8_t killKind) {
  auto* layer = new CKillmarkViewLayer;
  return engine::finishCreate(layer, layer->init(killKind));
}

bool CKillmarkViewLayer::init(uint8_t killKind) {
  if (!engine::Layer::init()) return false;
  for (int place = 0; place < kDigits; ++place) {
    digits_[place] = CKillmark::create(killKind, static_cast<ENUM_KILLMARK_NUMERATION>(place));
    if (digits_[place] == nullptr) return false;
    // Digits stay hidden until a count is set; a count of 0 shows none either.
    digits_[place]->setVisible(false);
    addChild(digits_[place]);
  }
  return true;
}

engine::Vec2 CKillmarkViewLayer::Position(int k) { return {10.0f + 62.0f * static_cast<float>(7 - k), 0}; }

void CKillmarkViewLayer::setKillmarkView(uint32_t kills) {
  if (kills > kAllNines) {
    for (int place = 0; place < kDigits; ++place) {
      digits_[place]->setKillmarkNum(CKillmark::kMarks);
      digits_[place]->setPosition(Position(place));
      digits_[place]->setVisible(true);
    }
    return;
  }
  // For 1205 the 5 takes position 0 (x 444), the zero is hidden and takes none, the 2 takes
  // position 1 (x 382) and the 1 position 2 (x 320).
  int next = 0;  // the next free position from the right
  for (int place = 0; place < kDigits; ++place) {
    const int digit = static_cast<int>(kills % 10);
    kills /= 10;
    CKillmark* mark = digits_[place];
    mark->setVisible(digit != 0);
    if (digit == 0) continue;
    mark->setKillmarkNum(digit);
    mark->setPosition(Position(next++));
  }
}
