/*
 * Builds UI nodes from plain layout numbers, one function per kind of widget. Each creates its
 * node, gives up with null if that or a required image fails, applies size and colour, and, except
 * for the modal layer, goes through place for position, anchor and tag. The parent is only read
 * for its content size: no function attaches the new node to it, so the caller must do that.
 * Images come from the shared sheet manager, and widgets with several images derive the frame
 * names from one base name.
 */
#include "ui/UIGenerator.h"

#include <cstdio>
#include <string>

#include "data/Singleton.h"
#include "engine/EditBox.h"
#include "engine/EngineLog.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "system/FileUtils.h"
#include "ui/AnimationSprite.h"
#include "ui/GaugeBar.h"
#include "ui/ModalLayer.h"
#include "ui/NumberConversion.h"
#include "ui/NumberdGauge.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/TouchScrollView.h"

namespace {

// Turns percentages into fractions, for positions and anchors alike.
constexpr float kScale = CUIGenerator::UI_SCALE_FACTOR;
constexpr const char* kFontName = "Droid sans";

// Lets callers pass null for text or image names; building a std::string from null would be
// undefined behaviour.
const char* orEmpty(const char* text) { return text ? text : ""; }

// Drops alpha, which the engine takes separately as opacity; see paint.
engine::Color3B rgb(const _tagRGBA& color) { return {color.r, color.g, color.b}; }

// The convention every function shares: position in percent of the parent's size, anchor in
// percent of the node's own, the uid as tag.
template <class T>
T* place(T* node, engine::Node* parent, int uid, float x, float y, float anchorX,
         float anchorY) {
  // Passing null through lets a caller hand over a create result unchecked, as
  // CreateTouchScrollView does.
  if (!node) return nullptr;
  // The parent's size is read once, here, so a later resize of the parent does not move the node.
  // At 50 percent in a parent 480 wide, x becomes 240.
  const engine::Size area = parent ? parent->getContentSize() : engine::Size();
  node->setPosition(x * area.width * kScale, y * area.height * kScale);
  node->setAnchorPoint(engine::Vec2(anchorX * kScale, anchorY * kScale));
  node->setTag(uid);
  return node;
}

// Both dimensions must be given: 100 by 0 counts as no size, and the widget then keeps its natural
// one.
bool hasSize(float width, float height) { return width != 0 && height != 0; }

// Scales a node's own size to width × height.
void scaleTo(engine::Node* node, float width, float height) {
  // A node 50 by 20 asked to be 100 by 10 gets scales 2 and 0.5. An axis whose own size is 0 keeps
  // its scale, which avoids dividing by zero.
  const engine::Size own = node->getContentSize();
  if (own.width != 0) node->setScaleX(width / own.width);
  if (own.height != 0) node->setScaleY(height / own.height);
}

void paint(engine::Node* node, const _tagRGBA& color) {
  node->setColor(rgb(color));
  node->setOpacity(color.a);
}

CResourceFileManager& sheets() { return *singleton<CResourceFileManager>::InstancePtr(); }

engine::Sprite* frameSprite(const std::string& name) { return sheets().GetSprite(name.c_str()); }

// The edge and the effect bar of a gauge, each only when its frame is cached.
template <class Gauge>
void decorate(Gauge* gauge, const std::string& base) {
  // A missing image is not an error here: the gauge simply goes without that part. The template
  // serves both gauge classes, which need only share these two setter names.
  if (engine::Sprite* edge = frameSprite(base + "_edge.png")) gauge->SetEdge(edge);
  if (engine::Sprite* bar = frameSprite(base + "_ebar.png")) gauge->setEffectGauge(bar);
}

}  // namespace

CUIGenerator::~CUIGenerator() = default;

engine::LayerColor* CUIGenerator::CreateLayer(engine::Node* parent, int uid, float x, float y,
                                              float width, float height, float anchorX,
                                              float anchorY, const _tagRGBA& color) {
  engine::LayerColor* layer =
      engine::LayerColor::create(engine::Color4B{color.r, color.g, color.b, color.a}, width,
                                 height);
  if (!layer) return nullptr;
  // Layers ignore their anchor when positioned unless told otherwise; without this the anchor set
  // by place would not shift the layer.
  layer->ignoreAnchorPointForPosition(false);
  return place(layer, parent, uid, x, y, anchorX, anchorY);
}

