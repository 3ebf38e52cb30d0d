#pragma once

#include <cstdint>
#include <string>

// Text helpers that rows, panels and the shell's CMacro share.
namespace CMacro {

// The texts that replace the escapes of XmlStringSymbolCorrect, in escape order: backslash-n,
// backslash-a, backslash-t.
extern const char* const s_ReplaceEntry[3];

// Replaces, in place, every two-character escape backslash-n by a line break, then backslash-a by
// "&", then backslash-t by a tab.
void XmlStringSymbolCorrect(std::string& text);

// "%02d:%02d:%02d" of hours, minutes and seconds; negative counts as 0. Hours are not wrapped at
// a day: a 25-hour cool-down reads 25:00:00.
std::string Time2String(int64_t seconds);

}  // namespace CMacro
