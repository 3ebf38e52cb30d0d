/*
 * Runs the CDataDeposit readers against good, malformed and truncated files. Each entry of
 * readerCases() joins a reader with a function that builds a valid file for it and a check that
 * the deposit serves that file, and ReaderTest repeats its three tests for every entry. Tests
 * further down cover what a shared test cannot: the dispatcher's own errors, counts stored inside
 * the body, and how much of the old data survives a refused file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "data/DataDeposit.h"
#include "devserver/TableFileWriter.h"

// Every reader against well-formed and malformed files.
namespace {

using test_support::RecordBytes;
using test_support::TableFile;

using Reader = int (CDataDeposit::*)(const unsigned char*, unsigned int);

// Member functions need the ->* or .* call form, and a std::string is passed because it can hold
// zero bytes along with its exact size.
int load(CDataDeposit& deposit, Reader reader, const std::string& bytes) {
  return (deposit.*reader)(reinterpret_cast<const unsigned char*>(bytes.data()),
                           static_cast<unsigned>(bytes.size()));
}

// Distinct in every key column.
TableFile twoRecords(eDataType type) {
  // The records must not share a key, or the second would be dropped and keyedServed would see
  // size 1 instead of 2.
  return test_support::recordTable(type, {test_support::tableRecord(type).u8(0, 1).u8(2, 1),
                                          test_support::tableRecord(type).u8(0, 2).u8(2, 2)});
}

TableFile oneRecord(eDataType type) {
  return test_support::recordTable(type, {test_support::tableRecord(type).u8(1, 7)});
}

// The file is built by a function rather than stored, so each test gets a fresh copy to damage.
// The served check has to be false for an empty deposit, or the release and refusal tests would
// prove nothing.
struct ReaderCase {
  const char* name;
  Reader reader;
  std::function<TableFile()> file;
  // True while the deposit serves what file() holds.
  std::function<bool(const CDataDeposit&)> served;
};

// GoogleTest finds this by name when it prints a parameter; without it a failure would show the
// raw bytes of the struct.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Presence is tested through GetData because single-record tables may report size 1 with nothing
// loaded. The key is ignored for them, so 0 will do.
bool hasSingle(const CDataDeposit& deposit, eDataType type) {
  return deposit.GetData(0, type) != nullptr;
}

std::function<bool(const CDataDeposit&)> keyedServed(eDataType type) {
  // The type is captured by value, as the lambda is called long after this function has returned.
  return [type](const CDataDeposit& deposit) { return deposit.GetSize(type) == 2; };
}

std::function<bool(const CDataDeposit&)> singleServed(eDataType type) {
  return [type](const CDataDeposit& deposit) { return hasSingle(deposit, type); };
}

ReaderCase keyed(const char* name, Reader reader, eDataType type) {
  return {name, reader, [type] { return twoRecords(type); }, keyedServed(type)};
}

ReaderCase single(const char* name, Reader reader, eDataType type) {
  return {name, reader, [type] { return oneRecord(type); }, singleServed(type)};
}

// The six parts use the record layouts 28 to 33, in the order the combined file stores them.
std::array<RecordBytes, 6> clanBuildings() {
  return {test_support::tableRecord(28), test_support::tableRecord(29),
          test_support::tableRecord(30), test_support::tableRecord(31),
          test_support::tableRecord(32), test_support::tableRecord(33)};
}

const std::vector<ReaderCase>& readerCases() {
  // Built at the first call and shared afterwards. A new reader needs an entry here to get the
  // three ReaderTest checks.
  static const std::vector<ReaderCase> cases = {
      keyed("Upgrade", &CDataDeposit::LoadUpgradeData, eDataType_Upgrade),
      keyed("UnitSpec", &CDataDeposit::LoadUnitData, eDataType_UnitSpec),
      keyed("BattleCommand", &CDataDeposit::LoadBattleCommandData, eDataType_BattleCommand),
      keyed("NationalBonus", &CDataDeposit::LoadNationalBonusData, eDataType_NationalBonus),
      keyed("ItemPackage", &CDataDeposit::LoadItemPackageData, eDataType_ItemPackage),
      {"PickUpLists", &CDataDeposit::LoadUnitPickUpListData,
       [] {
         // Two lists make size 2, whatever number of entries each has.
         return test_support::pickUpListTable({{{1, 2}}, {{3, 4}, {5, 6}}});
       },
       [](const CDataDeposit& d) { return d.GetSize(eDataType_UnitPickUpList) == 2; }},
      {"CampaignList", &CDataDeposit::LoadCampaignListData,
       [] { return test_support::recordTable(6, {test_support::tableRecord(6).u16(4, 9)}); },
       [](const CDataDeposit& d) { return d.GetCampaignListData(0, 0, 0, 0) != nullptr; }},
      {"Campaign", &CDataDeposit::LoadCampaignData,
       [] { return test_support::campaignTable(5, 1, {test_support::missionRecord(1)}); },
       [](const CDataDeposit& d) { return d.GetData(5, eDataType_Campaign) != nullptr; }},
      single("Headquarters", &CDataDeposit::LoadHeadquartersData, eDataType_Headquarters),
      single("Barracks", &CDataDeposit::LoadBarracksData, eDataType_Barracks),
      single("Armory", &CDataDeposit::LoadArmoryData, eDataType_Armory),
      single("CombatSupport", &CDataDeposit::LoadCombatSupportData, eDataType_CombatSupport),
      single("SignalCorps", &CDataDeposit::LoadSignalCorpsData, eDataType_SignalCorps),
      single("ResearchLab", &CDataDeposit::LoadResearchLabData, eDataType_ResearchLab),
      single("TrainingCenter", &CDataDeposit::LoadTrainingCenterData, eDataType_TrainingCenter),
      single("IntelligenceAgency", &CDataDeposit::LoadIntelligenceAgencyData,
             eDataType_IntelligenceAgency),
      single("SupplyDepot", &CDataDeposit::LoadSupplyDepotData, eDataType_SupplyDepot),
      {"ResourceFarming", &CDataDeposit::LoadResourceFarmingData,
       [] {
         // Only list 0, the building list, is checked: it has one entry, and an emptied deposit
         // has none.
         return test_support::resourceFarmingTable({{{1, 1}}, {{2, 3}}});
       },
       [](const CDataDeposit& d) { return d.GetBuildingResourceFarmingData()->size() == 1; }},
      keyed("Buff", &CDataDeposit::LoadBuffData, eDataType_Buff),
      {"OperationArea", &CDataDeposit::LoadOperationAreaData,
       [] { return test_support::recordTable(19, {RecordBytes(8).u8(0, 3).u8(1, 4).u8(2, 1)}); },
       [](const CDataDeposit& d) { return d.GetOperationAreaData(3, 4)->kind == 1; }},
      keyed("VipBenefit", &CDataDeposit::LoadVipBenefitData, eDataType_VipBenefit),
      keyed("Item", &CDataDeposit::LoadItemData, eDataType_Item),
      keyed("DailyQuest", &CDataDeposit::LoadDailyQuestData, eDataType_DailyQuest),
      single("DailyQuestList", &CDataDeposit::LoadDailyQuestListData, eDataType_DailyQuestList),
      {"Achievement", &CDataDeposit::LoadAchievementData,
       [] {
         // Achievements are keyed by byte 1, which twoRecords() leaves the same in both records,
         // so this case sets it itself.
         return test_support::recordTable(
             24, {test_support::tableRecord(24).u8(1, 1), test_support::tableRecord(24).u8(1, 2)});
       },
       keyedServed(eDataType_Achievement)},
      keyed("ClanShopItem", &CDataDeposit::LoadClanItemData, eDataType_ClanShopItem),
      keyed("ClanShopPackage", &CDataDeposit::LoadClanPackageItemData, eDataType_ClanShopPackage),
      {"ClanBuilding", &CDataDeposit::LoadClanBuildingData,
       [] { return test_support::clanBuildingTable(clanBuildings()); },
       [](const CDataDeposit& d) { return hasSingle(d, eDataType_ClanBuilding5); }},
      {"SeasonUnits", &CDataDeposit::LoadSeasonUnitData,
       [] {
         // The bonus list is checked because it comes last in the file, after the normal ids.
         return test_support::seasonUnitTable({1, 2}, {3});
       },
       [](const CDataDeposit& d) { return d.GetSeasonBonusUnitData().size() == 1; }},
      keyed("JointOperation", &CDataDeposit::LoadJointOperationData, eDataType_JointOperation),
  };
  return cases;
}

class ReaderTest : public ::testing::TestWithParam<ReaderCase> {
 protected:
  CDataDeposit deposit;
};

// The same bytes go first through the reader and then through DataLoadFromBuffer, which picks the
// reader from the type in the file.
TEST_P(ReaderTest, WellFormedFileLoadsThroughReaderAndDispatcher) {
  const ReaderCase& c = GetParam();
  const std::string bytes = c.file().bytes();
  ASSERT_EQ(load(deposit, c.reader, bytes), eDataLoad_OK);
  EXPECT_TRUE(c.served(deposit));
  // Without this release the last check could pass on data left from the first load.
  deposit.ReleaseData();
  EXPECT_FALSE(c.served(deposit));
  ASSERT_EQ(load(deposit, &CDataDeposit::DataLoadFromBuffer, bytes), eDataLoad_OK);
  EXPECT_TRUE(c.served(deposit));
}

// One way to damage a file and the result it must give. The file is passed by value, so a change
// stays in the copy.
struct Malformation {
  const char* name;
  std::function<std::string(TableFile)> make;
  int result;
};

std::string cutBody(TableFile file) {
  // bytes() works out the total length from the current body, so the header agrees with the
  // shortened body and only the check of the contents can refuse the file.
  file.body.pop_back();
  return file.bytes();
}

const Malformation kMalformations[] = {
    {"version 2",
     [](TableFile f) {
       f.version = 2;
       return f.bytes();
     },
     eDataLoad_VersionError},
    {"version 0",
     [](TableFile f) {
       f.version = 0;
       return f.bytes();
     },
     eDataLoad_VersionError},
    {"total length one more",
     [](TableFile f) {
       // bytes() is called first to learn the real size; the header then claims one byte more than
       // the buffer has.
       f.totalLength = uint32_t(f.bytes().size() + 1);
       return f.bytes();
     },
     eDataLoad_LengthError},
    {"total length one less",
     [](TableFile f) {
       // The reverse case: the buffer is longer than the header says, which is refused as well.
       f.totalLength = uint32_t(f.bytes().size() - 1);
       return f.bytes();
     },
     eDataLoad_LengthError},
    {"header cut to 11 bytes", [](TableFile f) { return f.bytes().substr(0, 11); },
     eDataLoad_LengthError},
    {"header only",
     [](TableFile f) {
       // Records are announced but none follow. The count is set to 2 because an empty body with
       // no records could be a valid file for some tables.
       f.body.clear();
       f.count = 2;
       return f.bytes();
     },
     eDataLoad_LengthError},
    {"body one byte short", cutBody, eDataLoad_LengthError},
};

// A good file is loaded before each bad one, so the test shows that a refusal clears the old table
// and not merely that nothing new appears.
TEST_P(ReaderTest, MalformedFilesAreRefusedWithTheirResultAndLeaveNoTable) {
  const ReaderCase& c = GetParam();
  const std::string name = c.name;
  for (const Malformation& m : kMalformations) {
    SCOPED_TRACE(m.name);
    // A new deposit for each damage keeps one refusal from affecting the next.
    CDataDeposit fresh;
    ASSERT_EQ(load(fresh, c.reader, c.file().bytes()), eDataLoad_OK);
    const std::string bytes = m.make(c.file());
    EXPECT_EQ(load(fresh, c.reader, bytes), m.result);
    if (name == "Campaign") {
      // Campaigns add up over several files, so one bad file must not cost those already loaded.
      EXPECT_TRUE(c.served(fresh)) << "a refused campaign file keeps the campaigns loaded";
    } else if (name != "ResourceFarming") {
      // Resource farming is left out because its outcome depends on where the error lies;
      // ResourceFarmingReaderTest covers both cases.
      EXPECT_FALSE(c.served(fresh));
    }
  }
}

TEST_P(ReaderTest, EveryTruncatedBodyIsALengthError) {
  const ReaderCase& c = GetParam();
  const TableFile whole = c.file();
  // Long bodies are sampled to keep the test quick: 900 bytes are cut at every third length, while
  // anything under 600 bytes is cut at each length. The minimum of 1 matters, since a step of 0
  // would never end the loop.
  const size_t step = std::max<size_t>(1, whole.body.size() / 300);
  for (size_t kept = 0; kept < whole.body.size(); kept += step) {
    TableFile cut = whole;
    // Only the body shrinks; the record count stays, and bytes() writes a total length that
    // matches the cut. The reader has to notice from the count that data is missing.
    cut.body.resize(kept);
    const std::string text = cut.bytes();
    // An exact-size copy, so that reading one byte too far is caught.
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    CDataDeposit fresh;
    // The reader is called directly because load() takes a std::string, whose buffer has a
    // terminating zero after the data.
    ASSERT_EQ((fresh.*c.reader)(bytes.data(), unsigned(bytes.size())), eDataLoad_LengthError)
        << kept << " of " << whole.body.size() << " body bytes";
  }
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(AllReaders, ReaderTest, ::testing::ValuesIn(readerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataLoadFromBufferTest, TypesWithoutReaderAndEmptyBuffers) {
  CDataDeposit deposit;
  // 28, 31 and 33 are layouts of clan building parts, which are loaded through the combined file
  // and have no reader of their own. 255 is the largest value the type byte can hold.
  for (unsigned type : {28u, 31u, 33u, 36u, 255u}) {
    SCOPED_TRACE(type);
    const std::string bytes = TableFile(uint8_t(type), 0, "").bytes();
    EXPECT_EQ(deposit.DataLoadFromBuffer(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         unsigned(bytes.size())),
              eDataLoad_TypeError);
  }
  // With no bytes there is no type to judge, so the length error comes first.
  EXPECT_EQ(deposit.DataLoadFromBuffer(nullptr, 0), eDataLoad_LengthError);
  // Type 1 does have a reader, so the error is about the length and not the type.
  const unsigned char typeOnly[] = {1};
  EXPECT_EQ(deposit.DataLoadFromBuffer(typeOnly, 1), eDataLoad_LengthError);
}

// A campaign file holds exactly one campaign, so its header count must be 1; both 2 and 0 are
// refused although the body is intact.
TEST(CampaignReaderTest, CountOtherThanOneAndMissingMissionsAreLengthErrors) {
  CDataDeposit deposit;
  TableFile two = test_support::campaignTable(3, 1, {test_support::missionRecord(1)});
  two.count = 2;
  EXPECT_EQ(load(deposit, &CDataDeposit::LoadCampaignData, two.bytes()), eDataLoad_LengthError);
  TableFile none = two;
  none.count = 0;
  EXPECT_EQ(load(deposit, &CDataDeposit::LoadCampaignData, none.bytes()), eDataLoad_LengthError);
  // The head claims three missions but the file holds one.
  TableFile shortFile = test_support::campaignTable(3, 1, {test_support::missionRecord(1)});
  // Byte 8 of the body is the low byte of the mission count.
  shortFile.body[8] = 3;
  EXPECT_EQ(load(deposit, &CDataDeposit::LoadCampaignData, shortFile.bytes()),
            eDataLoad_LengthError);
  // The count is right this time, but nine bytes are too few for the campaign head.
  TableFile headCut(7, 1, std::string(9, '\0'));
  EXPECT_EQ(load(deposit, &CDataDeposit::LoadCampaignData, headCut.bytes()), eDataLoad_LengthError);
  // All four refused files went into the same deposit, and none left a campaign behind.
  EXPECT_EQ(deposit.GetSize(eDataType_Campaign), 0);
}

// The header is checked before the old lists are cleared, and the body after. The order of the
// steps matters: the version error must come while the lists are still loaded, as the body error
// empties them.
TEST(ResourceFarmingReaderTest, HeaderErrorKeepsListsAndBodyErrorEmptiesThem) {
  CDataDeposit deposit;
  const TableFile good = test_support::resourceFarmingTable({{{1, 1}, {1, 2}}});
  ASSERT_EQ(load(deposit, &CDataDeposit::LoadResourceFarmingData, good.bytes()), eDataLoad_OK);
  TableFile badVersion = good;
  badVersion.version = 3;
  EXPECT_EQ(load(deposit, &CDataDeposit::LoadResourceFarmingData, badVersion.bytes()),
            eDataLoad_VersionError);
  EXPECT_EQ(deposit.GetBuildingResourceFarmingData()->size(), 2u);
  EXPECT_EQ(load(deposit, &CDataDeposit::LoadResourceFarmingData, cutBody(good)),
            eDataLoad_LengthError);
  EXPECT_TRUE(deposit.GetBuildingResourceFarmingData()->empty());
}

TEST(PickUpListReaderTest, ListCountsPastTheEndAreLengthErrors) {
  // The number of lists stands at the start of the body and the header count is 0, so the reader
  // has to check each count against the bytes left.
  CDataDeposit deposit;
  // Three lists announced, only two entry counts present.
  const TableFile counts(5, 0, RecordBytes().appendU16(3).appendU16(0).appendU16(0).str());
  EXPECT_EQ(load(deposit, &CDataDeposit::LoadUnitPickUpListData, counts.bytes()),
            eDataLoad_LengthError);
  // Here even the number of lists is missing.
  const TableFile noCount(5, 0, "");
  EXPECT_EQ(load(deposit, &CDataDeposit::LoadUnitPickUpListData, noCount.bytes()),
            eDataLoad_LengthError);
}

TEST(SeasonUnitReaderTest, IdCountsPastTheEndAreLengthErrors) {
  CDataDeposit deposit;
  TableFile file = test_support::seasonUnitTable({1, 2}, {3});
  // The body starts with two 16-bit counts, normal then bonus, so byte 2 is the low byte of the
  // bonus count.
  file.body[2] = 2;  // two bonus ids announced, one present
  EXPECT_EQ(load(deposit, &CDataDeposit::LoadSeasonUnitData, file.bytes()), eDataLoad_LengthError);
  // The normal ids were complete, yet they are not kept: a refused file leaves no half-loaded
  // season.
  EXPECT_TRUE(deposit.GetSeasonNormalUnitData().empty());
  // Three bytes hold the first count but only half of the second.
  const TableFile countsCut(34, 0, std::string(3, '\0'));
  EXPECT_EQ(load(deposit, &CDataDeposit::LoadSeasonUnitData, countsCut.bytes()),
            eDataLoad_LengthError);
}

}  // namespace
