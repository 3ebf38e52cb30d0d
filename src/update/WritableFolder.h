#pragma once

#include <cstddef>
#include <string>

// Writes inside the app's writable folder that survive a crash and never leave it. The name
// must pass IsSafeRelativePath. Every folder on the way is opened without following a symbolic
// link (a link there fails the write) and missing ones are made with mode 0755; the bytes go to
// a fresh temporary file beside the target (mode 0644, never an existing file), which is then
// renamed over the name, so the name holds either its old bytes or all the new ones. A symbolic
// link at the name itself is replaced, not followed. A name that already holds exactly the bytes
// as such a write leaves them (a regular file of the process's own, mode 0644, its only link) is
// left in place. Nothing is flushed to the disk: an app crash keeps what was renamed, a power cut
// may take the new bytes back.
namespace writable_folder {

// False, with nothing left under the name's old bytes, when any step fails.
bool WriteFile(const std::string& root, const std::string& name, const char* bytes, size_t length);

}  // namespace writable_folder
