/*
 * Turns the text or value tree of a sprite-sheet dictionary into frames plus the texture's name
 * and size. Text is first scanned as plain form, with SheetCollector keeping the entries of
 * interest; if the scan fails, the text is parsed into a tree instead. TreeFields and FlatFields
 * offer both sources through the same calls, so one set of format readers serves both. Either way
 * SheetAssembly is driven in a fixed order: begin sets the format, add reads a frame by it, and
 * finish hands the sheet over.
 */
#include "engine/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/EngineLog.h"
#include "engine/GeometryText.h"
#include "engine/PlistReader.h"
#include "engine/PlistReaderPlain.h"
#include "engine/PlistValue.h"

namespace engine {
namespace {

// The entries a sheet reader looks at: a frame's (up to kAliases), then the metadata's.
enum Field {
  // The order matters: the values index kFieldNames, and SheetCollector searches kX to kAliases
  // for a frame and kFormat to kSize for the metadata. A new field must lie inside the right
  // range.
  kX, kY, kWidth, kHeight, kOffsetX, kOffsetY, kOriginalWidth, kOriginalHeight,  // format 0
  kFrame, kOffset, kSourceSize, kRotated,                                        // 1 and 2
  kSpriteSize, kSpriteOffset, kSpriteSourceSize, kTextureRect, kTextureRotated, kAliases,  // 3
  kFormat, kTextureFileName, kSize,  // metadata
  kFieldCount
};
// Must follow the order of Field entry by entry; a name left out would shift those after it and
// leave an empty one at the end.
constexpr std::string_view kFieldNames[kFieldCount] = {
    "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight",
    "frame", "offset", "sourceSize", "rotated",
    "spriteSize", "spriteOffset", "spriteSourceSize", "textureRect", "textureRotated", "aliases",
    "format", "textureFileName", "size"};

template <class T>
using Parse = std::optional<T> (*)(std::string_view);

// A dictionary of the value tree, read through its entries.
class TreeFields {
 public:
  // Keeps a reference, so the dictionary must outlive this reader.
  explicit TreeFields(const PlistValue& d) : d_(d) {}
  std::optional<double> number(Field f) const {
    const PlistValue* v = find(f);
    return v ? v->asNumber() : std::nullopt;
  }
  std::optional<std::string> string(Field f) const {
    const PlistValue* v = find(f);
    return v ? v->asString() : std::nullopt;
  }
  // Gives nothing both when the entry is missing and when its text does not parse; the format
  // readers treat the two alike.
  template <class T>
  std::optional<T> parsed(Field f, Parse<T> parse) const {
    const auto text = string(f);
    return text ? parse(*text) : std::nullopt;
  }
  bool flag(Field f) const {
    const PlistValue* v = find(f);
    return v && v->asBoolean().value_or(false);
  }
  void aliases(std::vector<std::string>& out) const {
    const PlistValue* v = find(kAliases);
    if (!v) return;
    // Items that yield no string are passed over without dropping the frame.
    for (const PlistValue& alias : v->items()) {
      if (auto name = alias.asString()) out.push_back(std::move(*name));
    }
  }

 private:
  const PlistValue* find(Field f) const { return d_.find(std::string(kFieldNames[f])); }
  const PlistValue& d_;
};

// The last value each looked-at entry of a dictionary had, as the scanner gave it.
struct Slot {
  PlistValue::Kind kind = PlistValue::Kind::Dictionary;
  // Tells an entry that was given from one never seen; the readers test it before the kind.
  bool present = false;
  bool boolean = false;
  double number = 0;
  // A view, not a copy: the characters it points to must stay valid until SheetCollector::sheet
  // has run.
  std::string_view text;
};
struct FlatDictionary {
  Slot slots[kFieldCount];
  std::vector<std::string_view> aliases;  // the string items of the last "aliases" array
};

class FlatFields {
 public:
  explicit FlatFields(const FlatDictionary& d) : d_(d) {}
  std::optional<double> number(Field f) const {
    const Slot& s = d_.slots[f];
    // A value of another kind counts as missing, so the text "12" is not taken for a number.
    return s.present && s.kind == PlistValue::Kind::Number ? std::optional(s.number) : std::nullopt;
  }
  std::optional<std::string> string(Field f) const {
    const auto text = view(f);
    return text ? std::optional(std::string(*text)) : std::nullopt;
  }
  template <class T>
  std::optional<T> parsed(Field f, Parse<T> parse) const {
    const auto text = view(f);
    return text ? parse(*text) : std::nullopt;
  }
  bool flag(Field f) const {
    const Slot& s = d_.slots[f];
    return s.present && s.kind == PlistValue::Kind::Boolean && s.boolean;
  }
  void aliases(std::vector<std::string>& out) const {
    out.assign(d_.aliases.begin(), d_.aliases.end());
  }

