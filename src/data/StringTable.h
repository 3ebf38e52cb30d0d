#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "data/StringElement.h"

// One string table: entries by 32-bit id. An entry is read as Begin, its texts, End; the
// entries and their texts are kept in blocks that never move, so an entry or a text handed out
// stays valid while others are added, until the table is cleared. No allocation per entry or
// per text: the blocks and the index grow geometrically.
class CStringTable {
 public:
  CStringTable() = default;
  CStringTable(const CStringTable&) = delete;
  CStringTable& operator=(const CStringTable&) = delete;

  // Starts reading the entry of id; false when the table already has it (the first entry wins),
  // and then the entry's texts are not to be read.
  bool Begin(uint32_t id);
  // A text of the entry begun, kept without its carriage returns, unless the slot already
  // holds one.
  void AddText(uint8_t slot, std::string_view text);
  // The entry begun, with the texts added since, joins the table.
  void End();

  // Makes room for this many entries in all, so that adding them moves nothing in the index.
  void Reserve(size_t entries);

  const CStringElement* Find(uint32_t id) const;
  size_t Size() const { return size_; }
  // The ids in no particular order.
  std::vector<uint32_t> Ids() const;
  void Clear();

 private:
  struct Bucket {
    uint32_t id;
    const CStringElement* entry;  // null: an empty bucket
  };

  // size bytes aligned for any of the kept types, in the current block or a new one.
  void* Allocate(size_t size);
  const Bucket* BucketOf(uint32_t id) const;

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;  // the current block's unused bytes
  size_t freeSize_ = 0;
  size_t nextBlockSize_ = 0;

  std::vector<Bucket> buckets_;  // open addressing, a power of two long, at most half full
  size_t size_ = 0;

  uint32_t pendingId_ = 0;
  std::vector<CStringElement::Text> pending_;
};