engine::LabelTTF* CUIGenerator::CreateLabel(engine::Node* parent, int uid, float x, float y,
                                            float width, float height, float anchorX,
                                            float anchorY, const char* text,
                                            engine::TextVAlignment alignV,
                                            engine::TextHAlignment alignH, uint8_t fontSize,
                                            bool shadow, bool /*underline*/,
                                            const _tagRGBA& color) {
  // Width and height form the box in which the text is aligned; they do not scale the glyphs.
  engine::LabelTTF* label = engine::LabelTTF::create(
      orEmpty(text), kFontName, fontSize, engine::Size(width, height), alignH, alignV);
  if (!label) return nullptr;
  paint(label, color);
  // The offset is 2 to the right and 2 down, as y grows upward.
  if (shadow) label->enableShadow(engine::Size(2, -2), 1.0f, 1.0f);
  return place(label, parent, uid, x, y, anchorX, anchorY);
}

engine::LabelBMFont* CUIGenerator::CreateLabel(engine::Node* parent, int uid, float x, float y,
                                               float anchorX, float anchorY, const char* text,
                                               engine::TextHAlignment alignH, uint8_t fontSize,
                                               const _tagRGBA& color, uint8_t font,
                                               float lineWidth) {
  char name[32];
  // Font 7 gives fonts/font_bm_007.fnt. The number is at most 255, so the name takes 21 characters
  // and fits the buffer.
  std::snprintf(name, sizeof name, "fonts/font_bm_%03d.fnt", font);
  // The font is read from the writable directory, so it has to be there before the first label of
  // this kind is made.
  const std::string file = engine::FileUtils::instance().getWritablePath() + name;
  engine::LabelBMFont* label = engine::LabelBMFont::create(orEmpty(text), file, lineWidth, alignH);
  if (!label) return nullptr;
  paint(label, color);
  // The bitmap font is sized by scaling: a fontSize of 10 shows it at its natural size, 25 at 2.5
  // times that.
  label->setScale(fontSize * 0.1f);
  return place(label, parent, uid, x, y, anchorX, anchorY);
}

engine::MenuItemFont* CUIGenerator::CreateButton(engine::Node* parent, int uid, float x, float y,
                                                 float width, float height, float anchorX,
                                                 float anchorY, const char* text,
                                                 const _tagRGBA& color, engine::Ref* target,
                                                 engine::MenuHandler handler) {
  engine::MenuItemFont* item = engine::MenuItemFont::create(orEmpty(text), target, handler);
  if (!item) return nullptr;
  if (hasSize(width, height)) {
    // The height doubles as the font size. The content size is set afterwards, so the requested
    // box stands whatever the font change did to it. Without a full size the item keeps its
    // default font and box.
    item->setFontSizeObj(SaturateToUnsigned(height));
    item->setContentSize(engine::Size(width, height));
  }
  // Only the colour is applied; the alpha in `color` has no effect on this kind of button.
  item->setColor(rgb(color));
  return place(item, parent, uid, x, y, anchorX, anchorY);
}

engine::MenuItemSprite* CUIGenerator::CreateButton(engine::Node* parent, int uid, float x,
                                                   float y, float width, float height,
                                                   float anchorX, float anchorY,
                                                   const char* image, engine::Ref* target,
                                                   engine::MenuHandler handler, const char* text,
                                                   uint8_t fontSize, const _tagRGBA& color) {
  const std::string base = orEmpty(image);
  engine::Sprite* normal = frameSprite(base + "_n.png");
  // Only the normal image is required. The selected and disabled ones are handed on as they come,
  // null included.
  if (!normal) return nullptr;
  engine::MenuItemSprite* item =
      engine::MenuItemSprite::create(normal, frameSprite(base + "_s.png"),
                                     frameSprite(base + "_d.png"), target, handler);
  if (!item) return nullptr;
  if (text && *text) {
    const engine::Size own = item->getContentSize();
    const bool sized = hasSize(width, height);
    // The label is laid out in the size the button will have on screen, or in the image's own size
    // when none was asked for.
    const engine::Size box = sized ? engine::Size(width, height) : own;
    // Anchors and position of 0.5 are in percent units, as every caller of the generator has
    // always placed this label.
    engine::LabelTTF* label = CreateLabel(
        item, 0, 0.5f, 0.5f, box.width, box.height, 0.5f, 0.5f, text,
        engine::TextVAlignment::Center, engine::TextHAlignment::Center, fontSize, true, false,
        color);
    if (label) {
      if (sized) {
        // The whole item is scaled further down and its children with it, so the label gets the
        // inverse scale. An image 50 wide shown at 100 is scaled by 2 and its label by 0.5, which
        // leaves the text undistorted at its proper size.
        label->setScaleX(own.width / width);
        label->setScaleY(own.height / height);
      }
      // The high z-order keeps the text above the button's images. If no label could be made, the
      // button is still returned, just without text.
      item->addChild(label, 1000);
    }
  }
  place(item, parent, uid, x, y, anchorX, anchorY);
  // Must use the same size test as the label above, or the label's inverse scale would have
  // nothing to cancel.
  if (hasSize(width, height)) scaleTo(item, width, height);
  return item;
}

