/*
 * Keeps a checksum list in memory and mirrors it in an XML file, the checker converting between
 * the two.
 */
#include "update/CLFRecorder.h"

#include <tinyxml2.h>

#include "update/FileListText.h"
#include "update/UpdateFileChecker.h"
#include "update/WritableFolder.h"

bool CCLFRecorder::Init(CUpdateFileChecker* checker, const std::string& name) {
  checker_ = checker;
  name_ = name;
  records_.clear();
  return Load();
}

bool CCLFRecorder::Load() {
  if (checker_ == nullptr) return false;
  tinyxml2::XMLDocument document;
  const std::string path = checker_->GetBaseFolder() + name_;
  if (LoadFileListFile(document, path) == tinyxml2::XML_SUCCESS)
    checker_->Document2CheckList(document, records_);
  return true;
}

bool CCLFRecorder::Save() {
  if (checker_ == nullptr) return false;
  tinyxml2::XMLDocument document;
  checker_->CheckList2Document(records_, document);
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  // CStrSize counts the terminating zero, which must not reach the file.
  const bool saved = writable_folder::WriteFile(checker_->GetBaseFolder(), name_, printer.CStr(),
                                                static_cast<size_t>(printer.CStrSize() - 1));
  dirty_ = false;
  return saved;
}

void CCLFRecorder::InsertDirty(const CheckSumElement& element) {
  dirtySet_.emplace(element.filepath, element.crc);
  dirty_ = true;
}

bool CCLFRecorder::InsertElement(const CheckSumElement& element) {
  const auto [entry, inserted] = records_.emplace(element.filepath, element);
  // emplace leaves an existing entry untouched, so the new CRC is written by hand.
  if (!inserted) entry->second.crc = element.crc;
  dirtySet_.erase(element.filepath);
  // With files a and b dirty, a's arrival only returns true; b's empties the set and saves.
  return dirtySet_.empty() ? Save() : true;
}
