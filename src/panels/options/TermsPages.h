#pragma once

#include <string>
#include <vector>

// The pages of a terms file below the writable folder ("useterms/useterms.xml"): the text of
// each non-empty `page` element of `xml_root`, in order, with runs of whitespace condensed to
// one space. Empty (and "Err Invalid Filepath - <path>" logged) when the file cannot be read or
// parsed; empty without pages.
std::vector<std::string> ReadTermsPages(const std::string& file);
