/*
 * Writes the packaged and the downloaded client files into two temporary folders and returns the
 * path and text of each dictionary file found below them.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "devserver/ClientFiles.h"
#include "devserver/TempDir.h"

// Every dictionary file (.plist) the development data writes, packaged and downloaded: its path
// and its text.
inline std::vector<std::pair<std::string, std::string>> DevelopmentDictionaryFiles() {
  const test_support::TempDir assets, writable;
  test_support::writePackagedClientFiles(assets);
  test_support::writeDownloadedClientFiles(writable, 3);
  std::vector<std::pair<std::string, std::string>> files;
  for (const test_support::TempDir* dir : {&assets, &writable}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir->path())) {
      if (entry.path().extension() != ".plist") continue;
      // Binary mode keeps the bytes as written. The text is read here because both folder objects
      // end with the call.
      std::ifstream in(entry.path(), std::ios::binary);
      files.emplace_back(entry.path().string(),
                         std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
  }
  return files;
}
