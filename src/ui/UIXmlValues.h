#pragma once

#include <string>

// Readers of layout attribute values, which come from downloaded files. Each returns the
// fallback for a missing (null) or unparsable text.

// TinyXML's boolean form: the text begins, in any ASCII letter case, with "true", "yes" or "1"
// (true) or else with "false", "no" or "0" (false). Every boolean attribute is read by it.
bool ReadXmlBool(const char* text, bool fallback);
// Decimal, after leading blanks and an optional sign; the digits end at the first other
// character. Values beyond the type's range stop at its limit.
int ReadXmlInt(const char* text, int fallback);
// As ReadXmlInt; a negative value is unparsable.
unsigned ReadXmlUnsigned(const char* text, unsigned fallback);
// Decimal or exponent form after leading blanks and an optional '+'; a value that is not finite
// or out of the float range takes the fallback.
float ReadXmlFloat(const char* text, float fallback);

// The text with every ASCII capital made small; other bytes (UTF-8 sequences) stay as they are.
void LowerAsciiInPlace(std::string& text);
