#pragma once

#include <array>
#include <cstdint>

// The unit type guide's tables: the sub types of its four groups and, per sub type, the related
// sub types, its target priority and its deployment kind.
namespace unit_types {

constexpr int kGroups = 4;
constexpr int kButtons = 12;
constexpr int kNone = -1;

// The sub types of group tab 1 to 4 in button order, kNone for an empty place; all empty for
// another tab.
const std::array<int8_t, kButtons>& Group(int tab);

struct SubTypeInfo {
  std::array<int8_t, 3> related{kNone, kNone, kNone};
  int8_t priority = kNone;
  int8_t deployment = kNone;
};
// Sub types without an entry, and any past the table, answer kNone throughout (7, 9, 12 and 13
// have deployment kind 0 and nothing else).
SubTypeInfo Info(int subType);

}  // namespace unit_types
