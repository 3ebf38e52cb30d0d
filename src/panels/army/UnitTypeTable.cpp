/*
 * Serves two constant lookups: a tab number picks a row of sub types in button order, and a sub
 * type from that row indexes the second table for its details. Both functions check their argument
 * before indexing and fall back to an all-empty answer, so a caller needs no range check of its
 * own. Nothing here changes at run time.
 */
#include "panels/army/UnitTypeTable.h"

namespace unit_types {

namespace {

constexpr int kSubTypes = 44;
constexpr int8_t N = kNone;

// The fifth row is the answer for a tab outside 1 to 4, so it has to stay last and stay empty.
constexpr std::array<std::array<int8_t, kButtons>, kGroups + 1> kGroupTable{{
    {0, 2, 1, 3, 10, 4, 31, 11, 5, 8, 6, N},
    {14, 18, 20, 19, 21, 17, 16, 15, N, N, N, N},
    {26, 29, 23, 32, 33, N, N, N, N, N, N, N},
    {39, 38, 36, 37, 35, N, N, N, N, N, N, N},
    {N, N, N, N, N, N, N, N, N, N, N, N},
}};

constexpr SubTypeInfo kNoEntry{};
constexpr SubTypeInfo kDeployOnly{{N, N, N}, N, 0};

// The position is the sub type, so a row can't be moved or dropped without shifting those after
// it. After the related sub types come priority, then deployment: sub type 4 has priority 4 and
// deployment 3.
constexpr std::array<SubTypeInfo, kSubTypes> kSubTypeTable{{
    {{38, 36, 32}, 0, 4},  // 0
    {{36, 10, 19}, 0, 4},  // 1
    {{36, 10, 19}, 0, 4},  // 2
    {{36, 10, 19}, 0, 3},  // 3
    {{36, 10, 19}, 4, 3},  // 4
    {{36, 10, 2}, 1, 2},   // 5
    {{10, 2, 32}, 1, 1},   // 6
    kDeployOnly,           // 7
    {{36, 10, 2}, 1, 2},   // 8
    kDeployOnly,           // 9
    {{36, 10, 19}, 0, 2},  // 10
    {{10, 32, 19}, 3, 3},  // 11
    kDeployOnly,           // 12
    kDeployOnly,           // 13
    {{23, 21, 5}, 4, 4},   // 14
    {{23, 21, 5}, 4, 4},   // 15
    {{23, 21, 5}, 4, 4},   // 16
    {{23, 21, 5}, 4, 4},   // 17
    {{21, 5, 8}, 1, 3},    // 18
    {{23, 21, 18}, 0, 2},  // 19
    {{21, 5, 20}, 2, 3},   // 20
    {{36, 21, 8}, 1, 2},   // 21
    kNoEntry,              // 22
    {{36, 31, 20}, 1, 2},  // 23
    kNoEntry,              // 24
    kNoEntry,              // 25
    {{36, 31, 20}, 1, 3},  // 26
    kNoEntry,              // 27
    kNoEntry,              // 28
    {{36, 31, 20}, 1, 2},  // 29
    kNoEntry,              // 30
    {{36, 2, 19}, 2, 3},   // 31
    {{36, 21, 20}, 0, 2},  // 32
    {{31, 21, 20}, 3, 3},  // 33
    kNoEntry,              // 34
    {{33, 11, 35}, 3, 2},  // 35
    {{33, 11, 35}, 0, 2},  // 36
    {{33, 11, 35}, 0, 3},  // 37
    {{33, 11, 35}, 0, 4},  // 38
    {{33, 11, 35}, 4, 4},  // 39
    kNoEntry,              // 40
    kNoEntry,              // 41
    kNoEntry,              // 42
    kNoEntry,              // 43
}};

}  // namespace

const std::array<int8_t, kButtons>& Group(int tab) {
  // Tab 1 reads row 0 and tab 4 row 3; tab 0 or 5 reads the empty row 4.
  return kGroupTable[tab >= 1 && tab <= kGroups ? tab - 1 : kGroups];
}

SubTypeInfo Info(int subType) {
  return subType >= 0 && subType < kSubTypes ? kSubTypeTable[subType] : kNoEntry;
}

}  // namespace unit_types
