#include "engine/SpriteSheet.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineLog.h"
#include "engine/GeometryText.h"
#include "engine/PlistValue.h"

namespace engine {
namespace {

std::optional<double> number(const PlistValue& d, const char* key) {
  const PlistValue* v = d.find(key);
  return v ? v->asNumber() : std::nullopt;
}

std::optional<std::string> text(const PlistValue& d, const char* key) {
  const PlistValue* v = d.find(key);
  return v ? v->asString() : std::nullopt;
}

template <class T>
std::optional<T> parsed(const PlistValue& d, const char* key,
                        std::optional<T> (*parse)(std::string_view)) {
  const auto t = text(d, key);
  return t ? parse(*t) : std::nullopt;
}

bool flag(const PlistValue& d, const char* key) {
  const PlistValue* v = d.find(key);
  return v && v->asBoolean().value_or(false);
}

std::optional<SheetFrame> readFormat0(const PlistValue& d) {
  const auto x = number(d, "x"), y = number(d, "y"), w = number(d, "width"),
             h = number(d, "height"), ox = number(d, "offsetX"), oy = number(d, "offsetY"),
             ow = number(d, "originalWidth"), oh = number(d, "originalHeight");
  if (!x || !y || !w || !h || !ox || !oy || !ow || !oh) return std::nullopt;
  SheetFrame f;
  f.rect = Rect(float(*x), float(*y), float(*w), float(*h));
  f.offset = Vec2(float(*ox), float(*oy));
  f.originalSize = Size(std::fabs(float(*ow)), std::fabs(float(*oh)));
  return f;
}

std::optional<SheetFrame> readFormat12(const PlistValue& d, int format) {
  const auto rect = parsed(d, "frame", rectFromString);
  const auto offset = parsed(d, "offset", pointFromString);
  const auto source = parsed(d, "sourceSize", sizeFromString);
  if (!rect || !offset || !source) return std::nullopt;
  SheetFrame f;
  f.rect = *rect;
  f.rotated = format == 2 && flag(d, "rotated");
  f.offset = *offset;
  f.originalSize = *source;
  return f;
}

std::optional<SheetFrame> readFormat3(const PlistValue& d) {
  const auto size = parsed(d, "spriteSize", sizeFromString);
  const auto offset = parsed(d, "spriteOffset", pointFromString);
  const auto source = parsed(d, "spriteSourceSize", sizeFromString);
  const auto texture = parsed(d, "textureRect", rectFromString);
  if (!size || !offset || !source || !texture) return std::nullopt;
  SheetFrame f;
  f.rect = Rect(texture->origin, *size);
  f.rotated = flag(d, "textureRotated");
  f.offset = *offset;
  f.originalSize = *source;
  if (const PlistValue* aliases = d.find("aliases")) {
    for (const PlistValue& alias : aliases->items()) {
      if (auto name = alias.asString()) f.aliases.push_back(*name);
    }
  }
  return f;
}

bool sane(const SheetFrame& f) {
  return f.rect.size.width >= 0 && f.rect.size.height >= 0 && f.originalSize.width >= 0 &&
         f.originalSize.height >= 0;
}

}  // namespace

std::optional<SpriteSheet> readSpriteSheet(const PlistValue& document) {
  const PlistValue* frames = document.find("frames");
  if (!frames || !frames->isDictionary()) {
    engineLog("sprite sheet: no frames");
    return std::nullopt;
  }
  SpriteSheet sheet;
  int format = 0;
  if (const PlistValue* metadata = document.find("metadata")) {
    format = static_cast<int>(number(*metadata, "format").value_or(0));
    sheet.textureFileName = text(*metadata, "textureFileName").value_or("");
    if (auto size = parsed(*metadata, "size", sizeFromString)) sheet.textureSize = *size;
  }
  if (format < 0 || format > 3) {
    engineLog("sprite sheet: unknown format %d", format);
    return std::nullopt;
  }
  Size extent;
  for (const auto& [name, entry] : frames->entries()) {
    std::optional<SheetFrame> frame;
    if (format == 0) {
      frame = readFormat0(entry);
    } else if (format == 3) {
      frame = readFormat3(entry);
    } else {
      frame = readFormat12(entry, format);
    }
    if (!frame || !sane(*frame)) {
      engineLog("sprite sheet: frame %s is malformed", name.c_str());
      continue;
    }
    frame->name = name;
    const Size stored =
        frame->rotated ? Size(frame->rect.size.height, frame->rect.size.width) : frame->rect.size;
    extent.width = std::max(extent.width, frame->rect.origin.x + stored.width);
    extent.height = std::max(extent.height, frame->rect.origin.y + stored.height);
    sheet.frames.push_back(std::move(*frame));
  }
  if (sheet.textureSize.width <= 0 || sheet.textureSize.height <= 0) sheet.textureSize = extent;
  return sheet;
}

}  // namespace engine