 private:
  std::optional<std::string_view> view(Field f) const {
    const Slot& s = d_.slots[f];
    return s.present && s.kind == PlistValue::Kind::String ? std::optional(s.text) : std::nullopt;
  }
  const FlatDictionary& d_;
};

// All eight numbers are required. This layout has no rotation, so `rotated` stays false.
template <class Fields>
std::optional<SheetFrame> readFormat0(const Fields& d) {
  const auto x = d.number(kX), y = d.number(kY), w = d.number(kWidth), h = d.number(kHeight),
             ox = d.number(kOffsetX), oy = d.number(kOffsetY), ow = d.number(kOriginalWidth),
             oh = d.number(kOriginalHeight);
  if (!x || !y || !w || !h || !ox || !oy || !ow || !oh) return std::nullopt;
  SheetFrame f;
  f.rect = Rect(float(*x), float(*y), float(*w), float(*h));
  f.offset = Vec2(float(*ox), float(*oy));
  // A negative original size is made positive, -64 becoming 64, so it passes sane(). A negative
  // width or height of the rectangle is not mended and costs the frame.
  f.originalSize = Size(std::fabs(float(*ow)), std::fabs(float(*oh)));
  return f;
}

template <class Fields>
std::optional<SheetFrame> readFormat12(const Fields& d, int format) {
  const auto rect = d.parsed(kFrame, rectFromString);
  const auto offset = d.parsed(kOffset, pointFromString);
  const auto source = d.parsed(kSourceSize, sizeFromString);
  if (!rect || !offset || !source) return std::nullopt;
  SheetFrame f;
  f.rect = *rect;
  // Format 1 ignores a "rotated" entry even when it is true.
  f.rotated = format == 2 && d.flag(kRotated);
  f.offset = *offset;
  f.originalSize = *source;
  return f;
}

template <class Fields>
std::optional<SheetFrame> readFormat3(const Fields& d) {
  const auto size = d.parsed(kSpriteSize, sizeFromString);
  const auto offset = d.parsed(kSpriteOffset, pointFromString);
  const auto source = d.parsed(kSpriteSourceSize, sizeFromString);
  const auto texture = d.parsed(kTextureRect, rectFromString);
  if (!size || !offset || !source || !texture) return std::nullopt;
  SheetFrame f;
  // Only the position comes from "textureRect"; its size must parse but is not used, "spriteSize"
  // giving the size instead.
  f.rect = Rect(texture->origin, *size);
  f.rotated = d.flag(kTextureRotated);
  f.offset = *offset;
  f.originalSize = *source;
  // The only layout that reads aliases; in the others the list stays empty.
  d.aliases(f.aliases);
  return f;
}

// Zero sizes pass. NaN fails each comparison and is rejected like a negative size. Origins and
// offsets are not checked, as they may be negative.
bool sane(const SheetFrame& f) {
  return f.rect.size.width >= 0 && f.rect.size.height >= 0 && f.originalSize.width >= 0 &&
         f.originalSize.height >= 0;
}

// Reads a sheet's metadata and frames; the frames come in the order of their names, each name
// once, as a dictionary holds them.
class SheetAssembly {
 public:
  // The metadata, absent or not a dictionary when null (or without entries); false, logged,
  // for an unknown format.
  template <class Fields>
  bool begin(const Fields* metadata) {
    double format = 0;
    if (metadata) {
      format = metadata->number(kFormat).value_or(0);
      sheet_.textureFileName = metadata->string(kTextureFileName).value_or("");
      // A size that is missing or does not parse leaves the default, and finish then falls back on
      // the frames' extent.
      if (auto size = metadata->parsed(kSize, sizeFromString)) sheet_.textureSize = *size;
    }
    // Formats are whole numbers; a fraction is cut, as before, and only a number that fits
    // is cut at all.
    if (!(format > -1 && format < 4)) {
      // The test is written as a negation so that NaN, which fails both comparisons, ends here
      // too.
      engineLog("sprite sheet: unknown format %g", format);
      return false;
    }
    // 3.9 becomes 3 and -0.5 becomes 0, so format_ is 0 to 3 and add can leave its last branch to
    // formats 1 and 2.
    format_ = static_cast<int>(format);
    return true;
  }

