#pragma once

#include <array>
#include <cstdio>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/MenuHandler.h"
#include "ui/UIGenerator.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class CUnitCardView;

// The pieces that the list rows share: their sheets, frames, labels and the level and
// friendship tables.

// The rank icon number of player levels 0 to 100.
extern const std::array<uint8_t, 101> RANK_ICON_BY_LEVEL;
// The friendship points at which grades 0 to 10 begin.
extern const std::array<uint32_t, 11> FRIENDSHIP_GRADE_THRESHOLDS;

namespace rows {

// A text of our own fixed pattern (never a downloaded one: those go through FormatText).
template <class... Args>
std::string Printed(const char* pattern, Args... args) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, args...);
  return text;
}

// The rank icon of a level; levels above the table's 100 (the server may allow up to 255) take
// the last icon.
uint8_t RankIconOfLevel(unsigned level);
// "image_common_icon_icon_rank_%d.png" of the level's icon.
std::string RankIconFrame(unsigned level);
// "image_common_flag_nation_%02d.png" of the nation.
std::string NationFlagFrame(unsigned nation);
// A clan name as rows show it: "[name]".
std::string Bracketed(const std::string& text);
// A zero-terminated text of a fixed-size record field (unterminated: the whole field).
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  size_t length = 0;
  while (length < N && field[length] != 0) ++length;
  return std::string(field, length);
}
// A VIP card view (anchor at its centre, scale 0.8) of another player's representative unit,
// added to `parent` at z with the tag; null (nothing added) when the unit has no spec record.
CUnitCardView* AddVipCard(engine::Node* parent, int tag, uint16_t specId, uint8_t level,
                          uint8_t limitRaise, uint8_t vipLevel, int z = 0);
// The ranking plates' digits ("%d" of the number in the downloaded number font), centred at
// (x, y) points on the parent; null when the font cannot be read.
engine::LabelAtlas* AddRankingDigits(engine::Node* parent, long long number, float x, float y);
// The highest grade whose threshold is at most the points.
uint8_t FriendshipGrade(uint32_t points);

// Loads each sheet of the writable folder as a temporary sheet.
void LoadSheets(std::initializer_list<const char*> sheets);
// A sprite of a cached frame, or null.
engine::Sprite* FrameSprite(const char* frame);
// Gives the item its three images and its target; false when a frame is not cached.
bool InitImages(engine::MenuItemSprite* item, const char* normal, const char* selected,
                const char* disabled, engine::Ref* target, engine::MenuHandler handler);
// A UI text; empty when the id has none.
std::string UiText(unsigned short id);

// A place in percent of the parent and an anchor in percent of the node.
struct Place {
  float x, y, anchorX = 50, anchorY = 50;
};

struct LabelStyle {
  uint8_t fontSize;
  _tagRGBA color;
  engine::TextHAlignment alignH = engine::TextHAlignment::Center;
  engine::TextVAlignment alignV = engine::TextVAlignment::Center;
};

constexpr _tagRGBA rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }

// A place given in percent of `row` for a child of `on` (which lies inside the row): the same
// point counted from `on`'s corner, in percent of `on`.
Place OfRow(const engine::Node* row, const engine::Node* on, float x, float y, float anchorX = 50,
            float anchorY = 50);

// Makes a child and adds it to `parent` at z with the tag; null (nothing added) when it cannot
// be made.
engine::Sprite* AddSprite(engine::Node* parent, int tag, const char* frame, const Place& at,
                          int z = 0, float width = 0, float height = 0);
engine::LabelTTF* AddLabel(engine::Node* parent, int tag, const std::string& text,
                           const Place& at, const LabelStyle& style, int z = 0);
engine::Node* AddLayer(engine::Node* parent, int tag, const Place& at, float width, float height,
                       int z = 0);

// The label child's text, and optionally its colour; nothing without such a child.
void SetText(engine::Node* parent, int tag, const std::string& text);
void SetText(engine::Node* parent, int tag, const std::string& text, const _tagRGBA& color);
// The sprite child's frame; nothing without the child or the frame.
void SetFrame(engine::Node* parent, int tag, const char* frame);
// Places two left-anchored nodes side by side, `gap` points apart, as a pair centred on homeX
// (where the first was laid out, so that doing it again places them alike).
void CenterPair(engine::Node* first, engine::Node* second, float homeX, float gap);
// Shows the child; nothing without it.
void ShowChild(engine::Node* parent, int tag, bool shown);
// Shows the child whose tag is `tag` and hides the others.
void ShowOnly(engine::Node* parent, int tag);

}  // namespace rows
