#pragma once

#include <initializer_list>
#include <string>

#include "data/TextFormat.h"

// Texts of the downloaded string tables in the current language; a missing text is empty.
std::string UiText(int id);
std::string SystemText(int id);

// A downloaded text used as a format: only the conversions the arguments supply are filled
// (FormatText); a missing text formats to empty.
std::string FormatUiText(int id, std::initializer_list<TextArg> args);
std::string FormatSystemText(int id, std::initializer_list<TextArg> args);
