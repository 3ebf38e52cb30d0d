#pragma once

#include <cstdint>
#include <string>

#include "ui/UIGenerator.h"

namespace engine {
class Node;
}

// What the alliance war panels show alike.

// The war about panel's tag (it answers no reply, so it has no contract of its own).
constexpr int kAboutTag = 400104;

// UI text 13103 used as format with the clan's ranking value and its share of the opponents in
// percent (scaled first; 0 with no opponents).
std::string WarRankingText(uint32_t ranking, uint32_t opponents);

// A count with the flag icon at its left, in place of the holder's children.
struct FlagCountStyle {
  uint8_t fontSize;
  _tagRGBA color;
  float iconSize;  // points, square
};
constexpr FlagCountStyle kClanFlagCount{22, {255, 190, 16, 255}, 40};
constexpr FlagCountStyle kBattleFlagCount{26, {255, 196, 16, 255}, 28};
void ShowFlagCount(engine::Node* holder, const std::string& text, const FlagCountStyle& style);

// A nine-patch of "image_common_panel_stretchable_ninegrid_%02d.png" of the size (the sheet
// "ui/image/common/panel/stretchable.plist" is loaded); without the frame an empty node of the
// size, so that what it holds still shows.
engine::Node* StretchablePanel(int number, float width, float height);
// A label of the width (0: as wide as its text) at a place in percent of the parent, added to
// it; null when it cannot be made.
engine::Node* AddWideLabel(engine::Node* parent, const std::string& text, float x, float y, float anchorX,
                           float anchorY, float width, uint8_t fontSize, const _tagRGBA& color,
                           engine::TextHAlignment alignH, engine::TextVAlignment alignV);
