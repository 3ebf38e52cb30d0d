#pragma once

#include <cstdint>

#include "engine/MenuHandler.h"
#include "engine/ScrollView.h"
#include "engine/TextAlignment.h"
#include "ui/MovingLayer.h"
#include "ui/StepScrollView.h"

namespace engine {
class EditBox;
class LabelBMFont;
class LabelTTF;
class LayerColor;
class MenuItem;
class MenuItemFont;
class MenuItemSprite;
class MenuItemToggle;
class Node;
class Ref;
class Scale9Sprite;
class Sprite;
}  // namespace engine

class CAnimationSprite;
class CCScrollMenu;
class CGaugeBar;
class CModalLayer;
class CNumberdGauge;
class CTouchScrollView;

// A colour as layouts give it: red, green, blue and opacity.
struct _tagRGBA {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;
};
static_assert(sizeof(_tagRGBA) == 4);

// The node factory that layouts and hand-built widgets share, so that every widget follows one
// coordinate convention. Every function takes the future parent, the uid and (x, y, width,
// height, anchorx, anchory), where
//   position = (x × W, y × H) × UI_SCALE_FACTOR, with W × H the parent's content size
//              ((0, 0) without a parent);
//   anchor   = (anchorx, anchory) × UI_SCALE_FACTOR, of the node's own size;
//   width and height are absolute points, whose effect each function states;
//   the node's tag is the uid.
// No function adds the node to the parent: the caller does. Each returns an autoreleased node,
// or null when a sprite frame it needs is not cached. A null text counts as empty. Stateless;
// the instance (singleton<CUIGenerator>) exists only as a way to reach the functions.
class CUIGenerator {
 public:
  static constexpr float UI_SCALE_FACTOR = 0.01f;

  virtual ~CUIGenerator();

  // A colour layer of width × height in all four channels; the anchor takes part in
  // positioning.
  static engine::LayerColor* CreateLayer(engine::Node* parent, int uid, float x, float y,
                                         float width, float height, float anchorX, float anchorY,
                                         const _tagRGBA& color);
  // A label in "Droid sans" with dimensions width × height and the two alignments; the shadow
  // is an offset (2, −2) at opacity 1 and blur 1. Underline draws nothing.
  static engine::LabelTTF* CreateLabel(engine::Node* parent, int uid, float x, float y,
                                       float width, float height, float anchorX, float anchorY,
                                       const char* text, engine::TextVAlignment alignV,
                                       engine::TextHAlignment alignH, uint8_t fontSize,
                                       bool shadow, bool underline, const _tagRGBA& color);
  // A label in the bitmap font "fonts/font_bm_%03d.fnt" (font number) of the writable folder,
  // wrapped to `lineWidth` (0: no wrapping), at scale fontSize × 0.1; null when the font file
  // cannot be read.
  static engine::LabelBMFont* CreateLabel(engine::Node* parent, int uid, float x, float y,
                                          float anchorX, float anchorY, const char* text,
                                          engine::TextHAlignment alignH, uint8_t fontSize,
                                          const _tagRGBA& color, uint8_t font, float lineWidth);
  // A font menu item; with width and height both non-zero its font size becomes the height
  // (saturated to an unsigned number) and its size width × height. Colour without opacity.
  static engine::MenuItemFont* CreateButton(engine::Node* parent, int uid, float x, float y,
                                            float width, float height, float anchorX,
                                            float anchorY, const char* text,
                                            const _tagRGBA& color, engine::Ref* target,
                                            engine::MenuHandler handler);
  // A sprite menu item of the frames image + "_n.png", "_s.png", "_d.png" (null without the
  // first). With width and height both non-zero the item is scaled to them and its label (a
  // shadowed, centred "Droid sans" text at z-order 1000) scaled back, so the text keeps its
  // size on screen.
  static engine::MenuItemSprite* CreateButton(engine::Node* parent, int uid, float x, float y,
                                              float width, float height, float anchorX,
                                              float anchorY, const char* image,
                                              engine::Ref* target, engine::MenuHandler handler,
                                              const char* text, uint8_t fontSize,
                                              const _tagRGBA& color);
  // A toggle over the non-null states in order, selected index 0; with width and height both
  // non-zero, of that size.
  static engine::MenuItemToggle* CreateToggleButton(engine::Node* parent, int uid, float x,
                                                    float y, float width, float height,
                                                    float anchorX, float anchorY,
                                                    engine::MenuItem* first,
                                                    engine::MenuItem* second,
                                                    engine::Ref* target,
                                                    engine::MenuHandler handler);
  // A scroll menu whose view (and size) is width × height, at touch priority 0.
  static CCScrollMenu* CreateMenu(engine::Node* parent, int uid, float x, float y, float width,
                                  float height, float anchorX, float anchorY);
  // A modal layer in the colour; it places and sizes itself, and the parent is not used.
  static CModalLayer* CreateModalLayer(engine::Node* parent, int uid, const _tagRGBA& color);
  // A moving layer of width × height in the colour, already moving.
  static CMovingLayer* CreateMovingLayer(engine::Node* parent, int uid, float x, float y,
                                         float width, float height, float anchorX,
                                         float anchorY, const _tagRGBA& color,
                                         eMoveDirection direction, float gap, float padding);
  // The engine's scroll view of width × height with its own container, without bouncing.
  static engine::ScrollView* CreateScrollView(engine::Node* parent, int uid, float x, float y,
                                              float width, float height, float anchorX,
                                              float anchorY,
                                              engine::ScrollViewDirection direction);
  static CStepScrollView* CreateStepScrollView(engine::Node* parent, int uid, float x, float y,
                                               float width, float height, float anchorX,
                                               float anchorY, eScrollViewDirection direction);
  // With width and height both non-zero, scaled to them.
  static CAnimationSprite* CreateAniSprite(engine::Node* parent, int uid, float x, float y,
                                           float width, float height, float anchorX,
                                           float anchorY, const char* image);
  // A view of width × height without a canvas.
  static CTouchScrollView* CreateTouchScrollView(engine::Node* parent, int uid, float x, float y,
                                                 float width, float height, float anchorX,
                                                 float anchorY);
  // With width and height both non-zero, scaled to them.
  static engine::Sprite* CreateSprite(engine::Node* parent, int uid, float x, float y,
                                      float width, float height, float anchorX, float anchorY,
                                      const char* frame);
  // An edit box of width × height on a nine-slice of the frame; text and placeholder in
  // "Droid sans" at the font size in the colour (without opacity); return key "done".
  static engine::EditBox* CreateEditBox(engine::Node* parent, int uid, float x, float y,
                                        float width, float height, float anchorX, float anchorY,
                                        const char* frame, int maxLength, int fontSize,
                                        const _tagRGBA& color);
  // A nine-slice sprite of width × height, also when they are 0.
  static engine::Scale9Sprite* CreateScale9Sprite(engine::Node* parent, int uid, float x,
                                                  float y, float width, float height,
                                                  float anchorX, float anchorY,
                                                  const char* frame);
  // A gauge bar of image + "_bg", "_bar", "_cover" (and, when cached, "_edge" and "_ebar"),
  // ".png" each; with width and height both non-zero, scaled to them.
  static CGaugeBar* CreateGaugeBar(engine::Node* parent, int uid, float x, float y, float width,
                                   float height, float anchorX, float anchorY, const char* image,
                                   bool animate);
  // A numbered gauge of the same frames and "_ecover"; width and height are not used.
  static CNumberdGauge* CreateGauge(engine::Node* parent, int uid, float x, float y, float width,
                                    float height, float anchorX, float anchorY,
                                    const char* image);
};
