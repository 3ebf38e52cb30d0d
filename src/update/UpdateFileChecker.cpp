/*
 * Turns file-list XML into checksum lists or maps, works out which server entries the client lacks
 * or holds with another CRC, and writes lists back to XML. Reading goes through ReadList, which
 * finds the section and the version, then for files through ReadFileList, which vets each entry
 * and hands it to a sink that stores it. Initialize has to come first, since LoadDocument puts
 * baseFolder_ before the name and writing uses the product name and version. A read replaces
 * version_ when the header has one, so a later write carries the version last read.
 */
#include "update/UpdateFileChecker.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>
#include <iterator>

#include "system/PlatformLog.h"
#include "update/FileListText.h"
#include "update/FilePathRule.h"

namespace {

const char* const kLogTag = "Updater";
const char* const kSuccessText = "eFCS_Success - CreateXmlFromList";
const char* const kNoRootText = "eECS_Err_CannotFound - xml_root";

// A whole unsigned 32-bit decimal, nothing else.
bool ParseCrc(const char* text, uint32_t& crc) {
  if (text == nullptr || *text == '\0') return false;
  const char* end = text + std::strlen(text);
  // Signs, blanks and trailing text all fail, and "4294967296" is out of range; 4294967295 is the
  // largest value accepted.
  const auto [stop, error] = std::from_chars(text, end, crc);
  return error == std::errc() && stop == end;
}

void LogSkipped(const char* what, const char* path) {
  engine::platformLogf(engine::LogPriority::Warn, kLogTag, "[[Skipped %s: %.80s]]", what,
                       path ? path : "(none)");
}

}  // namespace

bool CUpdateFileChecker::Initialize(const std::string& productName, int version,
                                    const std::string& folder) {
  productName_ = productName;
  version_ = version;
  // Names are appended directly, so the folder gets its '/' here: "save" becomes "save/", and an
  // empty folder becomes "/".
  baseFolder_ = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
  initialised_ = true;
  return true;
}

template <class Take>
int CUpdateFileChecker::ReadList(const tinyxml2::XMLDocument& document, const char* listName,
                                 Take&& take) {
  const tinyxml2::XMLElement* root = document.FirstChildElement("xml_root");
  if (root == nullptr) {
    ErrorLog(kNoRootText);
    return eNoRoot;
  }
  // A header without a readable version leaves version_ as it was.
  if (const tinyxml2::XMLElement* header = root->FirstChildElement("header"))
    header->QueryIntAttribute("version", &version_);
  // A missing section is no error: take is not called and the result is still eSuccess. Child
  // elements are taken whatever their tag.
  if (const tinyxml2::XMLElement* list = root->FirstChildElement(listName)) {
    for (const tinyxml2::XMLElement* item = list->FirstChildElement(); item;
         item = item->NextSiblingElement()) {
      take(*item);
    }
  }
  ErrorLog(kSuccessText);
  return eSuccess;
}

template <class Sink>
int CUpdateFileChecker::ReadFileList(const tinyxml2::XMLDocument& document, Sink&& sink) {
  return ReadList(document, "filelist", [&](const tinyxml2::XMLElement& file) {
    CheckSumElement element;
    const char* path = file.Attribute("filepath");
    // A bad entry is skipped and the rest still read. The null test comes before
    // IsSafeRelativePath because a string_view cannot be built from a null pointer.
    if (!ParseCrc(file.Attribute("crc"), element.crc) || path == nullptr ||
        !IsSafeRelativePath(path)) {
      LogSkipped("file", path);
      return;
    }
    element.filepath = path;
    sink(std::move(element));
  });
}

int CUpdateFileChecker::Document2CheckList(const tinyxml2::XMLDocument& document,
                                           CheckSumList& list) {
  list.clear();
  return ReadFileList(document, [&](CheckSumElement&& e) { list.push_back(std::move(e)); });
}

int CUpdateFileChecker::Document2CheckList(const tinyxml2::XMLDocument& document,
                                           CheckSumMap& map) {
  map.clear();
  return ReadFileList(document, [&](CheckSumElement&& e) {
    const std::string key = e.filepath;
    map.emplace(key, std::move(e));
  });
}

int CUpdateFileChecker::Document2FolderList(const tinyxml2::XMLDocument& document,
                                            FolderList& folders) {
  folders.clear();
  return ReadList(document, "folderlist", [&](const tinyxml2::XMLElement& folder) {
    const char* path = folder.Attribute("path");
    const char* name = folder.Attribute("name");
    // Path and name are checked joined, as they are used later: "data/" alone would fail on its
    // empty last component, while "data/a.clf" passes.
    if (path == nullptr || name == nullptr || !IsSafeRelativePath(std::string(path) + name)) {
      LogSkipped("folder", path);
      return;
    }
    folders.emplace_back(path, name);
  });
}

