/*
 * Stores string entries in blocks of memory and finds them through a hash index on their id. Begin
 * opens an entry, AddText copies each text into a block and notes it in pending_, and End writes
 * the entry with its text array and enters it in the index. Find and Ids read the index alone, so
 * an entry is invisible until End. There is one pending entry per table, so two entries cannot be
 * read in turns.
 */
#include "data/StringTable.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr size_t kAlignment = alignof(std::max_align_t);
constexpr size_t kFirstBlockSize = 4096;
constexpr size_t kLargestBlockSize = 1 << 20;
constexpr size_t kFirstBucketCount = 64;

// Rounds up to a multiple of kAlignment; the mask works because an alignment is a power of two.
// With 16, a size of 20 becomes 32 and 32 stays 32.
size_t Aligned(size_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }

// Fibonacci hashing: consecutive ids, the usual run, spread over the whole index.
size_t Hash(uint32_t id, size_t mask) {
  return static_cast<size_t>(uint64_t{id} * 0x9E3779B97F4A7C15u >> 32) & mask;
}

}  // namespace

bool CStringTable::Begin(uint32_t id) {
  if (Find(id) != nullptr) return false;
  pendingId_ = id;
  pending_.clear();
  return true;
}

void CStringTable::AddText(uint8_t slot, std::string_view text) {
  const auto holds = [slot](const CStringElement::Text& stored) { return stored.slot == slot; };
  if (std::any_of(pending_.begin(), pending_.end(), holds)) return;
  // Dropping carriage returns only shortens the text, so its full size plus the zero is enough
  // room.
  char* const bytes = static_cast<char*>(Allocate(text.size() + 1));
  size_t length = 0;
  if (text.find('\r') == std::string_view::npos) {
    std::memcpy(bytes, text.data(), text.size());
    length = text.size();
  } else {
    for (char c : text) {
      if (c != '\r') bytes[length++] = c;
    }
  }
  bytes[length] = '\0';
  pending_.push_back({bytes, static_cast<uint32_t>(length), slot});
}

void CStringTable::End() {
  const size_t textsSize = pending_.size() * sizeof(CStringElement::Text);
  // The entry and its text array share one allocation; rounding the entry's size up keeps the
  // array behind it aligned.
  char* const place = static_cast<char*>(Allocate(Aligned(sizeof(CStringElement)) + textsSize));
  auto* const texts =
      reinterpret_cast<CStringElement::Text*>(place + Aligned(sizeof(CStringElement)));
  std::copy(pending_.begin(), pending_.end(), texts);
  const auto* entry =
      new (place) CStringElement(pendingId_, texts, static_cast<uint32_t>(pending_.size()));
  pending_.clear();

  // Must come before the mask is taken, because growing changes the bucket count. It also leaves
  // empty buckets, without which the probe below would not end.
  Reserve(size_ + 1);
  const size_t mask = buckets_.size() - 1;
  size_t at = Hash(entry->GetID(), mask);
  while (buckets_[at].entry != nullptr) at = (at + 1) & mask;
  buckets_[at] = {entry->GetID(), entry};
  ++size_;
}

const CStringElement* CStringTable::Find(uint32_t id) const {
  const Bucket* bucket = BucketOf(id);
  return bucket ? bucket->entry : nullptr;
}

std::vector<uint32_t> CStringTable::Ids() const {
  std::vector<uint32_t> ids;
  ids.reserve(size_);
  for (const Bucket& bucket : buckets_) {
    if (bucket.entry != nullptr) ids.push_back(bucket.id);
  }
  return ids;
}

void CStringTable::Clear() {
  // Frees the memory behind every entry and text handed out, so pointers to them end here.
  blocks_.clear();
  free_ = nullptr;
  freeSize_ = 0;
  nextBlockSize_ = 0;
  buckets_.clear();
  size_ = 0;
  pending_.clear();
}

void* CStringTable::Allocate(size_t size) {
  size = Aligned(size);
  if (size > freeSize_) {
    // Blocks grow 4096, 8192 and so on up to 1 MiB. A larger request gets a block of its own size,
    // and what was left of the previous block stays unused.
    nextBlockSize_ = std::min(std::max(nextBlockSize_ * 2, kFirstBlockSize), kLargestBlockSize);
    const size_t blockSize = std::max(nextBlockSize_, size);
    // operator new[] gives memory aligned for max_align_t.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
    free_ = blocks_.back().get();
    freeSize_ = blockSize;
  }
  void* const place = free_;
  free_ += size;
  freeSize_ -= size;
  return place;
}

const CStringTable::Bucket* CStringTable::BucketOf(uint32_t id) const {
  if (buckets_.empty()) return nullptr;
  const size_t mask = buckets_.size() - 1;
  for (size_t at = Hash(id, mask);; at = (at + 1) & mask) {
    // Entries are never removed singly and End takes the first empty bucket of the same probe, so
    // an id cannot lie beyond an empty one.
    if (buckets_[at].entry == nullptr) return nullptr;
    if (buckets_[at].id == id) return &buckets_[at];
  }
}

void CStringTable::Reserve(size_t entries) {
  // Keeps the index at most half full: 32 entries fit in 64 buckets, while 33 need 66 and so
  // double it to 128.
  if (entries * 2 <= buckets_.size()) return;
  size_t count = std::max(buckets_.size(), kFirstBucketCount);
  while (count < entries * 2) count *= 2;
  std::vector<Bucket> old(count, Bucket{0, nullptr});
  old.swap(buckets_);
  const size_t mask = buckets_.size() - 1;
  // Each bucket is placed anew because its position depends on the mask; the entries themselves
  // stay where they are.
  for (const Bucket& bucket : old) {
    if (bucket.entry == nullptr) continue;
    size_t at = Hash(bucket.id, mask);
    while (buckets_[at].entry != nullptr) at = (at + 1) & mask;
    buckets_[at] = bucket;
  }
}
