/*
 * Turns fuzz bytes into clan and player state, then opens the registered clan panels over it and
 * calls their handlers, replies and callbacks in an order the bytes choose. Both targets share one
 * harness, set the player to member 1, fill the CUserInfoMgr singleton and only then drive the
 * panels. Filling and driving draw on the same byte stream, so a step that takes more or fewer
 * bytes changes what later bytes of a stored seed mean. Drivers run some frames and then check
 * that the labels on the layer hold well-formed UTF-8.
 */
#include "FuzzTargets.h"

#include <string>
#include <vector>

#include "app/BaseCampClanPanels.h"
#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "devserver/AllianceWarLayouts.h"
#include "devserver/ClanPanelLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "panels/basecamp/RegisterBaseCampPanels.h"
#include "panels/clan/PanelAllianceTotalWar.h"
#include "panels/clan/PanelAllianceTotalWarAbout.h"
#include "panels/clan/PanelAllianceTotalWarInfo.h"
#include "panels/clan/PanelAllianceTotalWarRanking.h"
#include "panels/clan/PanelAllianceTotalWarResult.h"
#include "panels/clan/PanelAllianceTotalWarReward.h"
#include "panels/clan/PanelClanAdmission.h"
#include "panels/clan/PanelClanBuildingInfo.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanManagement.h"
#include "panels/clan/PanelClanRanking.h"
#include "panels/clan/PanelClanSearch.h"
#include "panels/clan/PanelClanShop.h"
#include "panels/clan/PanelClanUserList.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "support/FuzzCheck.h"
#include "support/panels/PanelFuzzHarness.h"
#include "ui/rows/AllianceTotalWarMemberItem.h"
#include "ui/rows/ClanMenuItem.h"
#include "ui/rows/ClanShopMenuItem.h"
#include "ui/rows/ClanUserMenuItem.h"
#include "ui/SceneBase.h"

namespace fuzz_targets {

namespace {

using Bytes = test_support::FuzzBytes;
using test_support::PanelFuzzHarness;

constexpr unsigned kMaxMembers = 36;  // past the 30 a clan holds

// Gives both targets one harness, built on the first call and kept for the life of the process.
// The setup lambda therefore runs once, and it has to cover the layouts and panels of both the
// clan run and the war run.
test_support::PanelFuzzHarness& Harness() {
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeClanPopupLayout(dir);
      test_support::writeClanMainLayout(dir);
      test_support::writeClanSupplyLayout(dir);
      test_support::writeClanShopLayout(dir);
      test_support::writeClanShopPopupLayout(dir);
      test_support::writeClanBuildingInfoLayout(dir);
      test_support::writeClanBuildingPopupLayout(dir);
      test_support::writeClanManagementLayout(dir);
      test_support::writeClanAdmissionLayout(dir);
      test_support::writeClanUserListLayout(dir);
      test_support::writeClanInfoSettingLayout(dir);
      test_support::writeClanRankingLayout(dir);
      test_support::writeClanSearchLayout(dir);
      test_support::writeClanInfoLayout(dir);
      test_support::writeAllianceWarLayouts(dir);
    };
    // OpenRegisteredPanel finds panels through this registration. A panel that isn't registered
    // comes back as null, and the drivers then skip it without a failure.
    setup.registerPanels = [] {
      RegisterBaseCampPanels();
      RegisterClanPanels();
    };
    return setup;
  }());
  return harness;
}

// Well-formed UTF-8 (no stray or missing continuation bytes, no overlong forms or surrogates).
bool ValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0 is one byte, 110 two, 1110 three, 11110 four.
    // Anything else, such as a continuation byte in lead position, gives 0 and is refused.
    const size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    // Checked before the inner loop, so text[i + k] stays inside the string when a sequence is cut
    // off at the end.
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the payload bits of the lead byte. For ED 95 9C the length is 3, 0x7F >> 3 is
    // 0x0F and ED leaves 0xD; adding six bits from each of the other two bytes gives 0xD55C.
    uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // The smallest code that needs each length, indexed by length. C0 80 decodes to 0, which is
    // below 0x80, so it is refused as overlong. Entry 0 is not reached, since length 0 has
    // returned already.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Walks the whole tree below the node, hidden nodes included, so a broken text in a view that
