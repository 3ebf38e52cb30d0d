/*
 * Reads the game's data files from disk into the deposits of the loader it owns. Table files,
 * campaign files and downloaded strings come from the writable folder, while the language strings
 * are located through the file search of FileUtils. InitExternalFiles runs the main sequence of
 * tables, campaigns and strings; the packaged strings and the season unit list have their own
 * calls. The campaign list has to be in the deposit before LoadCampaign, which takes the file
 * names from it. A failed load leaves what was already read in place.
 */
#include "data/DataFileMgr.h"

#include <cstdio>
#include <string>
#include <vector>

#include "system/FileUtils.h"
#include "system/MessageBox.h"
#include "system/PlatformLog.h"

namespace {

constexpr const char* kLogTag = "GameData";

// The load order; the campaigns that the campaign list names are loaded right after it.
constexpr const char* kTablesUpToCampaignList[] = {
    "data/upgrade.dat",
    "data/unitspec.dat",
    "data/item.dat",
    "data/itempackage.dat",
    "data/nationalbonus.dat",
    "data/battlecommand.dat",
    "data/buff.dat",
    "data/headquarters.dat",
    "data/barracks.dat",
    "data/armory.dat",
    "data/combatsupport.dat",
    "data/signalcorps.dat",
    "data/researchlab.dat",
    "data/trainingcenter.dat",
    "data/intelligenceagency.dat",
    "data/supplydepot.dat",
    "campaign/campaign/campaignlist.cdl",
};

// The season unit list isn't among these, because its file name depends on the server group;
// LoadServerGroupDataFile reads it.
constexpr const char* kTablesAfterCampaigns[] = {
    "data/resourcefarming.dat", "data/operationarea.dat",  "data/vipbenefit.dat",
    "data/dailyquest.dat",      "data/dailyquestlist.dat", "data/achievement.dat",
    "data/clanbuilding.dat",    "data/clanshopitem.dat",   "data/clanshopitempackage.dat",
    "data/jointoperation.dat",
};

// Campaign strings are missing here on purpose of the load order: LoadCampaign reads them together
// with each campaign's table.
constexpr const char* kExternalStringFiles[] = {
    "string/upgrade.xml",
    "string/unitspec.xml",
    "string/ui.xml",
    "string/system.xml",
    "string/item.xml",
    "string/itempackage.xml",
    "string/nationalbonus.xml",
    "string/building.xml",
    "string/battlecommand.xml",
    "string/resource.xml",
    "string/dailyquest.xml",
    "string/achievement.xml",
    "string/clanbuilding.xml",
    "string/clanshopitempackage.xml",
    "string/jointoperation.xml",
};

constexpr int kPackagedLanguageFiles = 6;
// Upper bound for reading campaignIds when no zero id ends the list earlier; it must not exceed
// the length of that array.
constexpr unsigned kCampaignsPerListSlot = 32;

// The format must contain exactly one conversion for an unsigned value. Text beyond 63 characters
// would be cut off; the longest name built here, a season list with a ten-digit group, has 34.
std::string Formatted(const char* format, unsigned value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Joins without adding a separator, so the writable folder has to end in one.
std::string WritablePath(const char* path) {
  return engine::FileUtils::instance().getWritablePath() + path;
}

}  // namespace

CDataFileMgr::CDataFileMgr() { loader_.InitFileLoader(); }

CDataFileMgr::~CDataFileMgr() = default;

int CDataFileMgr::LoadDataFile(const char* path) {
  const std::vector<uint8_t> bytes =
      engine::FileUtils::instance().getFileData(WritablePath(path), "rb");
  // A missing file and an empty one look the same here, as no bytes; neither is passed to the
  // table reader.
  if (bytes.empty()) {
    engine::messageBox(std::string("Data File is empty <filename = ") + path + ">",
                       "TutorialMgr error");
    return 0;
  }
  const int result = loader_.GetDataDeposit().DataLoadFromBuffer(
      bytes.data(), static_cast<unsigned>(bytes.size()));
  switch (result) {
    case eDataLoad_OK:
      engine::platformLogf(engine::LogPriority::Info, kLogTag, "DATA:[%s] Load OK!\n", path);
      return 1;
    // Length errors share the version message, so this log line can also mean a file of the wrong
    // size.
    case eDataLoad_VersionError:
    case eDataLoad_LengthError:
      engine::platformLogf(engine::LogPriority::Error, kLogTag,
                           "DATA:[%s] Load Failed! Version Err!\n", path);
      return 0;
    case eDataLoad_TypeError:
      engine::platformLogf(engine::LogPriority::Error, kLogTag,
                           "DATA:[%s] Load Failed! Type Err!\n", path);
      return 0;
    default:
      engine::platformLogf(engine::LogPriority::Error, kLogTag,
                           "DATA:[%s] Load Failed! Unknown Err!\n", path);
      return 0;
  }
}

int CDataFileMgr::LoadDataFile() {
  for (const char* path : kTablesUpToCampaignList) {
    if (!LoadDataFile(path)) return 0;
  }
  // Must follow the first group, whose last file is the campaign list.
  if (!LoadCampaign()) return 0;
  for (const char* path : kTablesAfterCampaigns) {
    if (!LoadDataFile(path)) return 0;
  }
  return 1;
}

// Tries all 6 * 2 * 3 * 3 = 108 list keys and skips those without a list. When no key has one,
// nothing is loaded and the result is still 1. A campaign named in two lists is loaded twice.
int CDataFileMgr::LoadCampaign() {
  const CDataDeposit& deposit = loader_.GetDataDeposit();
  for (unsigned char first = 0; first <= 5; ++first) {
    for (unsigned char camp = 0; camp <= 1; ++camp) {
      for (unsigned char third = 0; third <= 2; ++third) {
        for (unsigned char step = 0; step <= 2; ++step) {
          const _sCampaignListData* list = deposit.GetCampaignListData(first, camp, third, step);
          if (list == nullptr) continue;
          // A zero id ends the list. The list is still being read while the loads below add to the
          // same deposit, so its record has to stay in place during them.
          for (unsigned n = 0; n < kCampaignsPerListSlot && list->campaignIds[n] != 0; ++n) {
            const unsigned id = list->campaignIds[n];
            // Id 7 gives campaign/data/007.cdf. The temporary string lives until the call has
            // returned, so the pointer stays valid for it.
            if (!LoadDataFile(Formatted("campaign/data/%03u.cdf", id).c_str())) return 0;
            if (!LoadStringFile(Formatted("campaign/string/%03u.xml", id).c_str(), true)) {
              return 0;
            }
          }
        }
      }
    }
  }
  return 1;
}

int CDataFileMgr::LoadStringFile(const char* path, bool external) {
  CStringDeposit& strings = loader_.GetStringDeposit();
  int result = 0;
  if (external) {
    result = strings.LoadFromfile(WritablePath(path));
  } else {
    const engine::FileUtils& files = engine::FileUtils::instance();
    const std::vector<uint8_t> bytes = files.getFileData(files.fullPathForFilename(path), "rb");
    result = strings.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<unsigned>(bytes.size()));
  }
  // Only 1 is logged as success, while callers test for nonzero; a string reader therefore has to
  // return 0 on failure.
  if (result == 1) {
    engine::platformLogf(engine::LogPriority::Info, kLogTag, "XML String:[%s] Load OK!\n", path);
  } else {
    engine::platformLogf(engine::LogPriority::Error, kLogTag, "XML String:[%s] Load Failed!\n",
                         path);
  }
  return result;
}

