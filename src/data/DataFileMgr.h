#pragma once

#include "data/DataFileLoader.h"
#include "data/tables/BuildingRecords.h"

// The process-wide owner of the static game data (reached as singleton<CDataFileMgr>): reads
// the table and string files in their fixed order, logs each file's result, and holds the
// loader that answers every lookup. Each load returns 1 on success and 0 on failure.
class CDataFileMgr {
 public:
  CDataFileMgr();
  virtual ~CDataFileMgr();
  CDataFileMgr(const CDataFileMgr&) = delete;
  CDataFileMgr& operator=(const CDataFileMgr&) = delete;

  CDataFileLoader& GetDataFileLoader() { return loader_; }
  const CDataFileLoader& GetDataFileLoader() const { return loader_; }

  // One table file, by its path relative to the writable folder. A missing or empty file
  // shows a message box; every result is logged.
  int LoadDataFile(const char* path);
  // Every table file in the load order, the campaigns included; stops at the first failure.
  int LoadDataFile();
  // The campaign and campaign string files that the campaign list names, in list order.
  int LoadCampaign();
  // A string file: downloaded (external, from the writable folder) or packaged.
  int LoadStringFile(const char* path, bool external);
  // The packaged language strings string/system_00.xml to _05.xml; the last result.
  int LoadInternalStringFile();
  // The downloaded string files; stops at the first failure.
  int LoadExternalStringFile();
  // The tables and then the downloaded strings (the strings are loaded even after a table
  // failed); 1 only when both loaded, so a missing table is not mistaken for success.
  int InitExternalFiles();
  // The season unit list of an account server group, data/seasonunitlist_<group>.dat.
  int LoadServerGroupDataFile(unsigned int groupNumber);

  // Base-camp building 0 to 8 (every record begins with the basic part); null otherwise.
  const _sBuildingBasicData* GetBuildingData(unsigned char building) const;
  // Clan building 0 to 5 (_sClanBuilding0Data, _sClanBuilding1Data, _sClanUnitBuildingData);
  // null otherwise.
  const void* GetClanBuildingBasicData(unsigned char building) const;

 private:
  CDataFileLoader loader_;
};
