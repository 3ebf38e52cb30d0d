#pragma once

#include <string>

#include <tinyxml2.h>

// File and folder lists are read through these rather than tinyxml2's own Parse and LoadFile.
// XML holds no NUL, yet a list may name one by a character reference ("&#0;"); read as it is,
// the NUL would cut the name short in every C string and the shorter name would be fetched.
// A reference beyond U+10FFFF or to a surrogate is as bad: tinyxml2 drops it or writes bytes
// no UTF-8 text holds, changing the name. Such a reference is read as U+0001 instead, a control
// character the name rule refuses, so the entry is skipped whole.
tinyxml2::XMLError ParseFileListText(tinyxml2::XMLDocument& document, std::string text);
tinyxml2::XMLError LoadFileListFile(tinyxml2::XMLDocument& document, const std::string& path);
