#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One value of a property-list document: a dictionary, an array, a string (also the text of
// <date> and <data>), a number (<integer> or <real>) or a boolean.
class PlistValue {
 public:
  enum class Kind { Dictionary, Array, String, Number, Boolean };

  PlistValue() = default;
  static PlistValue dictionary();
  static PlistValue array();
  static PlistValue string(std::string text);
  static PlistValue number(double value);
  static PlistValue boolean(bool value);

  Kind kind() const { return kind_; }
  bool isDictionary() const { return kind_ == Kind::Dictionary; }

  // The entry of a dictionary; null when absent or when this is not a dictionary.
  const PlistValue* find(const std::string& key) const;
  const std::map<std::string, PlistValue>& entries() const { return dictionary_; }
  std::map<std::string, PlistValue>& entries() { return dictionary_; }
  const std::vector<PlistValue>& items() const { return array_; }
  std::vector<PlistValue>& items() { return array_; }

  // Typed reads: nothing when the value is of another kind.
  std::optional<std::string> asString() const;
  std::optional<double> asNumber() const;
  std::optional<bool> asBoolean() const;

  bool operator==(const PlistValue&) const = default;

 private:
  Kind kind_ = Kind::Dictionary;
  std::map<std::string, PlistValue> dictionary_;
  std::vector<PlistValue> array_;
  std::string text_;
  double number_ = 0;
  bool boolean_ = false;
};

}  // namespace engine
