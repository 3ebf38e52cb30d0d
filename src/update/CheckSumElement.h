#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>

// One entry of a client file list.
struct CheckSumElement {
  uint32_t crc = 0;  // the file's CRC-32
  int32_t size = 0;  // bytes; 0 for entries read from a list
  std::string
      filepath;  // relative to the writable folder, '/'-separated, checked by IsSafeRelativePath
};

// Entries in document order.
using CheckSumList = std::list<CheckSumElement>;
// Entries by path; when a path occurs twice the first entry stays.
using CheckSumMap = std::map<std::string, CheckSumElement>;
// The server list's folders in document order: (folder path, record file name).
using FolderList = std::list<std::pair<std::string, std::string>>;