int CDataFileMgr::LoadInternalStringFile() {
  int result = 0;
  for (int n = 0; n < kPackagedLanguageFiles; ++n) {
    result = LoadStringFile(Formatted("string/system_%02u.xml", n).c_str(), false);
    // Files after the failing one aren't tried, and the strings loaded before it stay.
    if (!result) break;
  }
  return result;
}

int CDataFileMgr::LoadExternalStringFile() {
  for (const char* path : kExternalStringFiles) {
    if (!LoadStringFile(path, true)) return 0;
  }
  return 1;
}

int CDataFileMgr::InitExternalFiles() {
  // Both results are stored before they are combined; with the calls inside the && expression, a
  // table failure would skip the strings.
  const int tables = LoadDataFile();
  const int strings = LoadExternalStringFile();
  return tables && strings ? 1 : 0;
}

// The group number isn't padded: group 12 reads data/seasonunitlist_12.dat. InitExternalFiles
// doesn't include this, so it needs a call of its own.
int CDataFileMgr::LoadServerGroupDataFile(unsigned int groupNumber) {
  return LoadDataFile(Formatted("data/seasonunitlist_%u.dat", groupNumber).c_str());
}

const _sBuildingBasicData* CDataFileMgr::GetBuildingData(unsigned char building) const {
  // The tables 8 to 16 are consecutive, so the limit is 16 - 8 = 8, and building 5 is table 13.
  // Without the check, building 9 would return a resource farming record as a building.
  if (building > eDataType_SupplyDepot - eDataType_Headquarters) return nullptr;
  return static_cast<const _sBuildingBasicData*>(loader_.GetDataDeposit().GetData(
      0, static_cast<eDataType>(eDataType_Headquarters + building)));
}

const void* CDataFileMgr::GetClanBuildingBasicData(unsigned char building) const {
  // The limit is 33 - 28 = 5; building 2 is table 30. The result is untyped because the record
  // type differs between buildings, so the caller has to cast by building number.
  if (building > eDataType_ClanBuilding5 - eDataType_ClanBuilding0) return nullptr;
  return loader_.GetDataDeposit().GetData(
      0, static_cast<eDataType>(eDataType_ClanBuilding0 + building));
}
