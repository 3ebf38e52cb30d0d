#pragma once

#include <string>

struct _sItemData;
struct _sItemPackageData;

// How an item's amount is written: the shop's detail views as "%d"; the reward boards as "x%d",
// except "%d" for the resource kinds 1 to 6. Timed goods (kinds 10 and 11) count whole days.
enum class eAmountStyle { Shop, Board };
std::string ItemAmountText(const _sItemData& item, eAmountStyle style = eAmountStyle::Shop);

// A package's picture frame (by its icon number) and its name (empty when the texts lack it).
std::string PackageFrame(const _sItemPackageData& package);
std::string PackageName(const _sItemPackageData& package);
