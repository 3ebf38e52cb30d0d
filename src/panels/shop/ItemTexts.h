#pragma once

#include <string>

struct _sItemData;
struct _sItemPackageData;

// What the shop's detail views show of an item: its amount as "%d", or for the timed goods
// (kinds 10 and 11) its duration in whole days; and its picture's frame name.
std::string ItemAmountText(const _sItemData& item);
std::string ItemIconFrame(const _sItemData& item);

// A package's picture frame (by its icon number) and its name (empty when the texts lack it).
std::string PackageFrame(const _sItemPackageData& package);
std::string PackageName(const _sItemPackageData& package);
