/*
 * Builds and reads tagged values: each factory sets the kind and the one field that belongs to it.
 * The other fields keep their defaults, which lets the memberwise equality compare values by kind
 * and content.
 */
#include "engine/PlistValue.h"

namespace engine {

// A default-constructed value already is an empty dictionary.
PlistValue PlistValue::dictionary() { return PlistValue(); }

PlistValue PlistValue::array() {
  PlistValue v;
  v.kind_ = Kind::Array;
  return v;
}

PlistValue PlistValue::string(std::string text) {
  PlistValue v;
  v.kind_ = Kind::String;
  v.text_ = std::move(text);
  return v;
}

PlistValue PlistValue::number(double value) {
  PlistValue v;
  v.kind_ = Kind::Number;
  v.number_ = value;
  return v;
}

PlistValue PlistValue::boolean(bool value) {
  PlistValue v;
  v.kind_ = Kind::Boolean;
  v.boolean_ = value;
  return v;
}

// The pointer leads into this value's own map, so it is good only while this value and that entry
// exist.
const PlistValue* PlistValue::find(const std::string& key) const {
  if (kind_ != Kind::Dictionary) return nullptr;
  auto it = dictionary_.find(key);
  return it == dictionary_.end() ? nullptr : &it->second;
}

std::optional<std::string> PlistValue::asString() const {
  if (kind_ != Kind::String) return std::nullopt;
  return text_;
}

std::optional<double> PlistValue::asNumber() const {
  if (kind_ != Kind::Number) return std::nullopt;
  return number_;
}

std::optional<bool> PlistValue::asBoolean() const {
  if (kind_ != Kind::Boolean) return std::nullopt;
  return boolean_;
}

}  // namespace engine