// isn't shown fails too. Text cut in the middle of a character is a typical case it catches.
void ExpectLabelsValid(engine::Node* node) {
  if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) FUZZ_CHECK(ValidUtf8(label->getString()));
  for (engine::Node* child : node->getChildren()) ExpectLabelsValid(child);
}

// A text of whole characters (ASCII, Hangul, a four-byte emoji) up to what the field holds.
template <size_t N>
void FillText(Bytes& in, char (&field)[N]) {
  // Besides plain letters the pieces hold a percent sign and a backslash followed by an n, which
  // matter where a name passes through a format string or line-break handling. The last three take
  // 3, 3 and 4 bytes.
  static const char* const kPieces[] = {"a", "Z", " ", "%", "\\n", "\xED\x95\x9C", "\xEA\xB8\x80", "\xF0\x9F\x98\x80"};
  std::string text;
  for (unsigned n = in.Next<uint8_t>() % 120; n > 0; --n) {
    const std::string piece = kPieces[in.Next<uint8_t>() % std::size(kPieces)];
    // Stops before a piece that would not fit whole, keeping one byte for the terminator. In a
    // field of 64, 60 bytes plus a 3-byte character make 63 and fit; 61 plus 3 make 64 and do not.
    // The field's size thus also affects how many bytes are read.
    if (text.size() + piece.size() >= N) break;
    text += piece;
  }
  // string::copy writes no terminator, so the zeros laid down first provide it. They also clear
  // what the field held before.
  std::fill(field, field + N, '\0');
  text.copy(field, N - 1);
}

// Members differ only in the last byte of the id, so numbers up to 255 stay distinct. Number 1 is
// the player; the numbers used here reach 74.
Net::Guid MemberId(unsigned n) {
  Net::Guid id;
  id.Data()[15] = static_cast<uint8_t>(n);
  return id;
}

// Fills the player's clan, its members and the player's resources for the clan run. Times are
// offsets from the harness's fixed kNow, so the same bytes give the same state on each run.
void FillClan(Bytes& in) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  const int64_t now = PanelFuzzHarness::kNow;
  user.clanJoinStatus = in.Next<uint8_t>() % 3;
  _sClanMainInfo& clan = user.clanMain;
  FillText(in, clan.Basic.Name);
  FillText(in, clan.Basic.Introduction);
  FillText(in, clan.Basic.Notice);
  clan.Basic.MemberCount = in.Next<uint8_t>();
  clan.Basic.Rank = in.Next<uint32_t>();
  for (uint8_t& level : clan.BuildingLevels) level = in.Next<uint8_t>() % 13;
  for (uint32_t& amount : clan.Resources.Amounts) amount = in.Next<uint32_t>();
  clan.AttendanceCount = in.Next<uint8_t>();
  clan.AttendanceColumn = in.Next<uint8_t>();
  // The offset is signed, so the time may lie before or after now.
  clan.AttendanceReferenceTime = now + in.Next<int32_t>();
  clan.ClanRewardTime = now + in.Next<int32_t>();
  clan.JoinCondition.JoinMode = in.Next<uint8_t>();
  // A set bit forces the id to 0, which a random 32-bit number would hardly ever hit.
  clan.AllianceWar.WarID = in.Bit() ? 0 : in.Next<uint32_t>();
  user.rankedClanCount = in.Next<uint32_t>();
  CUserInfoMgr::MemberMap members;
  const unsigned count = in.Next<uint8_t>() % kMaxMembers;
  const bool own = in.Bit();
  // Starting at 2 leaves the player out of the clan. With count 35 the numbers run to 36, which
  // makes 36 members with the player and 35 without.
  for (unsigned n = own ? 1 : 2; n <= count + 1; ++n) {
    _sClanMemberInfo& member = members[MemberId(n)];
    FillText(in, member.Name);
    // Grades go up to 7, past the five choices the grade dialog offers.
    member.Grade = in.Next<uint8_t>() % 8;
    member.JoinStatus = in.Next<uint8_t>() % 4;
    member.Level = in.Next<uint8_t>();
    member.MainUnitSpecID = in.Next<uint8_t>() % 14;
    member.Contribution = in.Next<uint32_t>();
    member.ClanPoints = in.Next<uint32_t>();
    member.ShopSeed = in.Next<uint32_t>();
    for (bool& bought : member.ShopPurchased) bought = in.Bit();
    member.ShopRefreshTime = now + in.Next<int32_t>();
    // Puts the joining less than four days back, and the last attendance below less than two days
    // back or at 0. Short spans keep the values close to limits counted in days.
    member.JoinTime = now - in.Next<uint32_t>() % (4 * 86400);
    member.LastAttendanceTime = in.Bit() ? 0 : now - in.Next<uint32_t>() % (2 * 86400);
  }
  user.SetMyClanMemberInfo(members);
  for (int kind = 0; kind < 10; ++kind) user.resource.Amounts[kind] = in.Next<uint32_t>();
}

