#pragma once

#include <string>
#include <string_view>
#include <vector>

// A mission description cut into briefing pages at every "\c" (a backslash and a c): each
// non-empty piece is a page, at most kMaxBriefingPages of them (text beyond is dropped).
constexpr size_t kMaxBriefingPages = 60;
std::vector<std::string> SplitBriefingPages(std::string_view description);
