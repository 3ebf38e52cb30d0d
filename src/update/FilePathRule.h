#pragma once

#include <cstddef>
#include <string_view>

// The one rule for file names that arrive from outside (file lists, records): a name is taken
// only when it is relative, '/'-separated, without an empty, "." or ".." component, without a
// backslash or a control character, at most kMaxFilePath bytes long and with no component over
// kMaxFileComponent bytes (room is left for the temporary suffix a write adds).
inline constexpr size_t kMaxFilePath = 2047;
inline constexpr size_t kMaxFileComponent = 200;

bool IsSafeRelativePath(std::string_view path);
