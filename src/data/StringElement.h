#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The texts of one string table entry, by slot number.
class CStringElement {
 public:
  void SetID(uint32_t id) { id_ = id; }
  uint32_t GetID() const { return id_; }

  // Stores the text without its carriage returns, unless the slot already holds a text.
  void SetText(uint8_t slot, std::string_view text);

  // The slot's text, or a shared empty text when the slot holds none (or does not exist).
  const std::string& GetText(unsigned slot) const;

  // Every slot's text in the order the slots were first set.
  const std::vector<std::pair<uint8_t, std::string>>& Texts() const { return texts_; }

 private:
  uint32_t id_ = 0;
  // An entry holds one to eighteen slots: a short list, searched in turn, costs less than a tree.
  std::vector<std::pair<uint8_t, std::string>> texts_;
};
