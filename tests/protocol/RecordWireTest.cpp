/*
 * Pins down the byte form in which records travel. Some tests fill a record with distinct values
 * and compare what Written returns with bytes put together by hand; others build a message from
 * bytes with MessageOf and check what Read or the stream operator makes of it. The last but one
 * test takes the whole descriptor list, makes sample bytes from each descriptor and sends them
 * through both directions. Expected bytes are built apart from the record code, so an error made
 * alike in reading and writing still shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "WireSample.h"
#include "net/Message.h"
#include "protocol/GameRecords.h"

namespace {

using protocol_test::Bytes;

// Copies the content, so the result stays valid after the message is gone.
Bytes ContentOf(const Net::CMessage& message) {
  return Bytes(message.GetData(), message.GetData() + message.GetLength());
}

// Works for anything with a stream operator into a message, so the map test uses it for whole maps
// too.
template <class Record>
Bytes Written(const Record& record) {
  Net::CMessage message;
  message.UseInternalBuffer();
  message << record;
  return ContentOf(message);
}

Net::CMessage MessageOf(const Bytes& bytes) {
  Net::CMessage message;
  message.UseInternalBuffer();
  // An empty vector may return a null data pointer, and the cut at 0 in CheckRoundTrip does pass
  // one, so nothing is written for it.
  if (!bytes.empty()) message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
  return message;
}

// Little-endian bytes of a value of the given width, for the expected wire forms.
void Le(Bytes& out, uint64_t value, int width) {
  // The lowest byte goes first: 0xA1A2 with width 2 gives A2 A1. The width may be 8 at most,
  // because shifting a 64-bit value by 64 is undefined.
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

TEST(RecordWire, UnitRecordTravelsInItsWireOrder) {
  _sDBUnitInfo unit;
  unit.UnitDBID = 0x1122334455667788;
  unit.SpecID = 0xA1A2;
  unit.Level = 7;
  unit.LimitRaise = 2;
  unit.LimitRaiseProgress = 0x33;
  unit.Experience = 0xB1B2B3B4;
  unit.ReservedUpgradeSlot = 4;
  // Only the first and last levels are set, so an array that starts or ends one byte off shows.
  const uint8_t levels[9] = {1, 0, 0, 0, 0, 0, 0, 0, 3};
  std::memcpy(unit.UpgradeLevels, levels, 9);
  unit.Record = 0xC1C2C3C4;
  for (int i = 0; i < 5; ++i) unit.KillCounts[i] = 0xD0D0D000u + static_cast<uint32_t>(i);

  // The wire order differs from the order of assignment above: id, kill counts, the three level
  // bytes, Record, reserved slot, SpecID, experience, upgrade levels. That is 8 + 20 + 3 + 4 + 1 +
  // 2 + 4 + 9 = 51 bytes with no padding between them.
  Bytes expected;
  Le(expected, 0x1122334455667788, 8);
  for (int i = 0; i < 5; ++i) Le(expected, 0xD0D0D000u + static_cast<uint32_t>(i), 4);
  expected.insert(expected.end(), {0x07, 0x02, 0x33});
  Le(expected, 0xC1C2C3C4, 4);
  expected.push_back(0x04);
  Le(expected, 0xA1A2, 2);
  Le(expected, 0xB1B2B3B4, 4);
  expected.insert(expected.end(), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03});
  EXPECT_EQ(Written(unit), expected);
}

TEST(RecordWire, SmallPermutedRecords) {
  _sBattleCommandIndex command;
  command.Tree = 0x0A;
  command.Command = 0x0B;
  command.Level = 0x0C;
  command.IsSet = 0x0D;
  // Sent as Level, Command, Tree, IsSet.
  EXPECT_EQ(Written(command), (Bytes{0x0C, 0x0B, 0x0A, 0x0D}));

  _sUpgradeResourceInfo resource;
  resource.Category = 1;
  resource.Kind = 2;
  resource.Index = 3;
  resource.Field4 = 4;
  resource.Amount = 500;
  // Amount leads with four bytes, 500 being 0x01F4 and so F4 01 00 00; Index, Category, Field4 and
  // Kind follow.
  EXPECT_EQ(Written(resource), (Bytes{0xF4, 0x01, 0x00, 0x00, 0x03, 0x01, 0x04, 0x02}));

  _sUserCommand userCommand;
  userCommand.Kind = 1;
  userCommand.Side = 2;
  userCommand.TargetSide = 3;
  userCommand.TargetSlot = 4;
  userCommand.CommandSlot = 5;
  // Kind and CommandSlot keep their places while the three fields between them travel in reverse.
  EXPECT_EQ(Written(userCommand), (Bytes{0x01, 0x04, 0x03, 0x02, 0x05}));

  _sBuildingBasicInfo building;
  building.Kind = 0x01;
  building.Level = 0x02;
  building.Experience = 0x03040506;
  building.SpecialEffectEndTime = 0x0708090A0B0C0D0E;
  // Experience takes four bytes, Level one, the end time eight and Kind one, 14 in all. The base
  // camp test below counts on that size for its offset.
  EXPECT_EQ(Written(building), (Bytes{0x06, 0x05, 0x04, 0x03, 0x02, 0x0E, 0x0D, 0x0C, 0x0B,
                                      0x0A, 0x09, 0x08, 0x07, 0x01}));
}

TEST(RecordWire, NestedPermutedRecords) {
  _sBattleCommandSlotInfoList slots;
  Bytes expected;
  for (int i = 0; i < 4; ++i) {
    auto& entry = slots.Entries[i];
    const uint8_t base = static_cast<uint8_t>(0x10 * (i + 1));
    // The braces fill Tree, Command, Level and IsSet in the struct's order, while the wire starts
    // with Level. For the first entry, base 0x10, the command therefore travels as 12 11 10 13.
    entry.Command = {base, static_cast<uint8_t>(base + 1), static_cast<uint8_t>(base + 2),
                     static_cast<uint8_t>(base + 3)};
    // The flags alternate and start the other way round in each following entry, 1 0 1 0 and then
    // 0 1 0 1, so swapped entries show. They travel ahead of the nested command.
    for (int f = 0; f < 4; ++f) entry.LearnedLevels[f] = (i + f) % 2 == 0;
    for (int f = 0; f < 4; ++f) expected.push_back((i + f) % 2 == 0 ? 1 : 0);
    expected.insert(expected.end(), {static_cast<uint8_t>(base + 2),
                                     static_cast<uint8_t>(base + 1), base,
                                     static_cast<uint8_t>(base + 3)});
  }
  EXPECT_EQ(Written(slots), expected);

  _sUserBattleCommandInfo tree;
  tree.FreePoints = 0x1111;
  tree.TreePoints[0] = 0x2222;
  tree.TreePoints[1] = 0x3333;
  tree.TreePoints[2] = 0x4444;
  tree.Learned[0][0][1] = true;
  tree.Learned[2][4][3] = true;
  expected = {0x22, 0x22, 0x33, 0x33, 0x44, 0x44};
  // Learned is flattened with the last index running fastest. With 5 by 4 flags per tree,
  // [0][0][1] lands at 1 and [2][4][3] at 2 × 20 + 4 × 4 + 3 = 59, the last of the 60.
  for (int i = 0; i < 60; ++i) expected.push_back(i == 1 || i == 59 ? 1 : 0);
  expected.insert(expected.end(), {0x11, 0x11});
  EXPECT_EQ(Written(tree), expected);
}

// A training slot travels as its type and time option, one byte each (the little-endian
// bytes of the one 16-bit value they once were), then the trainees and the end time. The
// slots follow 4 developments (10 bytes), 9 buildings (14) and the combat support (42).
TEST(RecordWire, TrainingSlotsInsideTheBaseCampRecord) {
  _sUserBaseCampInfo baseCamp;
  baseCamp.Trainings[1].TrainingType = 0x0C;
  baseCamp.Trainings[1].TimeOption = 0x02;
  baseCamp.Trainings[1].TraineeUnitDBIDs[2] = 0x0102030405060708;
  baseCamp.Trainings[1].EndTime = 0x1122334455667788;
  Bytes expected;
  // 0x020C gives the bytes 0C 02, which is the type followed by the time option.
  Le(expected, 0x020C, 2);
  Le(expected, 0, 8);
  Le(expected, 0, 8);
  Le(expected, 0x0102030405060708, 8);
  Le(expected, 0x1122334455667788, 8);
  const Bytes wire = Written(baseCamp);
  // The last 34 skips training slot 0: 2 bytes of type and option, 3 × 8 of trainees and 8 of end
  // time. Slot 1 thus starts at 40 + 126 + 42 + 34 = 242.
  const size_t at = 4 * 10 + 9 * 14 + 42 + 34;
  // Has to stop the test, because the iterators below would run past the end of a shorter message.
  ASSERT_GE(wire.size(), at + expected.size());
  EXPECT_EQ(Bytes(wire.begin() + at, wire.begin() + at + expected.size()), expected);

  Net::CMessage message = MessageOf(wire);
  _sUserBaseCampInfo read;
  ASSERT_TRUE(Read(message, read));
  EXPECT_EQ(read.Trainings[1].TrainingType, 0x0C);
  EXPECT_EQ(read.Trainings[1].TimeOption, 0x02);
  // Slot 0 was left at its default, so a read that is one slot off shows here.
  EXPECT_EQ(read.Trainings[0].TrainingType, 0);
}

// Every field distinct, so that the interleave of the paired counters with the paired and
// booster times shows.
TEST(RecordWire, DetailRecordInterleavesItsPairs) {
  _sUserDetailInfo detail;
  detail.TacticPoint = 0x0101;
  detail.MaxTacticPoint = 0x0202;
  detail.CommandPoint = 0x0303;
  detail.MaxCommandPoint = 0x0404;
  detail.SP = 0x05;
  detail.Experience = 0x06060606;
  detail.RecruitBoardSeed = 0x07070707;
  for (int i = 0; i < 4; ++i) detail.Counters[i] = static_cast<uint8_t>(0x80 + i);
  detail.PairedCounters[0] = 0x90;
  detail.PairedCounters[1] = 0x91;
  detail.InAppPurchaseCount = 0x0A0A;
  for (int i = 0; i < 3; ++i) detail.Attendance[i] = static_cast<uint8_t>(0xB0 + i);
  detail.NewUserState = 0x0C0C;
  detail.VPConversion[0] = 0xD0;
  detail.VPConversion[1] = 0xD1;
  detail.Field14 = true;
  detail.GrowthFundPurchased = false;
  for (int i = 0; i < 6; ++i) detail.GrowthFundRewardTaken[i] = i % 3 == 0;
  for (int i = 0; i < 5; ++i) detail.Clocks[i] = 0x1100 + i;
  detail.PairedTimes[0] = 0x1200;
  detail.PairedTimes[1] = 0x1201;
  detail.BoosterEndTimes[0] = 0x1300;
  detail.BoosterEndTimes[1] = 0x1301;
  for (int i = 0; i < 5; ++i) detail.TimeStamps[i] = 0x1400 + i;

  Bytes expected;
  // The two maxima follow the two current values; the points are not sent as value and maximum
  // pairs.
  Le(expected, 0x0101, 2);
  Le(expected, 0x0303, 2);
  Le(expected, 0x0202, 2);
  Le(expected, 0x0404, 2);
  // Each round is 17 bytes: one paired counter, its paired time and its booster time. Sending the
  // three arrays one after another would give the same length in a different order.
  for (int i = 0; i < 2; ++i) {
    expected.push_back(static_cast<uint8_t>(0x90 + i));
    Le(expected, 0x1200 + i, 8);
    Le(expected, 0x1300 + i, 8);
  }
  for (int i = 0; i < 6; ++i) expected.push_back(i % 3 == 0 ? 1 : 0);
  expected.push_back(0x05);
  Le(expected, 0x06060606, 4);
  Le(expected, 0x07070707, 4);
  expected.insert(expected.end(), {0x80, 0x81, 0x82, 0x83});
  Le(expected, 0x0A0A, 2);
  expected.insert(expected.end(), {0xB0, 0xB1, 0xB2});
  Le(expected, 0x0C0C, 2);
  expected.insert(expected.end(), {0xD0, 0xD1, 0x01, 0x00});
  for (int i = 0; i < 5; ++i) Le(expected, 0x1100 + i, 8);
  for (int i = 0; i < 5; ++i) Le(expected, 0x1400 + i, 8);
  EXPECT_EQ(Written(detail), expected);

  Net::CMessage message = MessageOf(expected);
  _sUserDetailInfo read;
  ASSERT_TRUE(Read(message, read));
  // Compares the whole object, including bytes that never travel. Those match only because both
  // records start from the same defaults.
  EXPECT_EQ(std::memcmp(&read, &detail, sizeof read), 0);
}

TEST(RecordWire, EmptyTextIsOneZeroByte) {
  // The empty text takes a single byte of the 12; the zero fields of the record make up the rest.
  EXPECT_EQ(Written(_sATW_BattleLog_Node{}), Bytes(12, 0x00));
}

// Texts read from a message: longer ones keep the whole characters that fit before the
// terminator.
struct TextCase {
  const char* what;
  std::string sent;
  std::string kept;
};

TEST(RecordWire, ReceivedTextsAreCutAtACharacter) {
  const std::string a62(62, 'a');
  // The name field holds 64 bytes, 63 of text and a terminator. 62 letters and a two-byte
  // character need 64, so the whole character goes and 62 bytes stay. 61 letters and the same
  // character make exactly 63, so it stays and only the zz behind it is lost.
  const TextCase names[] = {
      {"fits", "Guest_1", "Guest_1"},
      {"63 bytes", std::string(63, 'n'), std::string(63, 'n')},
      {"80 bytes", std::string(80, 'n'), std::string(63, 'n')},
      {"two-byte character across the cut", a62 + "\xC3\xA9", a62},
      {"two-byte character before the cut", std::string(61, 'a') + "\xC3\xA9" + "zz",
       std::string(61, 'a') + "\xC3\xA9"},
      {"three-byte character across the cut", std::string(61, 'a') + "\xE2\x82\xAC", std::string(61, 'a')},
      {"four-byte character across the cut", a62 + "\xF0\x9F\x98\x80", a62},
  };
  for (const TextCase& c : names) {
    SCOPED_TRACE(c.what);
    _sUserBasicInfo sent;
    Net::CMessage message;
    message.UseInternalBuffer();
    message << c.sent;
    const Bytes rest = Written(sent);  // the fields after the name, all zero
    // The name comes first on the wire and the empty one takes one byte. Skipping that byte leaves
    // the fields that must follow the name written above.
    message.Write_NoTestSplitter(rest.data() + 1, static_cast<int>(rest.size()) - 1);
    _sUserBasicInfo read;
    // The old content must not survive: the loop below wants zeros from the end of the kept text
    // to the end of the field, not just one terminator.
    std::memset(read.Profile.Name, 'x', sizeof read.Profile.Name);
    ASSERT_TRUE(Read(message, read));
    EXPECT_EQ(std::string(read.Profile.Name), c.kept);
    for (size_t i = c.kept.size(); i < sizeof read.Profile.Name; ++i) {
      ASSERT_EQ(read.Profile.Name[i], 0) << i;
    }
  }

  // An introduction of 300 bytes keeps 255; the chat address keeps 127.
  Net::CMessage clan;
  clan.UseInternalBuffer();
  clan << std::string("Clan") << std::string(300, 'i') << std::string() << std::string(200, 'u');
  // Zero bytes for the fields behind the four texts, 13 in all.
  const Bytes tail(4 + 1 + 4 + 4, 0);
  clan.Write_NoTestSplitter(tail.data(), static_cast<int>(tail.size()));
  _sClanBasicInfo basic;
  ASSERT_TRUE(Read(clan, basic));
  EXPECT_EQ(std::string(basic.Introduction), std::string(255, 'i'));
  EXPECT_EQ(std::string(basic.ChannelURL), std::string(127, 'u'));
  // The part of a text that does not fit is still consumed from the message. Otherwise the fields
  // behind it would be read from the middle of the text and bytes would be left over here.
  EXPECT_EQ(clan.GetRemainingLength(), 0);
}

TEST(RecordWire, TextWithoutTerminatorTravelsToTheFieldsEnd) {
  _sUserBasicInfo basic;
  // Leaves no terminator in the 64 bytes, so writing has to stop at the end of the field by its
  // size. Each letter becomes two bytes, hence 128.
  std::memset(basic.Profile.Name, 'n', sizeof basic.Profile.Name);
  const Bytes bytes = Written(basic);
  ASSERT_GE(bytes.size(), 1u + 128);
  EXPECT_EQ(bytes[0], 0x80);  // compact 128: 64 UTF-16 units
  EXPECT_EQ(bytes[1], 0x01);
  // The length prefix takes two bytes here, so the first letter is at index 2.
  EXPECT_EQ(bytes[2], 'n');
}

// Record and descriptor must name the same type: the sample bytes follow the descriptor's name,
// while reading and writing follow Record. Reading must use up all the bytes, and writing must
// give back the same ones.
template <class Record>
void CheckRoundTrip(const Net::RmiRecordDescriptor& descriptor) {
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    protocol_test::WireSample sample(seed * 7919);
    Bytes bytes;
    sample.AppendType(descriptor.name, bytes);
    Net::CMessage message = MessageOf(bytes);
    Record record;
    ASSERT_TRUE(Read(message, record)) << "seed " << seed;
    EXPECT_EQ(message.GetRemainingLength(), 0);
    EXPECT_EQ(Written(record), bytes) << "seed " << seed;
    // The loop below reads every shorter prefix, so its cost grows with the square of the record's
    // length. It runs for the first seed only.
    if (seed != 1) continue;
    // Cut anywhere, even inside a nested record or a text, the record is not read.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      Net::CMessage cutMessage = MessageOf(Bytes(bytes.begin(), bytes.begin() + cut));
      Record partial;
      ASSERT_FALSE(Read(cutMessage, partial)) << "cut at " << cut;
    }
  }
}

// The single list of record types for the round trip. A new record needs an entry here and a
// higher count in both checks of 51 below.
#define GAME_RECORDS(X)                                                                          \
  X(_sDBUnitInfo) X(_sUserBasicInfo) X(_sUserDetailInfo) X(_sUserBattleClearInfo)                \
  X(_sUserOOBInfo) X(_sUserResourceInfo) X(_sUserUnitUpgradeResourceInfo) X(_sUserInventoryInfo) \
  X(_sBuildingBasicInfo) X(_sCombatSupportInfo) X(_sUserBaseCampInfo) X(_sBattleCommandIndex)    \
  X(_sBattleCommandSlotInfoList) X(_sUserBattleCommandSlotInfo) X(_sUserBattleCommandInfo)       \
  X(_sUserOperationAreaInfo) X(_sOperationAreaIndex) X(_sUserVipSystemInfo) X(_sUserMuseumInfo)  \
  X(_sUserDailyQuestInfo) X(_sUserAchievementNode) X(_sUserAchievementInfo)                     \
  X(_sUserTutorialInfo) X(_sUpgradeResourceInfo) X(_sGameServerSettingInfo) X(_sNotifyInfo)      \
  X(_sItemPurchaseInfo) X(_sUserCommand) X(_sClanMarkInfo) X(_sClanJoinConditionInfo)            \
  X(_sClanResourceInfo) X(_sClanBasicInfo) X(_sClan_ATW_Info) X(_sClanMemberInfo)                \
  X(_sClanMainInfo) X(_sATW_SeasonInfo) X(_sATW_RankingInfo) X(_sATW_BattleLog_Node)            \
  X(_sUserRankingInfo) X(_sUserRankingBattleRecordInfo) X(_sUserJointOperationRankingInfo)       \
  X(_sSeasonJointOperationServerInfo) X(_sPostInfo) X(_sToolEventInfo) X(_sStampEventHeader)     \
  X(_sStampEventInfo) X(_sUserEventInfo) X(_sOtherUserInfo) X(_sFriendInfo)                      \
  X(_sBBMFriendNodeInfo) X(_sBBMFriendRewardInfo)

// Every record read from a wire form built from its descriptor alone, written back to the same
// bytes, and refused when cut at any byte.
TEST(RecordWire, EveryRecordRoundTripsAndRefusesACut) {
  using Check = void (*)(const Net::RmiRecordDescriptor&);
  // The key is the type's name turned into a string, which must match the descriptor's name
  // exactly.
  const std::map<std::string, Check> checks = {
#define RECORD_CHECK(R) {#R, &CheckRoundTrip<R>},
      GAME_RECORDS(RECORD_CHECK)
#undef RECORD_CHECK
  };
  // The map drops a repeated key, so a type listed twice would leave fewer entries. Together with
  // the lookup in the loop, the equal counts make a record known to only one of the two lists show
  // up.
  ASSERT_EQ(checks.size(), 51u);
  ASSERT_EQ(GameRecords::g_RecordCount, 51);
  for (int i = 0; i < GameRecords::g_RecordCount; ++i) {
    const Net::RmiRecordDescriptor& descriptor = GameRecords::g_RecordList[i];
    SCOPED_TRACE(descriptor.name);
    const auto check = checks.find(descriptor.name);
    ASSERT_NE(check, checks.end());
    // A fatal failure inside the check leaves only that check, and the loop goes on with the next
    // record.
    check->second(descriptor);
  }
}

// A map of records: count, then key and record per entry; a repeated key keeps its first
// record.
TEST(RecordWire, MapsOfRecords) {
  Net::CFastMap<Net::Guid, _sFriendInfo> friends;
  EXPECT_EQ(Written(friends), Bytes{0x00});

  Net::CFastMap<uint16_t, _sItemPurchaseInfo> purchases;
  purchases.Add(7, _sItemPurchaseInfo{7, 2, 0});
  // Count 1, key 07 00, then the record as 07 00 02. The third initializer above has no byte on
  // the wire.
  EXPECT_EQ(Written(purchases), (Bytes{0x01, 0x07, 0x00, 0x07, 0x00, 0x02}));

  // Two entries with key 7, the first holding 7 and 2, the second 9 and 5. The second must still
  // be read to its end, but a count of 5 below would mean that it replaced the first.
  Net::CMessage twice = MessageOf({0x02, 0x07, 0x00, 0x07, 0x00, 0x02, 0x07, 0x00, 0x09, 0x00, 0x05});
  Net::CFastMap<uint16_t, _sItemPurchaseInfo> read;
  twice >> read;
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read.begin()->second.PurchaseCount, 2);
}

}  // namespace