// Replies the scene hands the clan main and the shop, as the bytes choose.
void DriveMain(CSceneBase* layer, Bytes& in) {
  auto* main = dynamic_cast<CPanelClanMain*>(OpenRegisteredPanel(layer, IPanelClanMain::kTag));
  if (main == nullptr) return;
  main->SetClanInfo();
  main->OnClanAttendance(nullptr);
  IPanelClanMain* contract = main;
  contract->RS_ClanAttendance(in.Next<uint32_t>(), in.Next<uint32_t>(), in.Next<uint8_t>() % 12, in.Next<uint32_t>());
  // Stands for the answer of a result dialog, which arrives as a pointer to an int; 1 is the value
  // the clan dialog sends for confirm.
  int ok = 1;
  main->CallbackMethod(CPanelClanMain::kAttendanceResultId, &ok);
  _sClanResourceInfo resources;
  for (uint32_t& amount : resources.Amounts) amount = in.Next<uint32_t>();
  contract->RS_ClanAttendanceClanReward(resources);
  // Up to seven half-second frames let timed work run before the labels are checked.
  for (int frame = in.Next<uint8_t>() % 8; frame > 0; --frame) engine::Director::instance().step(0.5f);
  ExpectLabelsValid(layer);
}

// Touches shop slots and answers as a dialog would, then delivers purchase replies whether or not
// anything was bought.
void DriveShop(CSceneBase* layer, Bytes& in) {
  auto* shop = dynamic_cast<CPanelClanShop*>(OpenRegisteredPanel(layer, IPanelClanShop::kTag));
  if (shop == nullptr) return;
  for (unsigned touches = in.Next<uint8_t>() % 6; touches > 0; --touches) {
    const int slot = in.Next<uint8_t>() % 18;
    // The first eight slots go to the unit handler, the other ten to the resource handler.
    if (slot < 8) shop->UnitItemSelected(shop->Slot(slot));
    else shop->ResourceItemSelected(shop->Slot(slot));
    // 1 and 2 are the values the clan dialog sends for confirm and cancel. The callback id is
    // drawn separately from the slot, so answers may also come that no touch asked for.
    int answer = 1 + in.Bit();
    shop->CallbackMethod(in.Next<uint8_t>() % 4, &answer);
  }
  IPanelClanShop* contract = shop;
  // Positions go up to 19, two past the last slot touched above.
  contract->PurchaseComplete(in.Next<uint8_t>() % 20, in.Next<uint32_t>());
  contract->SetPurchasedUnit(in.Next<uint8_t>() % 20, in.Next<uint32_t>(), in.Next<uint8_t>());
  shop->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
  for (int frame = in.Next<uint8_t>() % 6; frame > 0; --frame) engine::Director::instance().step(1.0f);
  ExpectLabelsValid(layer);
}

