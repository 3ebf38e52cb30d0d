/*
 * Shows a rectangle of a texture, set either directly or from a sprite frame. The create functions
 * pass the result of an init to finishCreate, and the inits lead to setTexture and setTextureRect,
 * which hold the texture and set the content size. A sprite frame adds its offset, untrimmed size
 * and name through setDisplayFrame, and displayFrame builds a new frame from that state.
 */
#include "engine/Sprite.h"

#include "engine/NodeDump.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
  auto* sprite = new Sprite;
  return finishCreate(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& file) {
  auto* sprite = new Sprite;
  return finishCreate(sprite, sprite->initWithFile(file));
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
  auto* sprite = new Sprite;
  Texture2D* texture = TextureCache::instance().addImage(file);
  return finishCreate(sprite, texture && sprite->initWithTexture(texture, rect, false));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  auto* sprite = new Sprite;
  // The check comes first, so a null texture is never asked for its size.
  return finishCreate(
      sprite,
      texture && sprite->initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
  auto* sprite = new Sprite;
  return finishCreate(sprite, texture && sprite->initWithTexture(texture, rect, false));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto* sprite = new Sprite;
  return finishCreate(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  auto* sprite = new Sprite;
  return finishCreate(sprite, sprite->initWithSpriteFrameName(name));
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

// A sprite may exist without a texture; it then has an empty rectangle and zero size.
bool Sprite::init() { return initWithTexture(nullptr, Rect(), false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!Node::init()) return false;
  setTexture(texture);
  setTextureRect(rect, rotated, rect.size);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame || !initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) {
    return false;
  }
  // initWithTexture has set the content size to the trimmed rectangle; this replaces it with the
  // frame's original size and adds the offset and name.
  setDisplayFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  return initWithSpriteFrame(SpriteFrameCache::instance().getSpriteFrameByName(name));
}

bool Sprite::initWithFile(const std::string& file) {
  Texture2D* texture = TextureCache::instance().addImage(file);
  return texture && initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
  if (!frame) return;
  // Keeps the frame alive while its fields are read, even if changing the texture releases other
  // references to it.
  RefPtr<SpriteFrame> keep(frame);
  setTexture(frame->getTexture());
  offset_ = frame->getOffset();
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
  frameName_ = frame->getName();
}

// Compares only texture and rectangle, so frames that differ just in name, offset or rotation
// count as the same.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
  return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

// The present content size serves as the frame's original size, so a size set on the node since
// then carries over.
SpriteFrame* Sprite::displayFrame() const {
  SpriteFrame* frame =
      SpriteFrame::create(texture_.get(), rect_, rectRotated_, offset_, getContentSize());
  frame->setName(frameName_);
  return frame;
}

void Sprite::setTexture(Texture2D* texture) { texture_ = texture; }

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The content size comes from the untrimmed size, not the rectangle: a 40 × 30 rectangle cut from
// a 64 × 64 image gives a 64 × 64 node.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  rect_ = rect;
  rectRotated_ = rotated;
  setContentSize(untrimmedSize);
}

void Sprite::appendDumpDetails(std::string& line) const {
  if (!frameName_.empty()) line += " frame=" + quotedForDump(frameName_);
}

}  // namespace engine
