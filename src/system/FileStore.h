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

// Whether name below the open folder already is what a write would leave there: a regular file
// of the process's own with exactly mode and no other link (never followed if a link), holding
// exactly bytes. A write that finds it so need not be made.
bool HoldsExactly(int folder, const std::string& name, std::string_view bytes, unsigned mode);
// The same for a path, as WriteFileAtomically leaves it (mode 0600).
bool HoldsExactly(const std::string& path, std::string_view bytes);

}  // namespace file_store
