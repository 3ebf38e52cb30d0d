#pragma once

#include <string>

#include "update/CRC32.h"
#include "update/CheckSumElement.h"

namespace tinyxml2 {
class XMLDocument;
}

// Reads, writes and compares client file lists. The server's list (tarvesh.clf) and the
// per-folder record files share one UTF-8 XML form:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <xml_root>
//     <!--Tarvesh - check files-->                        written only
//     <header version="int" filecount="int" foldercount="int"/>   foldercount: server list only
//     <folderlist>                                         server list only
//       <folder path="campaign/" name="campaign.clf"/>     the record is <path><name>
//     </folderlist>
//     <filelist>
//       <file crc="unsigned decimal" filepath="relative/path"/>
//     </filelist>
//   </xml_root>
//
// A missing "header", "filelist" or "folderlist" reads as no version and no entries. An entry
// without a readable "crc" or "filepath", or whose path fails IsSafeRelativePath, is logged and
// skipped (a folder: its path + name must pass the rule).
class CUpdateFileChecker {
 public:
  enum eResult {
    eSuccess = 0,
    eNoRoot = 6,          // "eECS_Err_CannotFound - xml_root"
    eNotInitialised = 7,  // "System has not been initialized."
    eLoadError = 8,       // the file did not load, or a comparison was given an empty list
  };

  // Stores the product name and version; files are below folder + "/". Always true.
  bool Initialize(const std::string& productName, int version, const std::string& folder);
  bool IsInitialised() const { return initialised_; }
  void ErrorLog(std::string text) { errorText_ = std::move(text); }
  const std::string& GetErrorText() const { return errorText_; }
  // Set by Initialize and by every header a reader finds.
  int GetVersion() const { return version_; }
  // The writable folder, ending in '/'.
  const std::string& GetBaseFolder() const { return baseFolder_; }

  // eSuccess or eNoRoot; the target is cleared first.
  int Document2CheckList(const tinyxml2::XMLDocument& document, CheckSumList& list);
  int Document2CheckList(const tinyxml2::XMLDocument& document, CheckSumMap& map);
  int Document2FolderList(const tinyxml2::XMLDocument& document, FolderList& folders);

  // Loads a document below the base folder; eLoadError (with the path in the error text) when
  // it does not parse.
  int LoadDocument(const std::string& name, tinyxml2::XMLDocument& document);
  // The server entries of the document whose client entry is missing or has another CRC, into
  // out (cleared): eNoRoot, or eLoadError when it lists nothing.
  int CreateTotalUpdateList(const tinyxml2::XMLDocument& server, const CheckSumMap& client,
                            CheckSumList& out);
  // eLoadError for an empty server list; else every server entry, in order, that the client
  // map lacks or holds with another CRC is appended to out.
  int CompareWithMap(const CheckSumList& server, const CheckSumMap& client, CheckSumList& out);
  // Moves each entry of total whose path begins with folder (a plain prefix test) to the end of
  // download, in order; the size of download.
  static int GenerateUpdateList(CheckSumList& total, CheckSumList& download,
                                const std::string& folder);

  // The document of a list, with "folderlist" when folders are given (the server form), or of
  // a map; the header carries this checker's version.
  int CheckList2Document(const CheckSumList& list, tinyxml2::XMLDocument& document,
                         const FolderList* folders = nullptr) const;
  int CheckList2Document(const CheckSumMap& map, tinyxml2::XMLDocument& document) const;

  CRC32& GetCRC() { return crc_; }

 private:
  // The header's version, then each child of the named list: eSuccess or eNoRoot.
  template <class Take>
  int ReadList(const tinyxml2::XMLDocument& document, const char* listName, Take&& take);
  template <class Sink>
  int ReadFileList(const tinyxml2::XMLDocument& document, Sink&& sink);

  bool initialised_ = false;
  int version_ = 0;
  std::string errorText_;
  std::string baseFolder_;
  std::string productName_;
  CRC32 crc_;
};
