#include "data/StringDeposit.h"

#include <tinyxml2.h>

#include "system/FileUtils.h"

namespace {

// The text of the node's first child element named for the slot, or null.
const char* SlotText(tinyxml2::XMLNode* node, eStringElementValue slot) {
  const char* name = StringElementName(slot);
  const tinyxml2::XMLElement* child = name ? node->FirstChildElement(name) : nullptr;
  return child ? child->GetText() : nullptr;
}

int ParseAndLoad(CStringDeposit& deposit, const char* text, size_t length,
                 tinyxml2::Whitespace whitespace) {
  // The mode belongs to this document alone, so no load changes how later files parse.
  tinyxml2::XMLDocument document(true, whitespace);
  if (document.Parse(text, length) != tinyxml2::XML_SUCCESS) return 0;
  return deposit.XmlDocumentLoad(&document);
}

}  // namespace

CStringDeposit::CStringDeposit() = default;

CStringDeposit::~CStringDeposit() = default;

int CStringDeposit::LoadFromfile(const std::string& path) {
  const std::vector<uint8_t> bytes = engine::FileUtils::instance().getFileData(path, "rb");
  if (bytes.empty()) return 0;
  return ParseAndLoad(*this, reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                      tinyxml2::PRESERVE_WHITESPACE);
}

int CStringDeposit::LoadFromBuffer(const char* text, unsigned int length) {
  if (text == nullptr || length == 0) return 0;
  return ParseAndLoad(*this, text, length, tinyxml2::COLLAPSE_WHITESPACE);
}

int CStringDeposit::XmlDocumentLoad(tinyxml2::XMLDocument* document) {
  tinyxml2::XMLElement* root = document->FirstChildElement("XML_ROOT");
  if (root == nullptr) return 0;
  tinyxml2::XMLElement* header = root->FirstChildElement("HEADER");
  int type = 0;
  if (header == nullptr || header->QueryIntAttribute("TYPE", &type) != tinyxml2::XML_SUCCESS) {
    return 0;
  }
  tinyxml2::XMLElement* data = root->FirstChildElement("DATA");
  if (data == nullptr || type < 0 || type >= eXmlString_Count) return 0;
  return LoadString(data, static_cast<eXmlStringType>(type));
}

int CStringDeposit::FillString(tinyxml2::XMLNode* node, std::string& out,
                               eStringElementValue slot) {
  const char* text = SlotText(node, slot);
  out = text ? text : "";
  return text ? 1 : 0;
}

const CStringElement* CStringDeposit::getElement(eXmlStringType type, uint32_t id) const {
  if (type < 0 || type >= eXmlString_Count) return nullptr;
  const auto found = tables_[type].find(id);
  return found == tables_[type].end() ? nullptr : &found->second;
}

unsigned int CStringDeposit::GetSize(eXmlStringType type) const {
  return type >= 0 && type < eXmlString_Count ? static_cast<unsigned>(tables_[type].size()) : 0;
}

void CStringDeposit::Clear() {
  for (Table& table : tables_) table.clear();
}

void CStringDeposit::Clear(eXmlStringType type) {
  if (type >= 0 && type < eXmlString_Count) tables_[type].clear();
}

CStringElement* CStringDeposit::AddEntry(eXmlStringType type, uint32_t id) {
  auto [entry, added] = tables_[type].try_emplace(id);
  if (!added) return nullptr;
  entry->second.SetID(id);
  return &entry->second;
}

void CStringDeposit::FillSlots(CStringElement& entry, tinyxml2::XMLElement* node, Slots slots) {
  for (eStringElementValue slot : slots) {
    const char* text = SlotText(node, slot);
    entry.SetText(static_cast<uint8_t>(slot), text ? text : "");
  }
}
