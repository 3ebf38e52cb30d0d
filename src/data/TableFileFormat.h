#pragma once

#include <cstdint>

#include "data/tables/CampaignRecords.h"
#include "data/tables/ClanRecords.h"
#include "data/tables/OperationAreaRecords.h"

// The binary table file. Every integer is little-endian; every file starts with a 12-byte
// header:
//
//   offset  size  field
//   0       1     table type (eDataType)
//   1       1     unused
//   2       2     format version, always 1
//   4       2     record count (the list count of the list layouts that say so)
//   6       2     unused
//   8       4     total length of the file, header included
//
// The body follows at offset 12; its form is the type's layout (TableLayout.h):
//   Keyed, Single, CampaignList (6), OperationArea (19)
//                      record count × record of the type's record size
//   PickUpLists (5)    list count:2 | entry count:2 per list | per list, its entries, each
//                      unit id:2, weight:2
//   Campaign (7)       record count 1 | campaign head (10) | mission count (from the head) ×
//                      mission (4924)
//   ResourceFarming (17)
//                      record count lists, each entry count:2 | entries × battle id (4)
//   ClanBuildings (27) clan buildings 0 to 5 back to back (292 + 1468 + 4 × 3088): the file is
//                      14124 bytes long
//   SeasonUnits (34)   normal count:2 | bonus count:2 | normal unit ids:2 | bonus unit ids:2
// A count that covers more bytes than the file holds refuses the file.

inline constexpr unsigned kTableHeaderSize = 12;
inline constexpr unsigned kTableTypeOffset = 0;
inline constexpr unsigned kTableVersionOffset = 2;
inline constexpr unsigned kTableRecordCountOffset = 4;
inline constexpr unsigned kTableTotalLengthOffset = 8;
inline constexpr uint16_t kTableFormatVersion = 1;
static_assert(kTableTotalLengthOffset + sizeof(uint32_t) == kTableHeaderSize);

inline constexpr unsigned kCampaignHeadSize = sizeof(_sCampaign_Data);
inline constexpr unsigned kMissionSize = sizeof(_sMission_Data);
static_assert(kCampaignHeadSize == 10 && kMissionSize == 4924);
static_assert(sizeof(_sBattleID) == 4 && sizeof(_sOperationAreaData) == 8);

inline constexpr unsigned kClanBuildingFileLength = 14124;
static_assert(kTableHeaderSize + sizeof(_sClanBuilding0Data) + sizeof(_sClanBuilding1Data) +
                  4 * sizeof(_sClanUnitBuildingData) ==
              kClanBuildingFileLength);
