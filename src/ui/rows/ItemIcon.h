#pragma once

#include <string>

struct _sItemData;

// The shop's picture of an item by its icon number, shown wherever an item is: the shop, the
// post, the quest and achievement rows, the boards.
std::string ItemIconFrame(const _sItemData& item);