  // Needs begin to have succeeded. A malformed frame is logged and left out, and the others still
  // load; it does not widen the extent either.
  template <class Fields>
  void add(std::string_view name, const Fields& entry) {
    std::optional<SheetFrame> frame;
    if (format_ == 0) {
      frame = readFormat0(entry);
    } else if (format_ == 3) {
      frame = readFormat3(entry);
    } else {
      frame = readFormat12(entry, format_);
    }
    if (!frame || !sane(*frame)) {
      // The name is a view without a terminating zero, so its length is passed along.
      engineLog("sprite sheet: frame %.*s is malformed", static_cast<int>(name.size()), name.data());
      return;
    }
    // Copies the characters, so the finished sheet does not depend on the text it was read from.
    frame->name = name;
    // The rectangle keeps the upright size, but a turned frame lies sideways in the texture: 30 by
    // 50 at (100, 0) covers 50 across and 30 down, reaching to (150, 30).
    const Size stored =
        frame->rotated ? Size(frame->rect.size.height, frame->rect.size.width) : frame->rect.size;
    extent_.width = std::max(extent_.width, frame->rect.origin.x + stored.width);
    extent_.height = std::max(extent_.height, frame->rect.origin.y + stored.height);
    sheet_.frames.push_back(std::move(*frame));
  }

  SpriteSheet finish() {
    // One side that is not positive replaces both: 512 by 0 gives way to the whole extent. The
    // sheet is then moved out, so finish is for one call.
    if (sheet_.textureSize.width <= 0 || sheet_.textureSize.height <= 0) sheet_.textureSize = extent_;
    return std::move(sheet_);
  }

 private:
  SpriteSheet sheet_;
  int format_ = 0;
  Size extent_;
};

// Shared by the tree and the scanner route so that both log the same line.
std::optional<SpriteSheet> noFrames() {
  engineLog("sprite sheet: no frames");
  return std::nullopt;
}

// Gathers from the scanner's events what a sheet reader looks at, keeping no other value.
class SheetCollector : public PlainPlistVisitor {
 public:
  struct Frame {
    std::string_view name;
    FlatDictionary fields;
  };

  void beginDictionary() override { open(true, PlistValue::Kind::Dictionary); }
  void beginArray() override { open(false, PlistValue::Kind::Array); }
  // Pops what the matching begin pushed, making the parent container the last one again.
  void endContainer() override { open_.pop_back(); }
  // Remembered in the container's own entry, so a nested dictionary's keys do not overwrite it.
  void key(std::string_view name) override { open_.back().key = name; }
  void string(std::string_view text) override {
    if (Slot* s = place(PlistValue::Kind::String)) s->text = text;
    // place() gives no slot for an array's items, so the aliases are gathered here.
    if (!open_.empty() && open_.back().role == Role::Aliases) aliases_->push_back(text);
  }
  void number(double value) override {
    if (Slot* s = place(PlistValue::Kind::Number)) s->number = value;
  }
  void boolean(bool value) override {
    if (Slot* s = place(PlistValue::Kind::Boolean)) s->boolean = value;
  }

  std::optional<SpriteSheet> sheet() {
    // Also the case when a later "frames" entry that is not a dictionary replaced an earlier one.
    if (!framesDictionary_) return noFrames();
    SheetAssembly assembly;
    const FlatFields metadata(metadata_);
    if (!assembly.begin(&metadata)) return std::nullopt;
    // In the order of their names; a name given twice keeps its last value.
    std::vector<size_t> order(frames_.size());
    // Indexes are sorted instead of the frames, each of which carries a slot for every field.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return frames_[a].name < frames_[b].name; });
    for (size_t i = 0; i < order.size(); ++i) {
      const Frame& frame = frames_[order[i]];
      // The stable sort keeps equal names in the order they were given, so the last of a run is
      // the last given. For b, a, b the order is 1, 0, 2: index 0 is passed over because 2 follows
      // it with the same name.
      if (i + 1 < order.size() && frames_[order[i + 1]].name == frame.name) continue;
      assembly.add(frame.name, FlatFields(frame.fields));
    }
    return assembly.finish();
  }

 private:
  // What an open container means to the sheet. Nothing inside an Other container is kept, however
  // deep.
  enum class Role { Top, Frames, Frame, Metadata, Aliases, Other };
  struct Open {
    Role role;
    std::string_view key;  // of the dictionary's next value
  };

