#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "data/TextFormat.h"

// Texts of the downloaded string tables in the current language; a missing text is empty.
std::string UiText(int id);
std::string SystemText(int id);

// A downloaded text used as a format: only the conversions the arguments supply are filled
// (FormatText); a missing text formats to empty.
std::string FormatUiText(int id, std::initializer_list<TextArg> args);
std::string FormatSystemText(int id, std::initializer_list<TextArg> args);

// The longest prefix of a UTF-8 text within maxBytes that ends on a character boundary: a
// character that would not fit whole is left out. A byte that starts no well-formed character
// counts as a character of its own, so ASCII and broken text are cut byte by byte.
std::string Utf8Prefix(std::string_view text, size_t maxBytes);
