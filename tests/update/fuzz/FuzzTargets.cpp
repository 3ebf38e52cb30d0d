/*
 * Feeds arbitrary bytes through the client file list reader and checks that its views of one
 * document agree. The bytes are parsed as XML, read as list, map and folder list, written to a
 * second document, printed, parsed again and compared with the first reading.
 */
#include "FuzzTargets.h"

#include <tinyxml2.h>

#include <string>

#include "support/FuzzCheck.h"
#include "system/PlatformLog.h"
#include "update/FilePathRule.h"
#include "update/UpdateFileChecker.h"

namespace fuzz_targets {

void FuzzFileList(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;
  tinyxml2::XMLDocument document;
  // The length is passed because the input has no terminating zero. Input that isn't XML ends
  // here.
  if (document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) return;
  CUpdateFileChecker checker;
  checker.Initialize("Tarvesh", 1, "/nonexistent");
  CheckSumList list;
  CheckSumMap map;
  FolderList folders;
  // The return value may be a failure; the other two readings must then give the same one.
  const int listed = checker.Document2CheckList(document, list);
  FUZZ_CHECK(checker.Document2CheckList(document, map) == listed);
  FUZZ_CHECK(checker.Document2FolderList(document, folders) == listed);
  // Entries sharing a key fall together in the map, so it may be smaller than the list but not
  // larger.
  FUZZ_CHECK(map.size() <= list.size());
  for (const CheckSumElement& e : list) FUZZ_CHECK(IsSafeRelativePath(e.filepath));
  // The two parts are joined as they stand, with no separator added.
  for (const auto& [path, name] : folders) FUZZ_CHECK(IsSafeRelativePath(path + name));

  // What was taken survives a write and a second read unchanged.
  tinyxml2::XMLDocument written;
  checker.CheckList2Document(list, written, &folders);
  tinyxml2::XMLPrinter printer;
  written.Print(&printer);
  tinyxml2::XMLDocument reread;
  FUZZ_CHECK(reread.Parse(printer.CStr()) == tinyxml2::XML_SUCCESS);
  CheckSumList again;
  FolderList foldersAgain;
  // Success is required here even if the first reading failed: whatever was taken must write out
  // as a valid list.
  FUZZ_CHECK(checker.Document2CheckList(reread, again) == CUpdateFileChecker::eSuccess);
  FUZZ_CHECK(checker.Document2FolderList(reread, foldersAgain) == CUpdateFileChecker::eSuccess);
  // Equal sizes must be settled first, since the loop below advances the second iterator without
  // testing for its end.
  FUZZ_CHECK(again.size() == list.size() && foldersAgain == folders);
  auto it = again.begin();
  for (const CheckSumElement& e : list) {
    FUZZ_CHECK(it->filepath == e.filepath && it->crc == e.crc);
    ++it;
  }
}

}  // namespace fuzz_targets
