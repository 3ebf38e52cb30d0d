#pragma once

#include <cstdint>
#include <vector>

#include "state/UnitCard.h"

class CUnitMenuItem;

// The unit-pick lists' row operations. The rows are the list's own: none is made, moved or
// dropped here; only the cards they hold change.
using UnitRowList = std::vector<CUnitMenuItem*>;

// Takes the cards out of every row, looks each up again in the player state by its DB id (a
// unit the player no longer holds is left out), orders them with SortByOption and gives them
// back from the first row on, so the cards stand before the empty rows.
void SortUnitList(UnitRowList& rows, eSort sort, eFilter filter);

// The first row whose card has that DB id; null when none (empty rows never match).
CUnitMenuItem* FindItemByDBID(const UnitRowList& rows, uint64_t dbId);

// Among the enabled rows holding a card with a non-zero DB id, in row order: the one before
// (after) the row of dbId, wrapping around; that row itself when it is the only one; null when
// dbId is not among them.
CUnitMenuItem* FindPrevItem(const UnitRowList& rows, uint64_t dbId);
CUnitMenuItem* FindNextItem(const UnitRowList& rows, uint64_t dbId);
