#pragma once

#include <optional>
#include <string_view>

#include "engine/PlistValue.h"

namespace engine {

// Reads the plain form of a dictionary file straight from its text, without an XML document:
// an optional XML declaration and doctype without an internal subset, then <plist> holding one
// <dict> (or a bare <dict>), elements without attributes (but <plist>'s), texts without
// references, carriage returns or other markup, white space between elements. A text of white
// space only reads as empty, as the XML reader's parser drops it. Anything else, well-formed
// or not, gives nothing: the XML reader then decides, so that both read every file alike.
std::optional<PlistValue> readPlainPlist(std::string_view text);

// The plain form's values in document order, for a reader that builds no tree. Texts are
// views into the scanned text.
class PlainPlistVisitor {
 public:
  virtual ~PlainPlistVisitor() = default;
  virtual void beginDictionary() = 0;
  virtual void key(std::string_view name) = 0;  // before each of a dictionary's values
  virtual void beginArray() = 0;
  virtual void endContainer() = 0;  // of the innermost dictionary or array
  virtual void string(std::string_view text) = 0;
  virtual void number(double value) = 0;
  virtual void boolean(bool value) = 0;
};

// Whether the text is of the plain form. The visitor has then seen the whole document; a text
// that is not may have been seen in part.
bool scanPlainPlist(std::string_view text, PlainPlistVisitor& visitor);

// The number of an <integer> or <real> text: surrounding white space allowed, finite only.
std::optional<double> plistNumber(std::string_view text);

}  // namespace engine
