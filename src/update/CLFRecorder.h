#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "update/CheckSumElement.h"

class CUpdateFileChecker;

// The client record of one content folder: the files downloaded and verified so far, kept in a
// record file below the writable folder. Files found out of date are entered as dirty; the
// record is written once, when the last dirty file of the folder has arrived, so a run that
// stops early leaves the old record and those files are fetched again next time.
class CCLFRecorder {
 public:
  // Stores both (the checker is not owned; name is below its base folder), clears the records
  // and loads the file.
  bool Init(CUpdateFileChecker* checker, const std::string& name);
  // False without a checker; else true, with the records of the file when it parses and none
  // when it is missing or broken.
  bool Load();
  // Writes the records through a temporary file and a rename and clears the dirty flag; false
  // without a checker or when the write fails. Not flushed to the disk: a record that a power cut
  // takes back only means its files are fetched again, and flushing it would not keep the files
  // it names, which are not flushed either.
  bool Save();
  void InsertDirty(const CheckSumElement& element);
  // Enters a downloaded file (an existing path takes the new CRC), clears it from the dirty set
  // and saves once the set is empty; false only when that save fails.
  bool InsertElement(const CheckSumElement& element);

  bool IsDirty() const { return dirty_; }
  const CheckSumMap& GetRecords() const { return records_; }
  const std::string& GetName() const { return name_; }

 private:
  CUpdateFileChecker* checker_ = nullptr;
  bool dirty_ = false;
  std::string name_;
  CheckSumMap records_;
  std::map<std::string, uint32_t> dirtySet_;
};
