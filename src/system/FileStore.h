#pragma once

#include <string>
#include <string_view>

// Whole-file reads and crash-safe writes of the small files the client keeps in its writable
// folder.
namespace file_store {

enum class eRead { Ok, Missing, IoError };

// The whole file into bytes; Missing when there is no such file, IoError when it exists but
// cannot be read (bytes are then empty).
eRead ReadWholeFile(const std::string& path, std::string& bytes);

// What a write must survive: Synced for a file that is the only copy of what it holds (the file
// and its folder are flushed to the disk before the call returns), Unsynced for one that is made
// again when lost (a power cut may take it back, never leave it half written).
enum class eDurability { Synced, Unsynced };

// Writes path + ".tmp" readable by the owner only, renames it over path and, when Synced, syncs
// both; on any failure the temporary file is removed and path keeps its old bytes.
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         eDurability durability = eDurability::Synced);

}  // namespace file_store
