#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/StringElement.h"
#include "data/StringTable.h"
#include "data/StringTree.h"
#include "data/XmlStringType.h"

// The string tables: per eXmlStringType, entries by 32-bit id, parsed from XML string files
// (XML_ROOT holding HEADER [TYPE] and DATA). Loading only adds: an id already present keeps
// its first entry, so loading a file twice changes nothing; a table is replaced by clearing it
// first.
class CStringDeposit {
 public:
  CStringDeposit();
  ~CStringDeposit();
  CStringDeposit(const CStringDeposit&) = delete;
  CStringDeposit& operator=(const CStringDeposit&) = delete;

  // Parses a downloaded file at a full path with its white space kept as written.
  // 1 when it loaded, 0 when it cannot be read, does not parse or is refused. A file that
  // loaded leaves its parsed copy next to it, which later loads of the same bytes read instead
  // (see StringTableCache.h).
  int LoadFromfile(const std::string& path);

  // Parses length bytes of UTF-8 text (no terminating zero needed) with runs of white space
  // condensed to one space, as the packaged files have always been read.
  int LoadFromBuffer(const char* text, unsigned int length);

  // 0 unless the parsed document holds XML_ROOT with a HEADER of integer TYPE and DATA, else
  // the result of LoadString.
  int XmlDocumentLoad(const IStringTree& document);

  // Reads DATA's entries in the layout of the table type: 0 for types 6, 11 and 19 or more
  // (nothing is read), else 1, also when no entry was taken.
  int LoadString(const IStringTree& document, IStringTree::Node data, eXmlStringType type);

  const CStringElement* getElement(eXmlStringType type, uint32_t id) const;
  unsigned int GetSize(eXmlStringType type) const;
  // The ids of one table in no particular order; none for a type out of range.
  std::vector<uint32_t> Ids(eXmlStringType type) const;
  void Clear();
  // Empties one table (a type out of range changes nothing).
  void Clear(eXmlStringType type);

 private:
  // Loads the entries of the cache made from exactly these xml bytes; false, and nothing
  // loaded, when it is not such a cache.
  bool LoadCache(std::span<const uint8_t> cache, std::span<const uint8_t> xml);

  using Slots = std::span<const eStringElementValue>;
  using Node = IStringTree::Node;

  // Reads the entry of id into the table with the texts of the slots' elements under node,
  // unless the table already has the id (the first entry wins).
  void AddEntry(const IStringTree& document, CStringTable& table, uint32_t id, Node node,
                Slots slots);

  void LoadFlatEntries(const IStringTree& document, Node data, eXmlStringType type, Slots slots);
  void LoadNestedEntries(const IStringTree& document, Node data, eXmlStringType type,
                         const char* outer, const char* outerId, const char* inner, Slots slots);
  void LoadCampaignEntries(const IStringTree& document, Node data);
  void LoadTextListEntries(const IStringTree& document, Node data);
  void LoadNameListEntries(const IStringTree& document, Node data);

  // A pointer handed out stays valid while others are added (see CStringTable).
  std::array<CStringTable, eXmlString_Count> tables_;
};
