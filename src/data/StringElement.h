#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// The texts of one string table entry, by slot number. Entries and their texts live in their
// table's blocks (see CStringTable): an entry is made only there.
class CStringElement {
 public:
  // One slot's text: length bytes and a terminating zero.
  struct Text {
    const char* bytes;
    uint32_t length;
    uint8_t slot;
  };

  uint32_t GetID() const { return id_; }

  // The slot's text, or an empty text when the slot holds none (or does not exist); never null.
  const char* GetText(unsigned slot) const;

  // Every slot's text in the order the slots were first set.
  std::vector<std::pair<uint8_t, std::string_view>> Texts() const;

 private:
  friend class CStringTable;
  CStringElement(uint32_t id, const Text* texts, uint32_t count)
      : id_(id), count_(count), texts_(texts) {}

  uint32_t id_;
  // An entry holds one to eighteen slots: a short list, searched in turn, costs less than a tree.
  uint32_t count_;
  const Text* texts_;
};