int CUpdateFileChecker::LoadDocument(const std::string& name, tinyxml2::XMLDocument& document) {
  const std::string path = baseFolder_ + name;
  if (LoadFileListFile(document, path) != tinyxml2::XML_SUCCESS) {
    ErrorLog("File load error - " + path);
    return eLoadError;
  }
  return eSuccess;
}

int CUpdateFileChecker::CreateTotalUpdateList(const tinyxml2::XMLDocument& server,
                                              const CheckSumMap& client, CheckSumList& out) {
  out.clear();
  CheckSumList entries;
  if (const int read = Document2CheckList(server, entries); read != eSuccess) return read;
  return CompareWithMap(entries, client, out);
}

int CUpdateFileChecker::CompareWithMap(const CheckSumList& server, const CheckSumMap& client,
                                       CheckSumList& out) {
  if (server.empty()) return eLoadError;
  // Only the CRC decides: an entry listed with 5 is due when the client has no record or one with
  // 6, and not due with 5. Paths only the client knows are ignored.
  for (const CheckSumElement& entry : server) {
    const auto found = client.find(entry.filepath);
    if (found == client.end() || found->second.crc != entry.crc) out.push_back(entry);
  }
  ErrorLog("One More File Different FileComparator::CompareWithFile");
  return eSuccess;
}

int CUpdateFileChecker::GenerateUpdateList(CheckSumList& total, CheckSumList& download,
                                           const std::string& folder) {
  for (auto it = total.begin(); it != total.end();) {
    // Taken before the splice, which moves the node itself into download; stepping on from it
    // afterwards would walk that list instead of total.
    const auto next = std::next(it);
    if (it->filepath.compare(0, folder.size(), folder) == 0)
      download.splice(download.end(), total, it);
    it = next;
  }
  // Counts entries that were in download before the call as well: 3 waiting and 2 moved give 5.
  return static_cast<int>(download.size());
}

namespace {

tinyxml2::XMLElement* StartDocument(tinyxml2::XMLDocument& document, const std::string& product,
                                    int version, size_t files) {
  // Clearing deletes the nodes of earlier content. New ones belong to the document, so the
  // returned root is valid only until the document is cleared or destroyed.
  document.Clear();
  document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  tinyxml2::XMLElement* root = document.NewElement("xml_root");
  document.InsertEndChild(root);
  root->InsertEndChild(document.NewComment((product + " - check files").c_str()));
  tinyxml2::XMLElement* header = root->InsertNewChildElement("header");
  header->SetAttribute("version", version);
  header->SetAttribute("filecount", static_cast<int>(files));
  return root;
}

// The size is not written, which is why entries read back have 0.
void WriteFile(tinyxml2::XMLElement* list, const CheckSumElement& entry) {
  tinyxml2::XMLElement* file = list->InsertNewChildElement("file");
  file->SetAttribute("crc", static_cast<unsigned>(entry.crc));
  file->SetAttribute("filepath", entry.filepath.c_str());
}

}  // namespace

int CUpdateFileChecker::CheckList2Document(const CheckSumList& list,
                                           tinyxml2::XMLDocument& document,
                                           const FolderList* folders) const {
  tinyxml2::XMLElement* root = StartDocument(document, productName_, version_, list.size());
  // Without folders there is no folderlist section, which Document2FolderList reads back as an
  // empty list. The header looked up here exists, since StartDocument has just made it.
  if (folders) {
    root->FirstChildElement("header")->SetAttribute("foldercount",
                                                    static_cast<int>(folders->size()));
    tinyxml2::XMLElement* folderList = root->InsertNewChildElement("folderlist");
    for (const auto& [path, name] : *folders) {
      tinyxml2::XMLElement* folder = folderList->InsertNewChildElement("folder");
      folder->SetAttribute("path", path.c_str());
      folder->SetAttribute("name", name.c_str());
    }
  }
  tinyxml2::XMLElement* files = root->InsertNewChildElement("filelist");
  for (const CheckSumElement& entry : list) WriteFile(files, entry);
  return eSuccess;
}

int CUpdateFileChecker::CheckList2Document(const CheckSumMap& map,
                                           tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* root = StartDocument(document, productName_, version_, map.size());
  tinyxml2::XMLElement* files = root->InsertNewChildElement("filelist");
  // The map yields paths in sorted order, so equal contents give the same file entries whatever
  // order they were added in.
  for (const auto& [path, entry] : map) WriteFile(files, entry);
  return eSuccess;
}
