/*
 * Runs a CDataFileMgr on a generated data set in temporary directories and checks what it loads,
 * logs and shows. The fixture points the shared FileUtils at one root for written data and one for
 * packaged strings, and the tests then remove or rewrite single files before they call a load
 * method. Results come back through the loader's getters, the captured log lines tagged GameData
 * and the recorded message boxes. File roots and message boxes are shared state outside the
 * fixture, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/GameDataSet.h"
#include "devserver/TableFileWriter.h"
#include "system/FileUtils.h"
#include "system/MessageBox.h"
#include "system/PlatformLog.h"

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own manager and
// directories. The members are constructed before SetUp runs, which means the manager exists
// before the roots are set; loading therefore belongs in the test bodies.
class DataFileMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.setWritableRoot(writable.path());
    files.setAssetRoot(assets.path());
    engine::clearMessageBoxes();
    test_support::writeGameDataSet(writable, shape);
    test_support::writePackagedStrings(assets);
  }
  // The FileUtils object outlives the fixture, so its roots go back to relative names instead of
  // staying on this test's directories.
  void TearDown() override {
    files.setWritableRoot("writable");
    files.setAssetRoot("assets");
    engine::clearMessageBoxes();
  }
  // std::filesystem::remove returns false for a path that does not exist, so a mistyped name fails
  // the test instead of leaving the data set whole. The assertion leaves only this helper; the
  // calling test goes on.
  void remove(const std::string& path) {
    ASSERT_TRUE(std::filesystem::remove(writable.path() + "/" + path)) << path;
  }
  std::vector<std::string> logLines() const { return capture.textsWithTag("GameData"); }
  // Matches a whole line, so the argument must include the trailing newline that the load messages
  // carry.
  bool logged(const std::string& line) const {
    const auto lines = logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  engine::FileUtils& files = engine::FileUtils::instance();
  test_support::TempDir writable;
  test_support::TempDir assets;
  // Twenty campaigns are more than the 18 list slots, so two slots hold two campaigns and the load
  // order differs from the numeric one. Two missions each make mission 3 the first absent one.
  test_support::GameDataSetShape shape{.campaigns = 20, .missionsPerCampaign = 2};
  engine::LogCapture capture;
  CDataFileMgr manager;
  // Refers into manager, so it must stay declared after it. Through this reference the tests see
  // each later load or release.
  const CDataFileLoader& loader = manager.GetDataFileLoader();
};

// Builds the log of a complete load: 17 tables, two lines for each campaign, 10 more tables, then
// 15 string files. With 20 campaigns that is 17 + 40 + 10 + 15 = 82 lines. A table added to the
// load order needs its path here at the same position.
std::vector<std::string> expectedLoadLog(const std::vector<unsigned>& campaignsInListOrder) {
  std::vector<std::string> lines;
  const auto table = [&](const std::string& path) {
    lines.push_back("DATA:[" + path + "] Load OK!\n");
  };
  for (const char* path :
       {"data/upgrade.dat", "data/unitspec.dat", "data/item.dat", "data/itempackage.dat",
        "data/nationalbonus.dat", "data/battlecommand.dat", "data/buff.dat",
        "data/headquarters.dat", "data/barracks.dat", "data/armory.dat", "data/combatsupport.dat",
        "data/signalcorps.dat", "data/researchlab.dat", "data/trainingcenter.dat",
        "data/intelligenceagency.dat", "data/supplydepot.dat",
        "campaign/campaign/campaignlist.cdl"}) {
    table(path);
  }
  // A campaign's texts are loaded right after its own table, not with the other string files at
  // the end.
  for (unsigned c : campaignsInListOrder) {
    char id[8];
    // Pads to three digits, so campaign 19 gives 019.cdf and 019.xml.
    std::snprintf(id, sizeof id, "%03u", c);
    table(std::string("campaign/data/") + id + ".cdf");
    lines.push_back(std::string("XML String:[campaign/string/") + id + ".xml] Load OK!\n");
  }
  for (const char* path : {"data/resourcefarming.dat", "data/operationarea.dat",
                           "data/vipbenefit.dat", "data/dailyquest.dat", "data/dailyquestlist.dat",
                           "data/achievement.dat", "data/clanbuilding.dat", "data/clanshopitem.dat",
                           "data/clanshopitempackage.dat", "data/jointoperation.dat"}) {
    table(path);
  }
  for (const char* path :
       {"string/upgrade.xml", "string/unitspec.xml", "string/ui.xml", "string/system.xml",
        "string/item.xml", "string/itempackage.xml", "string/nationalbonus.xml",
        "string/building.xml", "string/battlecommand.xml", "string/resource.xml",
        "string/dailyquest.xml", "string/achievement.xml", "string/clanbuilding.xml",
        "string/clanshopitempackage.xml", "string/jointoperation.xml"}) {
    lines.push_back(std::string("XML String:[") + path + "] Load OK!\n");
  }
  return lines;
}

TEST_F(DataFileMgrTest, LoadsEverythingInTheFixedOrder) {
  ASSERT_EQ(manager.InitExternalFiles(), 1);
  // Campaign c is in list slot (c − 1) % 18 and slots load in order, camp before third and
  // step: slot 0 holds 1 and 19, slot 1 holds 2 and 20, then 3 to 18.
  std::vector<unsigned> order = {1, 19, 2, 20};
  for (unsigned c = 3; c <= 18; ++c) order.push_back(c);
  // Comparing the whole vector makes a missing, extra or swapped line fail, not just a failed
  // load.
  EXPECT_EQ(logLines(), expectedLoadLog(order));
  EXPECT_TRUE(engine::shownMessageBoxes().empty());
}

// Looks up present ids beside absent ones, which must give null: VIP level 15 exists and 16 does
// not, mission 19.2 exists and 19.3 does not.
TEST_F(DataFileMgrTest, RecordsAndTextsOfALoadedDataSet) {
  ASSERT_EQ(manager.InitExternalFiles(), 1);
  ASSERT_NE(loader.GetUnitSpecData(7), nullptr);
  EXPECT_EQ(loader.GetUnitSpecData(7)->grade, 7);
  EXPECT_EQ(loader.GetUnitSpecData(13), nullptr);
  EXPECT_EQ(loader.GetItemData(10)->amount, 10u);
  EXPECT_EQ(loader.GetVIPBenefitData(15)->tacticPointPurchases, 15);
  EXPECT_EQ(loader.GetVIPBenefitData(16), nullptr);
  EXPECT_EQ(loader.GetCampaignData(19)->head.requiredLevel, 19);
  EXPECT_EQ(loader.GetMissionData(19, 2)->tacticPointCost, 2);
  EXPECT_EQ(loader.GetMissionData(19, 3), nullptr);
  EXPECT_EQ(loader.GetMissionData(21, 1), nullptr);
  EXPECT_EQ(loader.GetBattleBuffData(11, 5)->effect.turns, 2);
  EXPECT_EQ(loader.GetBattleCommandData(2, 4, 3)->bapCost, 10);
  EXPECT_EQ(loader.GetBattleCommandData(2, 5, 0), nullptr);
  EXPECT_NE(loader.GetBuildingResearchLabData(), nullptr);
  EXPECT_NE(loader.GetBuildingIntelligenceAgencyData(), nullptr);
  // Compares addresses: the generic lookup must return the basic part inside the supply depot's
  // own record, not a copy.
  EXPECT_EQ(manager.GetBuildingData(8), &loader.GetBuildingSupplyDepotData()->basic);
  EXPECT_EQ(manager.GetBuildingData(8)->building, 8);
  EXPECT_EQ(manager.GetBuildingData(9), nullptr);
  // The result is untyped here; its first byte must equal the requested id.
  EXPECT_EQ(*static_cast<const uint8_t*>(manager.GetClanBuildingBasicData(5)), 5);
  EXPECT_EQ(manager.GetClanBuildingBasicData(6), nullptr);

  EXPECT_STREQ(loader.GetUIString(3), "UI 3");
  EXPECT_EQ(loader.GetUIString(21), nullptr);
  EXPECT_STREQ(loader.GetSystemString(20), "System 20");
  EXPECT_STREQ(loader.GetUnitName(7), "Unit 7");
  EXPECT_STREQ(loader.GetUnitSubName(7), "Unit 7 subname");
  EXPECT_STREQ(loader.GetUpgradeDescription(78), "Upgrade 78 description");
  EXPECT_STREQ(loader.GetMissionName(19, 2), "Mission 19.2");
  EXPECT_STREQ(loader.GetMissionSubName(19, 2), "Mission 19.2 subname");
  EXPECT_STREQ(loader.GetMissionDescription(19, 2), "Mission 19.2 description");
  EXPECT_STREQ(loader.GetCampaignName(20), "Campaign 20");
  // The three arguments are packed into one id with the first in the lowest byte: 2 + 4 * 256 + 3
  // * 65536 = 197634.
  EXPECT_STREQ(loader.GetBattleCommandName(2, 4, 3), "Command 197634");
  EXPECT_STREQ(loader.GetNationalBonusLevelName(67, 4), "Bonus 67.4");
  EXPECT_STREQ(loader.GetAchievementName(104, 2), "Achievement 104.2");
  EXPECT_STREQ(loader.GetBuildingName(4), "Building 4");
  EXPECT_STREQ(loader.GetBuildingLevelEffect(4, 1), "first level");
  // An existing building gives an empty string here, unlike the absent ids above, which give null.
  EXPECT_STREQ(loader.GetBuildingSepcialEffect(4), "");
  EXPECT_STREQ(loader.GetClanBuildingName(5), "ClanBuilding 5");
  EXPECT_STREQ(loader.GetItemPackageName(1), "Package 1");
  EXPECT_STREQ(loader.GetClanItemPackageDescription(2), "ClanPackage 2 description");
  EXPECT_STREQ(loader.GetDailyQuestName(9), "Quest 9");
  EXPECT_STREQ(loader.GetJointOperationName(3), "Operation 3");
  EXPECT_STREQ(loader.GetJointOperationTarget(3), "target");
  // Resource texts are numbered group.index, with a description five after its name: building
  // resource 1 is 0.1 and 0.6. Unit resources start at group 1, so (3, 4) reads 4.4 and the
  // description of (0, 0) reads 1.5.
  EXPECT_STREQ(loader.GetBuildingResourceName(1), "Resource 0.1");
  EXPECT_STREQ(loader.GetBuildingResourceDescription(1), "Resource 0.6");
  EXPECT_STREQ(loader.GetUnitResourceName(3, 4), "Resource 4.4");
  EXPECT_STREQ(loader.GetUnitResourceDescription(0, 0), "Resource 1.5");
  EXPECT_STREQ(loader.GetVeteranPointName(), "Resource 5.0");
  EXPECT_STREQ(loader.GetPromotionOrderDescription(), "Resource 6.5");
  EXPECT_STREQ(loader.GetBluePrintName(), "Resource 7.0");

  // After the release, lookups must give null again, for records as well as texts.
  manager.GetDataFileLoader().ReleaseFileLoader();
  EXPECT_EQ(loader.GetUnitSpecData(7), nullptr);
  EXPECT_EQ(loader.GetUIString(3), nullptr);
}

// Building levels count from 1, so level 2 reads LEVEL_2, and level 16 reads the SPECIAL text.
// Clan building levels count from 0, so 10 reads LEVEL_11. A level without a text, such as 300,
// gives an empty string.
TEST_F(DataFileMgrTest, LevelTextsOfBuildingsAndClanBuildings) {
  writable.write("string/building.xml",
                 "<XML_ROOT><HEADER TYPE=\"7\"/><DATA><NODE Index=\"1\"><NAME>B</NAME>"
                 "<LEVEL_1>one</LEVEL_1><LEVEL_2>two</LEVEL_2><SPECIAL>sp</SPECIAL></NODE>"
                 "</DATA></XML_ROOT>");
  writable.write("string/clanbuilding.xml",
                 "<XML_ROOT><HEADER TYPE=\"16\"/><DATA><NODE Index=\"1\"><NAME>C</NAME>"
                 "<LEVEL_1>one</LEVEL_1><LEVEL_11>eleven</LEVEL_11></NODE></DATA></XML_ROOT>");
  ASSERT_EQ(manager.LoadStringFile("string/building.xml", true), 1);
  ASSERT_EQ(manager.LoadStringFile("string/clanbuilding.xml", true), 1);
  EXPECT_STREQ(loader.GetBuildingLevelEffect(1, 1), "one");
  EXPECT_STREQ(loader.GetBuildingLevelEffect(1, 2), "two");
  EXPECT_STREQ(loader.GetBuildingLevelEffect(1, 16), "sp");
  EXPECT_STREQ(loader.GetBuildingLevelEffect(1, 300), "");
  EXPECT_STREQ(loader.GetClanBuildingDescription(1, 0), "one");
  EXPECT_STREQ(loader.GetClanBuildingDescription(1, 10), "eleven");
}

// The log lines just before and just after buff.dat in the load order show where the tables stop.
// A result of 0 does not mean that nothing was loaded, since the strings are still read.
TEST_F(DataFileMgrTest, MissingTableShowsMessageBoxStopsTheTablesButNotTheStrings) {
  remove("data/buff.dat");
  EXPECT_EQ(manager.InitExternalFiles(), 0);
  const auto boxes = engine::shownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Data File is empty <filename = data/buff.dat>");
  EXPECT_EQ(boxes[0].title, "TutorialMgr error");
  EXPECT_TRUE(logged("DATA:[data/battlecommand.dat] Load OK!\n"));
  EXPECT_FALSE(logged("DATA:[data/headquarters.dat] Load OK!\n"));
  EXPECT_EQ(loader.GetDataDeposit().GetSize(eDataType_Buff), 0);
  EXPECT_STREQ(loader.GetUIString(1), "UI 1") << "the strings load after a table failed";
}

// Campaign 19 shares slot 0 with campaign 1, so its texts are logged before campaign 2 fails. The
// first table after the campaigns must then stay empty.
TEST_F(DataFileMgrTest, MissingCampaignFileStopsTheLaterTables) {
  remove("campaign/data/002.cdf");
  EXPECT_EQ(manager.LoadDataFile(), 0);
  ASSERT_EQ(engine::shownMessageBoxes().size(), 1u);
  EXPECT_EQ(engine::shownMessageBoxes()[0].text,
            "Data File is empty <filename = campaign/data/002.cdf>");
  EXPECT_TRUE(logged("XML String:[campaign/string/019.xml] Load OK!\n"));
  EXPECT_FALSE(logged("DATA:[data/resourcefarming.dat] Load OK!\n"));
  EXPECT_TRUE(loader.GetDataDeposit().GetBuildingResourceFarmingData()->empty());
}

// Writes four bad versions of one table in turn: version 2, a 20-byte body under a count of 3,
// type 28 in place of 21, and no bytes at all. The short body is logged as a version error too.
// The empty file adds no log line, so three lines are expected for four failures.
TEST_F(DataFileMgrTest, BrokenTablesAreLoggedByKind) {
  test_support::TableFile badVersion = test_support::recordTable(21, {});
  badVersion.version = 2;
  writable.write("data/item.dat", badVersion.bytes());
  EXPECT_EQ(manager.LoadDataFile("data/item.dat"), 0);
  test_support::TableFile shortFile(21, 3, std::string(20, '\0'));
  writable.write("data/item.dat", shortFile.bytes());
  EXPECT_EQ(manager.LoadDataFile("data/item.dat"), 0);
  writable.write("data/item.dat", test_support::TableFile(28, 0, "").bytes());
  EXPECT_EQ(manager.LoadDataFile("data/item.dat"), 0);
  writable.write("data/item.dat", "");
  EXPECT_EQ(manager.LoadDataFile("data/item.dat"), 0);
  EXPECT_EQ(logLines(),
            (std::vector<std::string>{"DATA:[data/item.dat] Load Failed! Version Err!\n",
                                      "DATA:[data/item.dat] Load Failed! Version Err!\n",
                                      "DATA:[data/item.dat] Load Failed! Type Err!\n"}));
  EXPECT_EQ(engine::shownMessageBoxes().size(), 1u) << "an empty file is reported as missing";
}

// A failed string file ends the string load: system.xml before it is in, itempackage.xml after it
// is not.
TEST_F(DataFileMgrTest, MissingStringFileStopsTheStrings) {
  remove("string/item.xml");
  EXPECT_EQ(manager.LoadExternalStringFile(), 0);
  EXPECT_TRUE(logged("XML String:[string/system.xml] Load OK!\n"));
  EXPECT_TRUE(logged("XML String:[string/item.xml] Load Failed!\n"));
  EXPECT_FALSE(logged("XML String:[string/itempackage.xml] Load OK!\n"));
  EXPECT_EQ(loader.GetItemPackageName(1), nullptr);
}

TEST_F(DataFileMgrTest, PackagedLanguageStrings) {
  EXPECT_EQ(manager.LoadInternalStringFile(), 1);
  EXPECT_STREQ(loader.GetLanguageString(2, 5), "Language 2.5");
  EXPECT_STREQ(loader.GetLanguageString(5, 1), "Language 5.1");
  EXPECT_EQ(loader.GetLanguageString(6, 1), nullptr);
  EXPECT_EQ(loader.GetUIString(1), nullptr) << "only the packaged strings are loaded";

  std::filesystem::remove(assets.path() + "/string/system_03.xml");
  // A fresh manager is needed because the first one already holds all languages.
  CDataFileMgr fresh;
  // Drops the lines of the first load, whose success line for system_04.xml would otherwise break
  // the check below.
  capture.clear();
  EXPECT_EQ(fresh.LoadInternalStringFile(), 0);
  EXPECT_EQ(capture.textsWithTag("GameData").back(),
            "XML String:[string/system_03.xml] Load Failed!\n");
  EXPECT_FALSE(logged("XML String:[string/system_04.xml] Load OK!\n"));
  EXPECT_STREQ(fresh.GetDataFileLoader().GetLanguageString(2, 1), "Language 2.1");
}

// The group number becomes part of the file name, so group 2 asks for seasonunitlist_2.dat, which
// the data set lacks.
TEST_F(DataFileMgrTest, SeasonUnitListOfTheServerGroup) {
  EXPECT_EQ(manager.LoadServerGroupDataFile(1), 1);
  EXPECT_EQ(loader.GetDataDeposit().GetSeasonBonusUnitData(), (SeasonUnitList{4, 8, 12}));
  EXPECT_EQ(manager.LoadServerGroupDataFile(2), 0);
  EXPECT_EQ(engine::shownMessageBoxes().back().text,
            "Data File is empty <filename = data/seasonunitlist_2.dat>");
}

TEST(SingletonTest, OneInstanceUntilTheOwnerDeletesIt) {
  CDataFileMgr* first = singleton<CDataFileMgr>::InstancePtr();
  EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr(), first);
  singleton<CDataFileMgr>::DestroyInstance();
  CDataFileMgr* second = singleton<CDataFileMgr>::InstancePtr();
  // Not compared with first, because the allocator may hand out the same address again.
  EXPECT_NE(second, nullptr);
  // Deleting the object directly leaves the static pointer dangling, so it must be cleared by hand
  // before anyone asks for the instance again.
  delete second;
  singleton<CDataFileMgr>::s_Instance = nullptr;
}

}  // namespace
