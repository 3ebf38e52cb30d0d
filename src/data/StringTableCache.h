#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/XmlStringType.h"

class CStringDeposit;

// The parsed copy of a downloaded string file, kept next to it so that a later start reads the
// entries without the XML. It is a file, so untrusted: it is used only when it was made from
// exactly the XML bytes at hand (their size and CRC-32) in this format version, and is checked
// whole before any entry is taken; anything else means the XML is read.
// Little-endian:
//   offset  size  field
//   0       4     "STBL"
//   4       4     format version (kStringTableCacheVersion)
//   8       8     size of the XML file in bytes
//   16      4     CRC-32 of the XML file
//   20      4     CRC-32 of every byte after the header
//   24      4     entry count
//   28      …     the entries, each: table type u8, id u32, text count u16, then its texts,
//                 each: slot u8, length u32, that many bytes (no zero byte among them)
// The entries are those the XML gives an empty deposit, so loading them where others already
// are keeps the first entry of an id, as reading the XML there would.
// Raised whenever what a file gives changes (the reader's rules, the entry layouts, this form),
// so that no copy made by an older reading is used.
inline constexpr uint32_t kStringTableCacheVersion = 1;
inline constexpr size_t kStringTableCacheHeaderSize = 28;

// Where the parsed copy of the string file at path is kept.
std::string StringTableCachePath(const std::string& path);

// Receives a cache's entries, each as Begin, its texts (only when Begin says so), End, after
// the count of entries of each table that has any.
class IStringTableSink {
 public:
  virtual ~IStringTableSink() = default;
  virtual void Expect(eXmlStringType type, uint32_t entries) = 0;
  virtual bool Begin(eXmlStringType type, uint32_t id) = 0;
  virtual void AddText(uint8_t slot, std::string_view text) = 0;
  virtual void End() = 0;
};

// True when cache is whole and was made from exactly the xml bytes in this format; its entries
// then went to sink. False, and nothing sent, otherwise.
bool ReadStringTableCache(std::span<const uint8_t> cache, std::span<const uint8_t> xml,
                          IStringTableSink& sink);

// The cache of every entry of tables, made from the xml bytes.
std::vector<uint8_t> StringTableCacheOf(const CStringDeposit& tables, std::span<const uint8_t> xml);