// Opens the building, management, member list and admission panels one after another on the same
// layer, without closing them in between. A panel that fails to open is passed over and the others
// still run.
void DriveMembers(CSceneBase* layer, Bytes& in) {
  if (auto* buildings = dynamic_cast<CPanelClanBuildingInfo*>(OpenRegisteredPanel(layer, IPanelClanBuildingInfo::kTag))) {
    buildings->OnUpgrade(nullptr);
    static_cast<IPanelClanBuildingInfo*>(buildings)->PlayLevelUpEffect();
  }
  if (auto* management = dynamic_cast<CPanelClanManagement*>(OpenRegisteredPanel(layer, IPanelClanManagement::kTag))) {
    management->SetManagementMode(static_cast<CPanelClanManagement::eMode>(in.Next<uint8_t>() % 5));
    management->CheckAdmissionNotify();
  }
  const int mode = in.Next<uint8_t>() % 5;
  auto* list = dynamic_cast<CPanelClanUserList*>(OpenRegisteredPanel(layer, IPanelClanUserList::kTag, {mode}));
  if (list) {
    // One frame of zero length runs before the rows are read. It gives work left to a frame update
    // its turn without moving any timer.
    engine::Director::instance().step(0);
    // The row list is checked again before each touch, because a touch may change it, and an empty
    // list would mean a remainder by zero in the index below.
    for (unsigned touches = in.Next<uint8_t>() % 6; touches > 0 && !list->Rows().empty(); --touches) {
      list->onUserItemSelected(list->Rows()[in.Next<uint8_t>() % list->Rows().size()]);
    }
    IPanelClanUserList* contract = list;
    // Exactly one reply arrives, with no regard to whether the touches above asked for it.
    switch (in.Next<uint8_t>() % 3) {
      case 0: contract->MemberBanComplete(); break;
      case 1: contract->MemberGradeChange(in.Next<uint8_t>()); break;
      default: contract->MasterMandateComplete(); break;
    }
  }
  if (auto* admission = dynamic_cast<CPanelClanAdmission*>(OpenRegisteredPanel(layer, IPanelClanAdmission::kTag))) {
    IPanelClanAdmission* contract = admission;
    switch (in.Next<uint8_t>() % 3) {
      case 0: contract->AcceptJoin(); break;
      case 1: contract->RejectJoin(); break;
      default: contract->AcceptJoinError(); break;
    }
    admission->onJoinAdmission(nullptr);
    admission->onJoinDeny(nullptr);
  }
  for (int frame = in.Next<uint8_t>() % 6; frame > 0; --frame) engine::Director::instance().step(0.5f);
  ExpectLabelsValid(layer);
}

// A server time: the clock's own, near it, or at the edges of 64 bits.
int64_t EdgeTime(Bytes& in) {
  const int64_t now = PanelFuzzHarness::kNow;
  switch (in.Next<uint8_t>() % 6) {
    case 0: return now + in.Next<int32_t>();
    // These two cases stay within 255 of the limits and count inwards, so the sum here cannot
    // overflow. A panel that subtracts now from such a time does meet the edge.
    case 1: return INT64_MAX - in.Next<uint8_t>();
    case 2: return INT64_MIN + in.Next<uint8_t>();
    case 3: return in.Next<int64_t>();
    case 4: return 0;
    default: return now + in.Next<int16_t>();
  }
}

// Used for both the player's clan and the enemy clan. The counts are drawn independently, so more
// flags may be taken than there are in total.
void FillWarInfo(Bytes& in, _sClan_ATW_Info& war) {
  war.WarID = in.Bit() ? 0 : in.Next<uint32_t>();
  war.FlagTotal = in.Next<uint16_t>();
  war.FlagsTaken = in.Next<uint16_t>();
  war.ParticipantCount = in.Next<uint8_t>();
  war.ClanRewardTaken = in.Bit();
  war.RankingValue = in.Next<uint32_t>();
  war.Score = in.Next<uint32_t>();
  for (uint16_t& counter : war.RecordCounters) counter = in.Next<uint16_t>();
}

