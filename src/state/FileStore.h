#pragma once

#include <string>

// Whole-file reads and crash-safe writes of the small files the client keeps in its writable
// folder.
namespace file_store {

enum class eRead { Ok, Missing, IoError };

// The whole file into bytes; Missing when there is no such file, IoError when it exists but
// cannot be read (bytes are then empty).
eRead ReadWholeFile(const std::string& path, std::string& bytes);

// Writes path + ".tmp" readable by the owner only, syncs it, renames it over path and syncs the
// folder; on any failure the temporary file is removed and path keeps its old bytes.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace file_store