engine::MenuItemToggle* CUIGenerator::CreateToggleButton(
    engine::Node* parent, int uid, float x, float y, float width, float height, float anchorX,
    float anchorY, engine::MenuItem* first, engine::MenuItem* second, engine::Ref* target,
    engine::MenuHandler handler) {
  engine::MenuItemToggle* toggle = engine::MenuItemToggle::create(target, handler, {first, second});
  if (!toggle) return nullptr;
  // Starts on `first`. The size below sets only the toggle's own box; the two items are not scaled
  // to it.
  toggle->setSelectedIndex(0);
  if (hasSize(width, height)) toggle->setContentSize(engine::Size(width, height));
  return place(toggle, parent, uid, x, y, anchorX, anchorY);
}

CCScrollMenu* CUIGenerator::CreateMenu(engine::Node* parent, int uid, float x, float y,
                                       float width, float height, float anchorX, float anchorY) {
  CCScrollMenu* menu = CCScrollMenu::create();
  if (!menu) return nullptr;
  // The size goes in as the menu's view size, and zeros are passed on as they are, not taken as a
  // wish for a natural size.
  menu->setViewSize(engine::Size(width, height));
  menu->setTouchPriority(0);
  return place(menu, parent, uid, x, y, anchorX, anchorY);
}

CModalLayer* CUIGenerator::CreateModalLayer(engine::Node* /*parent*/, int uid,
                                            const _tagRGBA& color) {
  CModalLayer* layer = CModalLayer::create();
  if (!layer) return nullptr;
  // A modal layer gets no position, size or anchor here, only colour, opacity and tag, which is
  // why it does not go through place.
  paint(layer, color);
  layer->setTag(uid);
  return layer;
}

CMovingLayer* CUIGenerator::CreateMovingLayer(engine::Node* parent, int uid, float x, float y,
                                              float width, float height, float anchorX,
                                              float anchorY, const _tagRGBA& color,
                                              eMoveDirection direction, float gap,
                                              float padding) {
  CMovingLayer* layer = CMovingLayer::create();
  if (!layer) return nullptr;
  paint(layer, color);
  layer->setContentSize(engine::Size(width, height));
  layer->ignoreAnchorPointForPosition(false);
  place(layer, parent, uid, x, y, anchorX, anchorY);
  layer->InitMove(direction, gap, padding);
  // Started last, when size, position, direction, gap and padding are all set.
  layer->Start();
  return layer;
}

engine::ScrollView* CUIGenerator::CreateScrollView(engine::Node* parent, int uid, float x,
                                                   float y, float width, float height,
                                                   float anchorX, float anchorY,
                                                   engine::ScrollViewDirection direction) {
  engine::engineLog("CreateScrollView began");
  engine::ScrollView* view = engine::ScrollView::create(engine::Size(width, height));
  // No early return on failure, so that the closing log line is written in either case; the result
  // is then null.
  if (view) {
    view->setDirection(direction);
    view->ignoreAnchorPointForPosition(false);
    view->setBounceable(false);
    place(view, parent, uid, x, y, anchorX, anchorY);
  }
  engine::engineLog("CreateScrollView end");
  return view;
}

CStepScrollView* CUIGenerator::CreateStepScrollView(engine::Node* parent, int uid, float x,
                                                    float y, float width, float height,
                                                    float anchorX, float anchorY,
                                                    eScrollViewDirection direction) {
  CStepScrollView* view = CStepScrollView::create(direction);
  if (!view) return nullptr;
  // The size has to be in place before pages are added, since a vertical view measures their
  // positions from its top edge. A gap other than the default must likewise be set on the returned
  // view before its first page.
  view->setContentSize(engine::Size(width, height));
  return place(view, parent, uid, x, y, anchorX, anchorY);
}

CAnimationSprite* CUIGenerator::CreateAniSprite(engine::Node* parent, int uid, float x, float y,
                                                float width, float height, float anchorX,
                                                float anchorY, const char* image) {
  CAnimationSprite* sprite = CAnimationSprite::createWithFileName(orEmpty(image));
  if (!sprite) return nullptr;
  // Stretches the sprite to the requested size, each axis on its own, so the proportions may
  // change.
  if (hasSize(width, height)) scaleTo(sprite, width, height);
  return place(sprite, parent, uid, x, y, anchorX, anchorY);
}

CTouchScrollView* CUIGenerator::CreateTouchScrollView(engine::Node* parent, int uid, float x,
                                                      float y, float width, float height,
                                                      float anchorX, float anchorY) {
  // Created without a canvas, so the caller has to follow with setCanvas; until then the view
  // reports no touches and its bouncing is left at the engine's setting.
  return place(CTouchScrollView::create(engine::Size(width, height), nullptr), parent, uid, x, y,
               anchorX, anchorY);
}

