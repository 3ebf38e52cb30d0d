#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/PlistValue.h"

namespace engine {

// Reads the engine's dictionary files (XML property lists: sprite sheets, particle files).
// The document's top value must be a dictionary. Nothing is returned, and the reason logged,
// for a missing file, malformed XML, an unknown element, a number that does not parse,
// a dictionary key without its value or nesting deeper than kMaxPlistDepth.
inline constexpr int kMaxPlistDepth = 32;

std::optional<PlistValue> readPlistFile(const std::string& fullPath);
// The bytes of a dictionary file; empty, and logged, when it cannot be read.
std::vector<uint8_t> readPlistBytes(const std::string& fullPath);
// The plain form is read straight from the text (PlistReaderPlain.h), any other form through
// an XML document: the same value either way.
std::optional<PlistValue> readPlistText(const char* text, size_t length);
// Through an XML document only.
std::optional<PlistValue> readPlistXml(const char* text, size_t length);

}  // namespace engine
