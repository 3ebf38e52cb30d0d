#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "data/StringElement.h"
#include "data/XmlStringType.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
class XMLNode;
}  // namespace tinyxml2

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
  // 1 when it loaded, 0 when it cannot be read, does not parse or is refused.
  int LoadFromfile(const std::string& path);

  // Parses length bytes of UTF-8 text (no terminating zero needed) with runs of white space
  // condensed to one space, as the packaged files have always been read.
  int LoadFromBuffer(const char* text, unsigned int length);

  // 0 unless the document holds XML_ROOT with a HEADER of integer TYPE and DATA, else the
  // result of LoadString.
  int XmlDocumentLoad(tinyxml2::XMLDocument* document);

  // Reads DATA's entries in the layout of the table type: 0 for types 6, 11 and 19 or more
  // (nothing is read), else 1, also when no entry was taken.
  int LoadString(tinyxml2::XMLElement* data, eXmlStringType type);

  // Sets out to the text of the node's first child element named for the slot and returns 1;
  // an empty text and 0 when there is no such child or it has no text.
  int FillString(tinyxml2::XMLNode* node, std::string& out, eStringElementValue slot);

  const CStringElement* getElement(eXmlStringType type, uint32_t id) const;
  unsigned int GetSize(eXmlStringType type) const;
  void Clear();
  // Empties one table (a type out of range changes nothing).
  void Clear(eXmlStringType type);

 private:
  // Entries live in their nodes, so a pointer handed out stays valid while others are added.
  using Table = std::unordered_map<uint32_t, CStringElement>;

  using Slots = std::span<const eStringElementValue>;

  // A new entry, or null when the table already has the id (the first entry wins).
  CStringElement* AddEntry(eXmlStringType type, uint32_t id);
  void FillSlots(CStringElement& entry, tinyxml2::XMLElement* node, Slots slots);

  void LoadFlatEntries(tinyxml2::XMLElement* data, eXmlStringType type, Slots slots);
  void LoadNestedEntries(tinyxml2::XMLElement* data, eXmlStringType type, const char* outer,
                         const char* outerId, const char* inner, Slots slots);
  void LoadCampaignEntries(tinyxml2::XMLElement* data);
  void LoadTextListEntries(tinyxml2::XMLElement* data);
  void LoadNameListEntries(tinyxml2::XMLElement* data);

  std::array<Table, eXmlString_Count> tables_;
};