// Wider than the clan run: the grade may be any byte and the join time may lie at the edges of 64
// bits.
void FillWarMember(Bytes& in, _sClanMemberInfo& member) {
  FillText(in, member.Name);
  member.Grade = in.Next<uint8_t>();
  member.JoinStatus = in.Next<uint8_t>() % 4;
  member.Level = in.Next<uint8_t>();
  member.MainUnitSpecID = in.Next<uint16_t>() % 20;
  member.Contribution = in.Next<uint32_t>();
  member.JoinTime = EdgeTime(in);
  for (uint8_t& value : member.WarValues) value = in.Next<uint8_t>();
  member.WarNonParticipation = in.Bit();
  member.WarUnavailable = in.Bit();
  member.WarPrevRewardTaken = in.Bit();
  member.WarPrevSeasonRewardTaken = in.Bit();
}

// The own record (when asked) and then the others, numbered from first.
CUserInfoMgr::MemberMap WarMembers(Bytes& in, unsigned first, bool withOwn) {
  CUserInfoMgr::MemberMap members;
  const unsigned count = in.Next<uint8_t>() % kMaxMembers;
  if (withOwn) FillWarMember(in, members[MemberId(1)]);
  // At most 35 others, so the player's clan uses numbers 2 to 36 and the enemy, starting at 40,
  // reaches 74. The two clans never share an id.
  for (unsigned n = 0; n < count; ++n) FillWarMember(in, members[MemberId(first + n)]);
  return members;
}

// Makes up to 39 entries under random keys. A repeated key fills the same entry again, so the map
// can be smaller than the count, and the rank inside an entry has no tie to its key.
std::map<uint16_t, _sATW_RankingInfo> Ranking(Bytes& in) {
  std::map<uint16_t, _sATW_RankingInfo> clans;
  for (unsigned n = in.Next<uint8_t>() % 40; n > 0; --n) {
    _sATW_RankingInfo& clan = clans[in.Next<uint16_t>()];
    FillText(in, clan.ClanName);
    FillText(in, clan.SecondName);
    clan.Field4 = in.Next<uint16_t>();
    clan.Rank = in.Next<uint32_t>();
    clan.Score = in.Next<uint32_t>();
  }
  return clans;
}

std::map<uint16_t, _sClanMainInfo> ClanList(Bytes& in) {
  std::map<uint16_t, _sClanMainInfo> clans;
  for (unsigned n = in.Next<uint8_t>() % 40; n > 0; --n) {
    _sClanMainInfo& clan = clans[in.Next<uint16_t>()];
    // Drawn from the same eight values as the player's own clan id in FillWar, so the lists often
    // hold the player's clan, and the same id more than once.
    clan.Basic.ClanID = in.Next<uint8_t>() % 8;
    FillText(in, clan.Basic.Name);
    FillText(in, clan.Basic.Introduction);
    clan.Basic.MemberCount = in.Next<uint8_t>();
    clan.Basic.Rank = in.Next<uint32_t>();
    clan.JoinCondition.JoinMode = in.Next<uint8_t>();
  }
  return clans;
}

// Fills both clans, the season, the rankings and the clan lists for the war run. The load times
// are drawn apart from the lists they belong to, so a full list may carry a time of 0 or one far
// in the future.
void FillWar(Bytes& in) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  user.clanJoinStatus = in.Next<uint8_t>() % 3;
  user.basic.Profile.ClanID = in.Next<uint8_t>() % 8;
  FillText(in, user.clanMain.Basic.Name);
  FillWarInfo(in, user.clanMain.AllianceWar);
  user.clanMain.AttendanceReferenceTime = EdgeTime(in);
  FillText(in, user.enemyClanMain.Basic.Name);
  FillWarInfo(in, user.enemyClanMain.AllianceWar);
  user.atwWarEndTime = EdgeTime(in);
  user.atwSeasonActive = in.Bit();
  user.atwSeasonNumber = in.Next<uint16_t>();
  user.atwOpponentCount = in.Next<uint32_t>();
  user.rankedClanCount = in.Next<uint32_t>();
  user.SetMyClanMemberInfo(WarMembers(in, 2, in.Bit()));
  user.SetEnemyClanMemberInfo(WarMembers(in, 40, false));
  user.SetATWCurrentRankingInfo(Ranking(in));
  // On a clear bit this list is not set in this run, and likewise the hall of fame below, so the
  // panels also get opened without them.
  if (in.Bit()) user.SetATWPrevRankingInfo(Ranking(in));
  if (in.Bit()) user.SetATWHallOfFameRankingInfo(Ranking(in));
  user.loadTimes.atwCurrentRanking = EdgeTime(in);
  user.SetTopClanInfo(ClanList(in));
  user.SetRecommendClanInfo(ClanList(in));
  user.loadTimes.topClans = EdgeTime(in);
  user.loadTimes.recommendClans = EdgeTime(in);
  user.loadTimes.myClan = EdgeTime(in);
  for (int kind = 0; kind < 10; ++kind) user.resource.Amounts[kind] = in.Next<uint32_t>();
}