  // A value begins: where it lands in what is kept, and the slot of an entry looked at.
  Slot* place(PlistValue::Kind kind, Role* role = nullptr) {
    Role child = Role::Other;
    Slot* slot = nullptr;
    if (open_.empty()) {
      child = Role::Top;
    } else if (const Open& parent = open_.back(); parent.role == Role::Top) {
      if (parent.key == "frames") {
        // A repeated "frames" replaces the earlier one whole instead of merging with it.
        frames_.clear();
        framesDictionary_ = kind == PlistValue::Kind::Dictionary;
        child = Role::Frames;
      } else if (parent.key == "metadata") {
        metadata_ = FlatDictionary();
        child = Role::Metadata;
      }
    } else if (parent.role == Role::Frames) {
      // Any value under "frames" makes a frame, even a plain number. Its slots then stay empty, so
      // add logs it as malformed instead of losing it silently.
      frames_.push_back({parent.key, {}});
      child = Role::Frame;
    } else if (parent.role == Role::Frame || parent.role == Role::Metadata) {
      FlatDictionary& d = parent.role == Role::Frame ? frames_.back().fields : metadata_;
      // Limits the search to the container's own fields, so a "format" inside a frame is not
      // looked at.
      const int first = parent.role == Role::Frame ? kX : kFormat;
      const int last = parent.role == Role::Frame ? kAliases : kSize;
      for (int f = first; f <= last; ++f) {
        if (parent.key != kFieldNames[f]) continue;
        // A repeated key overwrites its slot whole, kind included, so nothing of the earlier value
        // shows through.
        slot = &d.slots[f];
        *slot = Slot{kind, true, false, 0, {}};
        if (f == kAliases) {
          d.aliases.clear();
          // Points into the frame at the end of frames_. It holds while the array is open, since
          // no frame is added before it closes, and the next "aliases" entry sets it again.
          aliases_ = &d.aliases;
          child = Role::Aliases;
        }
        break;
      }
    }
    if (role) *role = child;
    return slot;
  }

  void open(bool dictionary, PlistValue::Kind kind) {
    Role role = Role::Other;
    // Called even though the slot is not used: it records the container's kind, so a dictionary
    // given where text is expected reads as missing.
    place(kind, &role);
    // Only a dictionary's entries or an array's items are kept: frames and metadata are
    // dictionaries, aliases an array.
    const bool kept = role == Role::Top || (dictionary && role != Role::Aliases) ||
                      (!dictionary && role == Role::Aliases);
    // Pushed only after place(), which takes the last open container for the parent.
    open_.push_back({kept ? role : Role::Other, {}});
  }

  std::vector<Open> open_;
  bool framesDictionary_ = false;
  std::vector<Frame> frames_;
  FlatDictionary metadata_;
  std::vector<std::string_view>* aliases_ = nullptr;
};

}  // namespace

std::optional<SpriteSheet> readSpriteSheet(const PlistValue& document) {
  const PlistValue* frames = document.find("frames");
  if (!frames || !frames->isDictionary()) return noFrames();
  SheetAssembly assembly;
  const PlistValue* metadata = document.find("metadata");
  // Optional because the metadata may be absent; begin then gets null and assumes format 0.
  const std::optional<TreeFields> fields =
      metadata ? std::optional<TreeFields>(*metadata) : std::nullopt;
  if (!assembly.begin(fields ? &*fields : nullptr)) return std::nullopt;
  for (const auto& [name, entry] : frames->entries()) assembly.add(name, TreeFields(entry));
  return assembly.finish();
}

std::optional<SpriteSheet> readSpriteSheetText(const char* text, size_t length) {
  SheetCollector collector;
  // When the scan fails, what was gathered is dropped and the text is read from its start. The
  // collector logs only in sheet(), so a failed scan adds no line of its own.
  if (scanPlainPlist(std::string_view(text, length), collector)) return collector.sheet();
  const auto document = readPlistXml(text, length);
  return document ? readSpriteSheet(*document) : std::nullopt;
}

std::optional<SpriteSheet> readSpriteSheetFile(const std::string& fullPath) {
  const std::vector<uint8_t> bytes = readPlistBytes(fullPath);
  // An empty file ends here as well as one that cannot be read.
  if (bytes.empty()) return std::nullopt;
  return readSpriteSheetText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace engine
