/*
 * Sorts the cards held by a list of unit rows and finds rows by DB id. Sorting hands the cards out
 * anew over rows that stay where they are, so a row found before a sort may hold another unit
 * afterwards. Stepping to a neighbour works on a filtered copy of the list, built on each call.
 */
#include "panels/kit/UnitRows.h"

#include "data/Singleton.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

uint64_t DbIdOf(const CUnitMenuItem* row) {
  return row && row->GetCard() ? row->GetCard()->GetDBInfo().UnitDBID : 0;
}

bool IsCandidate(const CUnitMenuItem* row) { return row && row->isEnabled() && DbIdOf(row) != 0; }

// The candidate before (forward false) or after the row of dbId, wrapping.
CUnitMenuItem* Neighbour(const UnitRowList& rows, uint64_t dbId, bool forward) {
  std::vector<CUnitMenuItem*> candidates;
  size_t at = rows.size();
  for (CUnitMenuItem* row : rows) {
    if (!IsCandidate(row)) continue;
    if (at == rows.size() && DbIdOf(row) == dbId) at = candidates.size();
    candidates.push_back(row);
  }
  if (at == rows.size()) return nullptr;
  const size_t count = candidates.size();
  // Adding count - 1 steps back without going below zero in unsigned arithmetic: with 3 candidates
  // and at 0, (0 + 3 - 1) % 3 gives 2, the last one.
  return candidates[(forward ? at + 1 : at + count - 1) % count];
}

}  // namespace

void SortUnitList(UnitRowList& rows, eSort sort, eFilter filter) {
  const CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  UnitCardList cards;
  cards.reserve(rows.size());
  for (CUnitMenuItem* row : rows) {
    if (row == nullptr) continue;
    if (row->GetCard() != nullptr) {
      // The id is read from the row's card, so the lookup has to come before PurgeCard.
      if (CUnitCard* card = user.GetUnitCardByDBID(DbIdOf(row))) cards.push_back(card);
    }
    row->PurgeCard();
  }
  SortByOption(cards, sort, filter);
  size_t next = 0;
  for (CUnitMenuItem* row : rows) {
    if (row == nullptr || next == cards.size()) continue;
    row->SetCard(cards[next++]);
  }
}

CUnitMenuItem* FindItemByDBID(const UnitRowList& rows, uint64_t dbId) {
  for (CUnitMenuItem* row : rows) {
    if (row && row->GetCard() && DbIdOf(row) == dbId) return row;
  }
  return nullptr;
}

CUnitMenuItem* FindPrevItem(const UnitRowList& rows, uint64_t dbId) { return Neighbour(rows, dbId, false); }

CUnitMenuItem* FindNextItem(const UnitRowList& rows, uint64_t dbId) { return Neighbour(rows, dbId, true); }