engine::Sprite* CUIGenerator::CreateSprite(engine::Node* parent, int uid, float x, float y,
                                           float width, float height, float anchorX,
                                           float anchorY, const char* frame) {
  engine::Sprite* sprite = sheets().GetSprite(frame);
  if (!sprite) return nullptr;
  // Scales the whole image, borders included; CreateScale9Sprite is the one for frames whose
  // corners must keep their shape.
  if (hasSize(width, height)) scaleTo(sprite, width, height);
  return place(sprite, parent, uid, x, y, anchorX, anchorY);
}

engine::EditBox* CUIGenerator::CreateEditBox(engine::Node* parent, int uid, float x, float y,
                                             float width, float height, float anchorX,
                                             float anchorY, const char* frame, int maxLength,
                                             int fontSize, const _tagRGBA& color) {
  engine::Sprite* background = sheets().GetSprite(frame);
  if (!background) return nullptr;
  // The sprite only lends its frame; the box gets a nine-slice background built from it, whose
  // corners keep their shape at any box size.
  engine::Scale9Sprite* slices =
      engine::Scale9Sprite::createWithSpriteFrame(background->displayFrame());
  if (!slices) return nullptr;
  engine::EditBox* box = engine::EditBox::create(engine::Size(width, height), slices);
  if (!box) return nullptr;
  box->setFont(kFontName, static_cast<float>(fontSize));
  // Placeholder and typed text share font, size and colour, so a change to one needs the same
  // change to the other if they are to keep matching.
  box->setPlaceholderFont(kFontName, static_cast<float>(fontSize));
  box->setFontColor(rgb(color));
  box->setPlaceholderFontColor(rgb(color));
  box->setMaxLength(maxLength);
  box->setReturnType(engine::KeyboardReturnType::Done);
  box->setTouchPriority(0);
  return place(box, parent, uid, x, y, anchorX, anchorY);
}

engine::Scale9Sprite* CUIGenerator::CreateScale9Sprite(engine::Node* parent, int uid, float x,
                                                       float y, float width, float height,
                                                       float anchorX, float anchorY,
                                                       const char* frame) {
  engine::Sprite* source = sheets().GetSprite(frame);
  if (!source) return nullptr;
  engine::Scale9Sprite* sprite = engine::Scale9Sprite::createWithSpriteFrame(source->displayFrame());
  if (!sprite) return nullptr;
  // Resizes through the content size, not by scale, so only the middle slices stretch. There is no
  // hasSize test here: a width or height of 0 is applied literally.
  sprite->setContentSize(engine::Size(width, height));
  return place(sprite, parent, uid, x, y, anchorX, anchorY);
}

CGaugeBar* CUIGenerator::CreateGaugeBar(engine::Node* parent, int uid, float x, float y,
                                        float width, float height, float anchorX, float anchorY,
                                        const char* image, bool animate) {
  const std::string base = orEmpty(image);
  // For a base name "hp" the parts are hp_bg.png, hp_bar.png and hp_cover.png, with hp_edge.png
  // and hp_ebar.png added by decorate if present.
  CGaugeBar* gauge = CGaugeBar::create((base + "_bg.png").c_str(), (base + "_bar.png").c_str(),
                                       (base + "_cover.png").c_str(), animate, nullptr, 0);
  if (!gauge) return nullptr;
  place(gauge, parent, uid, x, y, anchorX, anchorY);
  decorate(gauge, base);
  // Scaling the gauge node carries its background, bar and decorations along, so the parts stay
  // aligned with each other.
  if (hasSize(width, height)) scaleTo(gauge, width, height);
  return gauge;
}

CNumberdGauge* CUIGenerator::CreateGauge(engine::Node* parent, int uid, float x, float y,
                                         float /*width*/, float /*height*/, float anchorX,
                                         float anchorY, const char* image) {
  const std::string base = orEmpty(image);
  // Width and height are ignored, so this gauge keeps the size its images give it; a caller who
  // needs another size must scale the result.
  CNumberdGauge* gauge =
      CNumberdGauge::create((base + "_bg.png").c_str(), (base + "_bar.png").c_str(),
                            (base + "_cover.png").c_str(), nullptr, 0);
  if (!gauge) return nullptr;
  place(gauge, parent, uid, x, y, anchorX, anchorY);
  decorate(gauge, base);
  // An optional part that only this gauge has, so it stays out of the shared decorate.
  if (engine::Sprite* cover = frameSprite(base + "_ecover.png")) gauge->setEffectCover(cover);
  return gauge;
}