// Runs fewer than `most` frames, which must not be 0. A frame lasts one second or five minutes;
// the long one makes countdowns jump past their end in a single step.
void Frames(CSceneBase* layer, Bytes& in, int most) {
  for (int frame = in.Next<uint8_t>() % most; frame > 0; --frame) engine::Director::instance().step(in.Bit() ? 1.0f : 300.0f);
  ExpectLabelsValid(layer);
}

// The panel held while the bytes press it: a press that closes it leaves it alive to the end.
template <class Panel>
Panel* Held(CSceneBase* layer, int tag, std::vector<engine::Ref*>& held) {
  auto* panel = dynamic_cast<Panel*>(OpenRegisteredPanel(layer, tag));
  if (panel) {
    // Taken before the first press and given back in FuzzClanWarTree. Only panels that opened
    // enter the list, so the release loop there meets no null.
    panel->retain();
    held.push_back(panel);
  }
  return panel;
}

// Collects the direct children of the wanted row class. A null list gives no rows, so callers can
// pass the result of a tag path that may not exist.
template <class Row>
std::vector<Row*> RowsOf(engine::Node* list) {
  std::vector<Row*> rows;
  if (list == nullptr) return rows;
  for (engine::Node* child : list->getChildren()) {
    if (auto* row = dynamic_cast<Row*>(child)) rows.push_back(row);
  }
  return rows;
}

// Presses the war panel up to eleven times. Reopening, view changes, callbacks, the back key and
// passing time mix freely, so presses may also follow one that closed the panel; the reference
// taken by Held keeps that valid.
void DriveWar(CSceneBase* layer, Bytes& in, std::vector<engine::Ref*>& held) {
  auto* war = Held<CPanelAllianceTotalWar>(layer, CPanelAllianceTotalWar::kTag, held);
  if (war == nullptr) return;
  for (unsigned press = in.Next<uint8_t>() % 12; press > 0; --press) {
    int answer = in.Bit();
    switch (in.Next<uint8_t>() % 10) {
      case 0: war->AllianceTotalWarEnterFSM(); break;
      case 1: war->SetClanView(in.Bit()); break;
      case 2: {
        // Looked up anew for this press, as an earlier one may have rebuilt or removed the rows.
        const auto rows = RowsOf<CAllianceTotalWarMemberItem>(FindByTagPath(war, {1000, 1230, 1231}));
        if (!rows.empty()) war->OnSelectMember(rows[in.Next<uint8_t>() % rows.size()]);
        break;
      }
      case 3: war->OnBattleStart(nullptr); break;
      case 4: war->CallbackMethod(in.Next<uint8_t>() % 4, &answer); break;
      case 5: war->OnAboutTotalWar(nullptr); break;
      case 6: war->OnOpenRankInfo(nullptr); break;
      case 7: war->OpenTotalWarInfo(nullptr); break;
      case 8: war->keyBackClicked(); break;
      default: Frames(layer, in, 4); break;
    }
  }
  Frames(layer, in, 6);
}

