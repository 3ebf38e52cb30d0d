/*
 * Turns property-list text into a PlistValue tree, trying two readers in turn. readPlistFile loads
 * the bytes and passes them to readPlistText, which asks the plain scanner first and builds an XML
 * document only when that declines. On the XML path readValue, readDictionary and readArray call
 * each other down the element tree, and a failure at any level discards the whole result, so a
 * caller never gets a partial tree. No state is shared; the nesting depth travels as a parameter.
 */
#include "engine/PlistReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/PlistReaderPlain.h"
#include "system/FileUtils.h"

namespace engine {
namespace {

// GetText gives null for an element without text, such as an empty string element. It becomes ""
// here because the callers pass the result on as a C string.
const char* textOf(const tinyxml2::XMLElement& element) {
  const char* text = element.GetText();
  return text ? text : "";
}

std::optional<PlistValue> readValue(const tinyxml2::XMLElement& element, int depth);

std::optional<PlistValue> readDictionary(const tinyxml2::XMLElement& element, int depth) {
  PlistValue dictionary = PlistValue::dictionary();
  // Keys and values are siblings, so each pass consumes two elements: the value is the key's next
  // sibling, and key is then moved onto it so that the loop's own step reaches the next key. The
  // children key, integer, key, true take two passes.
  for (const tinyxml2::XMLElement* key = element.FirstChildElement(); key;
       key = key->NextSiblingElement()) {
    if (std::strcmp(key->Name(), "key") != 0) return std::nullopt;
    const tinyxml2::XMLElement* value = key->NextSiblingElement();
    if (!value) return std::nullopt;
    auto read = readValue(*value, depth + 1);
    if (!read) return std::nullopt;
    // A repeated key replaces the earlier entry, so the last value in the document wins, as in
    // TreeBuilder::add.
    dictionary.entries().insert_or_assign(textOf(*key), std::move(*read));
    key = value;
  }
  return dictionary;
}

std::optional<PlistValue> readArray(const tinyxml2::XMLElement& element, int depth) {
  PlistValue array = PlistValue::array();
  for (const tinyxml2::XMLElement* item = element.FirstChildElement(); item;
       item = item->NextSiblingElement()) {
    auto read = readValue(*item, depth + 1);
    if (!read) return std::nullopt;
    array.items().push_back(std::move(*read));
  }
  return array;
}

std::optional<PlistValue> readValue(const tinyxml2::XMLElement& element, int depth) {
  // The top dictionary has depth 0, so a value at depth 32 is still read and one at 33 is refused.
  // This bounds the recursion.
  if (depth > kMaxPlistDepth) return std::nullopt;
  const char* name = element.Name();
  if (std::strcmp(name, "dict") == 0) return readDictionary(element, depth);
  if (std::strcmp(name, "array") == 0) return readArray(element, depth);
  if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
      std::strcmp(name, "data") == 0) {
    return PlistValue::string(textOf(element));
  }
  if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0) {
    auto number = plistNumber(textOf(element));
    if (!number) return std::nullopt;
    return PlistValue::number(*number);
  }
  if (std::strcmp(name, "true") == 0) return PlistValue::boolean(true);
  if (std::strcmp(name, "false") == 0) return PlistValue::boolean(false);
  return std::nullopt;
}

}  // namespace

std::optional<PlistValue> readPlistText(const char* text, size_t length) {
  // A refusal here may only mean that the text is not in the plain form, so it is not logged;
  // readPlistXml gives the verdict and the log line.
  if (auto plain = readPlainPlist(std::string_view(text, length))) return plain;
  return readPlistXml(text, length);
}

std::optional<PlistValue> readPlistXml(const char* text, size_t length) {
  tinyxml2::XMLDocument document;
  if (document.Parse(text, length) != tinyxml2::XML_SUCCESS) {
    engineLog("plist: not well-formed XML (%s)", document.ErrorStr());
    return std::nullopt;
  }
  const tinyxml2::XMLElement* root = document.RootElement();
  // The top value sits inside <plist>; a bare <dict> document is read as well.
  if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
  if (!root || std::strcmp(root->Name(), "dict") != 0) {
    engineLog("plist: the top value is not a dictionary");
    return std::nullopt;
  }
  auto value = readValue(*root, 0);
  if (!value) engineLog("plist: malformed value");
  return value;
}

std::vector<uint8_t> readPlistBytes(const std::string& fullPath) {
  std::vector<uint8_t> bytes = FileUtils::instance().getFileData(fullPath);
  if (bytes.empty()) engineLog("plist: cannot read %s", fullPath.c_str());
  return bytes;
}

std::optional<PlistValue> readPlistFile(const std::string& fullPath) {
  const std::vector<uint8_t> bytes = readPlistBytes(fullPath);
  // An empty file stops here just like an unreadable one, already logged by readPlistBytes.
  if (bytes.empty()) return std::nullopt;
  return readPlistText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace engine
