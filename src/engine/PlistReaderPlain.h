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

// The number of an <integer> or <real> text: surrounding white space allowed, finite only.
std::optional<double> plistNumber(std::string_view text);

}  // namespace engine