// Takes the ranking, info, reward, about and result panels in turn. Server replies are passed in
// as direct calls, in whatever order the bytes give, and may come several times or before any
// request.
void DriveWarPanels(CSceneBase* layer, Bytes& in, std::vector<engine::Ref*>& held) {
  using RankingPanel = CPanelAllianceTotalWarRanking;
  if (auto* ranking = Held<RankingPanel>(layer, RankingPanel::kTag, held)) {
    for (unsigned press = in.Next<uint8_t>() % 6; press > 0; --press) {
      switch (in.Next<uint8_t>() % 5) {
        case 0: ranking->RS_ATW_TopRankerInfo(Ranking(in)); break;
        case 1: ranking->RS_ATW_PrevTopRankerInfo(Ranking(in)); break;
        case 2: ranking->RS_ATW_HallofFameInfo(Ranking(in)); break;
        case 3: ranking->SetRankingMode(in.Next<uint8_t>() % 5); break;
        default: in.Bit() ? ranking->OnTotalWarInfo(nullptr) : ranking->OnBattleInfo(nullptr); break;
      }
    }
  }
  if (auto* info = Held<CPanelAllianceTotalWarInfo>(layer, CPanelAllianceTotalWarInfo::kTag, held)) {
    info->SelectedInfoTab(in.Next<uint8_t>() % 5);
    info->OnBattleRecord(nullptr);
    protocol::OrderedMap<unsigned short, _sATW_BattleLog_Node> log;
    for (unsigned n = in.Next<uint8_t>() % 40; n > 0; --n) {
      // A repeated key overwrites the earlier node, so the log may hold fewer entries than were
      // drawn.
      _sATW_BattleLog_Node& node = log[in.Next<uint16_t>()];
      FillText(in, node.FirstName);
      FillText(in, node.SecondName);
      node.Kind = in.Next<uint8_t>();
      node.Count = in.Next<uint8_t>();
      node.Time = EdgeTime(in);
    }
    info->SetBattleRecord(log);
    in.Bit() ? info->OnRankingInfo(nullptr) : info->OnBattleInfo(nullptr);
  }
  if (auto* reward = Held<CPanelAllianceTotalWarReward>(layer, CPanelAllianceTotalWarReward::kTag, held)) {
    for (unsigned press = in.Next<uint8_t>() % 6; press > 0; --press) {
      switch (in.Next<uint8_t>() % 6) {
        case 0:
          reward->SetSeasonReward(in.Next<uint16_t>(), in.Next<uint32_t>(), in.Next<uint32_t>(), in.Next<uint16_t>(),
                                  in.Next<uint32_t>(), in.Next<uint32_t>());
          break;
        case 1: {
          _sClanResourceInfo gained;
          for (uint32_t& amount : gained.Amounts) amount = in.Next<uint32_t>();
          char name[64];
          // Fills all 64 bytes of the local array, so the panel never gets uninitialized or
          // unterminated text.
          FillText(in, name);
          reward->SetClanReward(in.Next<uint8_t>(), in.Next<uint32_t>(), in.Next<uint16_t>(), in.Next<uint16_t>(), gained,
                                name);
          break;
        }
        case 2: {
          char name[64];
          FillText(in, name);
          reward->SetPersonalReward(in.Next<uint8_t>(), in.Next<uint16_t>(), in.Next<uint16_t>(), in.Next<uint16_t>(),
                                    in.Next<uint32_t>(), in.Next<uint32_t>(), name);
          break;
        }
        case 3: reward->CurrentReward(in.Next<uint8_t>() % 5); break;
        case 4: reward->keyBackClicked(); break;
        default: reward->OnConfirm(); break;
      }
    }
  }
  if (auto* about = Held<CPanelAllianceTotalWarAbout>(layer, CPanelAllianceTotalWarAbout::kTag, held)) about->OnOk(nullptr);
  // Outside a battle the result shows nothing and refuses to open.
  if (auto* result = Held<CPanelAllianceTotalWarResult>(layer, CPanelAllianceTotalWarResult::kTag, held)) {
    FUZZ_CHECK(!result->Open(0, nullptr, 0));
    result->OnConfirm();
  }
  Frames(layer, in, 6);
}

