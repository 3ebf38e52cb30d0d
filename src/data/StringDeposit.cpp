/*
 * Fills string tables from XML, either a file on disk or a buffer in memory. Both ways parse into
 * a flat document, whose header picks the table, and entries then go in through Begin, AddText and
 * End. A file load first tries the cache beside the file and skips parsing when that matches the
 * file's bytes; after a successful parse it writes the cache anew.
 */
#include "data/StringDeposit.h"

#include "data/FlatXmlDocument.h"
#include "data/StringTableCache.h"
#include "system/FileStore.h"
#include "system/FileUtils.h"

namespace {

// The text of the node's first child element named for the slot, or null.
const char* SlotText(const IStringTree& document, IStringTree::Node node,
                     eStringElementValue slot) {
  // A slot without a name, a missing child and a child without text all give null, which AddEntry
  // stores as an empty text.
  const char* name = StringElementName(slot);
  const IStringTree::Node child = name ? document.FirstChildElement(node, name) : 0;
  return child ? document.Text(child) : nullptr;
}

int ParseAndLoad(CStringDeposit& deposit, const char* text, size_t length,
                 CFlatXmlDocument::Whitespace whitespace) {
  // The mode belongs to this document alone, so no load changes how later files parse.
  CFlatXmlDocument document;
  if (!document.Parse(text, length, whitespace)) return 0;
  return deposit.XmlDocumentLoad(document);
}

}  // namespace

CStringDeposit::CStringDeposit() = default;

CStringDeposit::~CStringDeposit() = default;

int CStringDeposit::LoadFromfile(const std::string& path) {
  const engine::FileUtils& files = engine::FileUtils::instance();
  const std::vector<uint8_t> bytes = files.getFileData(path, "rb");
  if (bytes.empty()) return 0;
  const std::string cachePath = StringTableCachePath(path);
  // The XML bytes are read even when a cache exists, because the cache is accepted only against
  // them.
  if (LoadCache(files.getFileData(cachePath, "rb"), bytes)) return 1;

  CFlatXmlDocument document;
  if (!document.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                      CFlatXmlDocument::Whitespace::Preserve)) {
    return 0;
  }
  const int result = XmlDocumentLoad(document);
  if (result == 1) {
    // The cache holds what the file gives an empty deposit, whatever this one held before.
    CStringDeposit fileTables;
    // The document can be walked twice: decoding in place overwrites only the byte after a text,
    // so the second walk reads the same strings.
    fileTables.XmlDocumentLoad(document);
    // A lost copy only means the XML is read again: not worth a flush to the disk.
    const std::vector<uint8_t> cache = StringTableCacheOf(fileTables, bytes);
    file_store::WriteFileAtomically(
        cachePath, std::string_view(reinterpret_cast<const char*>(cache.data()), cache.size()),
        file_store::eDurability::Unsynced);
  }
  return result;
}

bool CStringDeposit::LoadCache(std::span<const uint8_t> cache, std::span<const uint8_t> xml) {
  // Passes the cache reader's entries straight into this deposit's tables, without an XML tree in
  // between.
  class Sink final : public IStringTableSink {
   public:
    explicit Sink(CStringDeposit& deposit) : deposit_(deposit) {}
    void Expect(eXmlStringType type, uint32_t entries) override {
      CStringTable& table = deposit_.tables_[type];
      // Expect counts only the coming entries, so those already held are added: 200 held and 50
      // expected reserve 250.
      table.Reserve(table.Size() + entries);
    }
    bool Begin(eXmlStringType type, uint32_t id) override {
      // Begin picks the table that the following AddText and End calls write to, so it has to come
      // before them.
      table_ = &deposit_.tables_[type];
      return table_->Begin(id);
    }
    void AddText(uint8_t slot, std::string_view text) override { table_->AddText(slot, text); }
    void End() override { table_->End(); }

   private:
    CStringDeposit& deposit_;
    CStringTable* table_ = nullptr;
  } sink(*this);
  return ReadStringTableCache(cache, xml, sink);
}

int CStringDeposit::LoadFromBuffer(const char* text, unsigned int length) {
  if (text == nullptr || length == 0) return 0;
  return ParseAndLoad(*this, text, length, CFlatXmlDocument::Whitespace::Collapse);
}

int CStringDeposit::XmlDocumentLoad(const IStringTree& document) {
  const Node root = document.FirstChildElement(document.Document(), "XML_ROOT");
  if (root == 0) return 0;
  const Node header = document.FirstChildElement(root, "HEADER");
  int type = 0;
  if (header == 0 || !document.IntAttribute(header, "TYPE", type)) return 0;
  const Node data = document.FirstChildElement(root, "DATA");
  // TYPE comes from the file and later selects a table, so its range is checked as an int before
  // the cast to the enum.
  if (data == 0 || type < 0 || type >= eXmlString_Count) return 0;
  return LoadString(document, data, static_cast<eXmlStringType>(type));
}

const CStringElement* CStringDeposit::getElement(eXmlStringType type, uint32_t id) const {
  // An enum can carry a value outside its named ones, so both ends are checked before indexing.
  return type >= 0 && type < eXmlString_Count ? tables_[type].Find(id) : nullptr;
}

unsigned int CStringDeposit::GetSize(eXmlStringType type) const {
  return type >= 0 && type < eXmlString_Count ? static_cast<unsigned>(tables_[type].Size()) : 0;
}

std::vector<uint32_t> CStringDeposit::Ids(eXmlStringType type) const {
  return type >= 0 && type < eXmlString_Count ? tables_[type].Ids() : std::vector<uint32_t>();
}

void CStringDeposit::Clear() {
  for (CStringTable& table : tables_) table.Clear();
}

void CStringDeposit::Clear(eXmlStringType type) {
  if (type >= 0 && type < eXmlString_Count) tables_[type].Clear();
}

void CStringDeposit::AddEntry(const IStringTree& document, CStringTable& table, uint32_t id,
                              Node node, Slots slots) {
  // Checked before any text is looked up, so a duplicate id costs no decoding and leaves the first
  // entry untouched.
  if (!table.Begin(id)) return;
  for (eStringElementValue slot : slots) {
    const char* text = SlotText(document, node, slot);
    // A decoded text may sit in the document's scratch buffer, which the next decoding overwrites,
    // so each one is handed over before the next slot is read.
    table.AddText(static_cast<uint8_t>(slot), text ? text : "");
  }
  table.End();
}
