#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// A node showing a rectangle of a texture, centred on its anchor by default. Its content size
// is the untrimmed size of the frame it shows (or the rectangle's size).
class Sprite : public Node {
 public:
  static Sprite* create();
  // Null when the image cannot be read.
  static Sprite* create(const std::string& file);
  static Sprite* create(const std::string& file, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  // Null when the sprite-frame cache has no frame of that name.
  static Sprite* createWithSpriteFrameName(const std::string& name);

  Sprite();
  bool init() override;
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
  virtual bool initWithSpriteFrame(SpriteFrame* frame);
  bool initWithSpriteFrameName(const std::string& name);
  bool initWithFile(const std::string& file);

  virtual void setDisplayFrame(SpriteFrame* frame);
  bool isFrameDisplayed(const SpriteFrame* frame) const;
  // An autoreleased frame of what the sprite shows now.
  SpriteFrame* displayFrame() const;
  // The cached name of the frame shown, empty when it was not set from a named frame.
  const std::string& getDisplayFrameName() const { return frameName_; }

  virtual void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_.get(); }
  // Shows `rect` of the texture; the content size becomes the rectangle's size.
  void setTextureRect(const Rect& rect);
  void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }
  const Vec2& getOffsetPosition() const { return offset_; }

  void appendDumpDetails(std::string& line) const override;

 private:
  RefPtr<Texture2D> texture_;
  Rect rect_;
  bool rectRotated_ = false;
  Vec2 offset_;
  std::string frameName_;
};

}  // namespace engine