// Covers what the ranking and search panels inherit from CClanJoinPanel, so both drivers share it.
void PressJoin(CClanJoinPanel* panel, Bytes& in) {
  // Read before the choice is made, so a press costs this bit even when no callback uses it.
  int answer = 1 + in.Bit();
  switch (in.Next<uint8_t>() % 8) {
    case 0: {
      const auto rows = RowsOf<CClanMenuItem>(
          FindByTagPath(panel, {CClanJoinPanel::kContent, CClanJoinPanel::kListGroup, CClanJoinPanel::kList}));
      if (!rows.empty()) panel->onItemSelected(rows[in.Next<uint8_t>() % rows.size()]);
      break;
    }
    case 1: panel->onJoin(nullptr); break;
    case 2: panel->onJoinCancle(nullptr); break;
    case 3: panel->onCreateClan(nullptr); break;
    case 4: panel->onInfo(nullptr); break;
    case 5: panel->CallbackMethod(in.Next<uint8_t>() % 8, &answer); break;
    case 6: panel->ClanJoinApplyComplete(in.Next<uint8_t>()); break;
    default: panel->ClanJoinCancleComplete(); break;
  }
}

// Drives the ranking panel and then the search panel, mixing their own list updates with the
// shared presses of PressJoin. Lists may be replaced or removed between selecting a clan and
// joining it.
void DriveJoin(CSceneBase* layer, Bytes& in, std::vector<engine::Ref*>& held) {
  if (auto* ranking = Held<CPanelClanRanking>(layer, IPanelClanRanking::kTag, held)) {
    ranking->SetTopClan(ClanList(in));
    for (unsigned press = in.Next<uint8_t>() % 10; press > 0; --press) {
      switch (in.Next<uint8_t>() % 5) {
        case 0: ranking->RemoveTopClan(); break;
        case 1: ranking->SetTopClan(ClanList(in)); break;
        case 2: ranking->onSearch(nullptr); break;
        default: PressJoin(ranking, in); break;
      }
    }
  }
  if (auto* search = Held<CPanelClanSearch>(layer, IPanelClanSearch::kTag, held)) {
    for (unsigned press = in.Next<uint8_t>() % 10; press > 0; --press) {
      switch (in.Next<uint8_t>() % 7) {
        case 0: search->SetRecommendClanList(ClanList(in)); break;
        case 1: {
          const auto clans = ClanList(in);
          // An empty map has no first entry to read, so a default record stands in for it.
          // Otherwise the clan with the lowest key is taken.
          search->SetSearchClan(clans.empty() ? _sClanMainInfo{} : clans.begin()->second);
          break;
        }
        case 2: search->SetSearchClanError(); break;
        case 3: search->UpdateList(); break;
        case 4: in.Bit() ? search->onRecommandClan(nullptr) : search->onClanRankList(nullptr); break;
        default: PressJoin(search, in); break;
      }
    }
  }
  Frames(layer, in, 6);
}

}  // namespace

// Runs the same body as the tree variant and drops the text, so both treat a seed alike.
void FuzzClan(const uint8_t* data, size_t size) { FuzzClanTree(data, size); }

std::string FuzzClanTree(const uint8_t* data, size_t size) {
  return Harness().Run(data, size, [](CSceneBase* layer, Bytes& in) {
    // Must be the id under which FillClan files the player. When the bytes leave that record out,
    // no member matches this guid and the panels run without an own record.
    singleton<CServerClock>::InstancePtr()->SetUserGuid(MemberId(1));
    // The state has to be complete before the first panel opens, and the order of the drivers is
    // part of how a seed's bytes are read.
    FillClan(in);
    DriveMain(layer, in);
    DriveShop(layer, in);
    DriveMembers(layer, in);
  });
}

void FuzzClanWar(const uint8_t* data, size_t size) { FuzzClanWarTree(data, size); }

std::string FuzzClanWarTree(const uint8_t* data, size_t size) {
  return Harness().Run(data, size, [](CSceneBase* layer, Bytes& in) {
    singleton<CServerClock>::InstancePtr()->SetUserGuid(MemberId(1));
    FillWar(in);
    // Gathers the extra references from all three drivers, since panels of an earlier driver stay
    // on the layer while later ones run.
    std::vector<engine::Ref*> held;
    DriveWar(layer, in, held);
    DriveWarPanels(layer, in, held);
    DriveJoin(layer, in, held);
    // Gives back each reference exactly once, after the last driver and its label check. Without
    // this the panels would outlive the run.
    for (engine::Ref* panel : held) panel->release();
  });
}

}  // namespace fuzz_targets
