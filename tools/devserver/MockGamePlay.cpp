// The mock game server's answers to the play of a session: base camp, units, friends, shop,
// clan and battles. Each acts on the player signed in on the connection, repeats what the
// request named where the reply carries it, and keeps every value the reply sends inside the
// client's ranges (a request naming something out of range is answered with its failure).
#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "data/PlayerLevels.h"
#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
using Formation = Net::CFastMap<uint16_t, unsigned long long>;  // the wire's key types
using Units = Net::CFastMap<unsigned long long, _sDBUnitInfo>;
constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host

// Failure codes of these answers.
constexpr int32_t kOutOfRange = 2;  // the request named a slot, kind or step the game lacks
constexpr int32_t kNotOwned = 3;    // a unit, post or member the player does not hold
constexpr int32_t kNoClan = 4;      // a clan request outside a clan, or creation inside one
constexpr int32_t kNoBattle = 5;    // a battle step without a battle started
constexpr int32_t kNoOpponent = 6;  // an alliance-war battle against no enemy member

// The kLast values are inclusive: kinds 0 to 8 pass and 9 is refused. Their types matter as well,
// since UpTo deduces one T from both the bound and the handler's parameter, and the two must agree
// for the table to compile.
constexpr uint16_t kLastBuildingKind = 8;
constexpr uint8_t kLastDailyQuestSlot = 8;
constexpr uint8_t kLastSupportSlot = 3;
constexpr uint8_t kLastTutorial = 12;
constexpr uint8_t kTutorialFinished = 255;
constexpr uint8_t kLastClanBuilding = 5;
constexpr uint16_t kLastFormationSlot = 8;
// A count and not a last index, so the checks on it use >= and decks 0 to 3 pass.
constexpr uint8_t kDecks = 4;
// Marks a unit without a reserved upgrade: new units start with it and a cancel puts it back. It
// is also the highest slot that ReserveUpgradeUnit accepts.
constexpr uint8_t kNoReservation = 9;
// The player's clan takes this id and the enemy clan the next one, which keeps the two apart.
constexpr uint32_t kClanId = 1;
// Members are numbered from 1 to this count, both where the opponent's list is built and where a
// battle's target is checked.
constexpr uint8_t kEnemyMembers = 3;
constexpr int64_t kWarLengthS = 86400;

constexpr uint8_t kEnemyFlags = 2;         // each enemy member's flags
constexpr uint16_t kWarScoreBase = 1000;   // an alliance war battle's war score base

const char* const kEnemyName = "Rival";

// The enemy clan's members of the alliance war: ids of their own, never a player's.
Net::Guid EnemyMember(uint8_t index) {
  // The code counts on the same index giving the same id at each call. That is how StartATWBattle
  // recognises a member listed by ClanATW_OpponentInfo without anything being stored.
  Net::Guid id;
  id.Data()[0] = 0xEE;
  id.Data()[15] = index;
  return id;
}

// An id of 0 means an empty slot and NewUnit never hands it out, so callers that allow an empty
// slot test for 0 themselves.
bool Owns(const MockPlayer& player, uint64_t unit) { return player.units.count(unit) != 0; }

// One past kLastFormationSlot, so no slot that Fieldable accepts can equal it. It has to move if
// formations ever get a slot 9.
constexpr uint8_t kNoFriendSlot = 9;

// A formation the player may field: slots 0 to 8, each empty (0), naming a unit of the player,
// or holding the friend's unit lent in the friend slot.
bool Fieldable(const MockPlayer& player, const Formation& formation,
               uint8_t friendSlot = kNoFriendSlot) {
  // An empty formation passes. {0: 5} passes if the player holds unit 5, while {9: 0} fails on its
  // slot number although it names no unit. The unit in the friend slot is taken as the request
  // names it.
  return std::all_of(formation.begin(), formation.end(), [&](const auto& slot) {
    return slot.first <= kLastFormationSlot &&
           (slot.second == 0 || slot.first == friendSlot || Owns(player, slot.second));
  });
}

template <size_t N>
void CopyText(char (&field)[N], const std::string& text) {
  // One byte is kept for the terminator: a field of 4 bytes takes "Rival" as "Riv" and a zero. The
  // rest of the field is zeroed, so nothing of a longer earlier text remains behind a shorter one.
  const size_t length = std::min(text.size(), N - 1);
  std::copy_n(text.data(), length, field);
  std::fill(field + length, field + N, '\0');
}

// Gold for 50 tactic points by the purchases made today.
constexpr uint32_t kTacticPointPrices[] = {13, 16, 20, 25, 30, 36, 42, 48, 53, 57, 59, 60};
constexpr uint32_t kTacticPointsBought = 50;
constexpr int64_t kDayS = 86400;

// Takes the amount, or what there is.
void Spend(uint32_t& held, uint32_t amount) { held -= std::min(held, amount); }

// For replies that carry a 32-bit stock in 16 bits: 70000 is sent as 65535, where a plain cast
// would show 4464.
uint16_t Saturated16(uint32_t value) { return static_cast<uint16_t>(std::min<uint32_t>(value, 0xFFFF)); }

uint32_t Gold(const MockPlayer& player) {
  return player.resources.Amounts[_sUserResourceInfo::kGold];
}
uint32_t Credit(const MockPlayer& player) {
  return player.resources.Amounts[_sUserResourceInfo::kCredit];
}

}  // namespace

// Appends the failure to the turn's actions and returns nothing, which lets a play end with return
// t.Fail(code). It does not stop the play by itself, so the return is needed.
void MockGameServer::Turn::Fail(int32_t code) { answers::Failure(code)(owner, request, out); }

// The row for the level the building has now. Without developments in the data set it is an empty
// row, so callers need no test of their own before using its costs and gains. The kind indexes
// Buildings and must have been checked.
test_support::BuildingDevelopmentRow MockGameServer::Turn::Development(uint16_t kind, unsigned type) const {
  if (!options.shape.buildingDevelopments) return {};
  return test_support::buildingDevelopment(player.baseCamp.Buildings[kind].Level, type);
}

// Null unless slot 0 holds a development of this very kind; a CompletionTime of 0 marks the slot
// as free. The pointer looks into the player's base camp, so after CompleteDevelopment it shows a
// cleared slot.
const _sUserBaseCampInfo::DevelopmentSlot* MockGameServer::Turn::Developing(uint16_t kind) const {
  const _sUserBaseCampInfo::DevelopmentSlot& slot = player.baseCamp.Developments[0];
  return slot.CompletionTime != 0 && slot.BuildingIndex == kind ? &slot : nullptr;
}

void MockGameServer::Turn::RenewVipCounters() {
  _sUserVipSystemInfo& vip = player.vip;
  // The counters hold until CountersTime is reached, and the next day is counted from the request
  // that renews them, not from a fixed hour. Plays that read a counter call this first, or they
  // would see yesterday's count.
  if (vip.CountersTime > now) return;
  vip.RecruitBoardRefreshes = vip.TacticPointPurchases = vip.CommandPointPurchases = 0;
  vip.CountersTime = now + kDayS;
}

// Expects slot 0 to hold a development of this kind, which callers establish through Developing.
// The experience comes from the row for the building's level at completion, and the + 1 matches
// the one BuildingDevelopment applies when it looks up the costs. Clearing the slot is what keeps
// a second completion from paying again.
void MockGameServer::Turn::CompleteDevelopment(uint16_t kind) {
  const _sUserBaseCampInfo::DevelopmentSlot slot = player.baseCamp.Developments[0];
  player.baseCamp.Buildings[kind].Experience += Development(kind, slot.Development + 1u).experience();
  player.baseCamp.Developments[0] = {};
}

// The total only grows: levels are reached by it and take nothing from it, unlike a building's
// experience. One award can pass several levels, up to the cap. The sum is made in 64 bits and
// capped, so it cannot wrap and lose the player's progress.
void MockGameServer::Turn::AwardExperience(uint32_t experience) {
  uint32_t& total = player.detail.Experience;
  total = uint32_t(std::min<uint64_t>(uint64_t(total) + experience, UINT32_MAX));
  uint8_t& level = player.basic.Profile.Level;
  while (level < options.settings.PlayerLevelCap && player_levels::LevelsUp(level, total, 0)) ++level;
  // The ranking holds its own copy of the level, which has to follow the profile's.
  player.ranking.Head.Level = level;
}

std::optional<BattleStart> MockGameServer::Turn::StartBattle(MockBattleRequest battle) {
  battle.seed = ++owner.m_battlesStarted;
  battle.unitLevelCap = options.settings.UnitLevelCap;
  battle.now = now;
  // Keyed by connection, so a start replaces the battle still open there. The entry is made before
  // the set-up is known to work, which is why a refusal has to end the battle again.
  owner.m_battles[request.connection] = MockBattle{battle.kind, battle.seed, 0, {}, battle.warFlags};
  std::optional<BattleStart> start =
      options.standIn ? options.standIn->setUp(battle, player) : PlayerBattleStart(battle, player);
  // A set-up of another kind than the request's is refused like one the tables lack.
  if (start && (start->setUp.index() != size_t(battle.kind) ||
                (options.standIn && !options.standIn->server->Start(*start)))) {
    start.reset();
  }
  if (!start) {
    EndBattle();
    Fail(kOutOfRange);
  }
  return start;
}

// Builds the answer in a list of its own, so that its delivery can still be altered before it
// joins the turn's actions. With an error the failure takes the place of the reply and goes
// through the same delivery. Fail would not do here, as it writes to the turn's actions at once.
template <class Call>
void MockGameServer::Turn::Deliver(const BattleReply& reply, Call call) {
  std::vector<MockAction> answer;
  if (reply.error != 0) {
    answers::Failure(reply.error)(owner, request, answer);
  } else {
    owner.Reply<Proxy>(answer, call);
  }
  switch (reply.delivery) {
    case BattleDelivery::Send:
      break;
    case BattleDelivery::Repeat: {
      // The copy is needed: inserting a vector's own range into itself is undefined, since growth
      // may move the elements being read.
      const std::vector<MockAction> once = answer;
      answer.insert(answer.end(), once.begin(), once.end());
      break;
    }
    case BattleDelivery::Hold:
    case BattleDelivery::Drop:
      // Marks what is in the answer so far. The reset of a Drop is added after the loop, so it
      // keeps its own kind.
      for (MockAction& action : answer) action.kind = MockAction::Kind::Withheld;
      if (reply.delivery == BattleDelivery::Drop) answer.push_back({MockAction::Kind::Reset, {}});
      break;
  }
  out.insert(out.end(), answer.begin(), answer.end());
}

// Null when no battle is open on this connection. The pointer looks into the owner's map and must
// not be used after EndBattle.
MockBattle* MockGameServer::Turn::Battle() {
  const auto found = owner.m_battles.find(request.connection);
  return found == owner.m_battles.end() ? nullptr : &found->second;
}

void MockGameServer::Turn::EndBattle() { owner.m_battles.erase(request.connection); }

// Indexes the deck and its slots without checking them. Callers must first have tested the deck
// against kDecks and passed the formation through Fieldable with the same friend slot.
void MockGameServer::Turn::SaveDeck(uint8_t deck, const Formation& formation, uint8_t friendSlot) {
  // Versus and alliance-war battles field the versus decks, the others the first kind.
  const MockBattle* battle = Battle();
  const bool versus = battle != nullptr && (battle->kind == MockBattleKind::Versus ||
                                            battle->kind == MockBattleKind::AllianceWar);
  uint64_t(&slots)[kLastFormationSlot + 1] = player.orderOfBattle.UnitDBIDs[versus ? 1 : 0][deck];
  // All nine slots are emptied first, so one the formation leaves out does not keep the earlier
  // deck's unit. With {0: 7, 4: 9} and friend slot 4, slot 0 holds 7 and the other eight hold 0.
  std::fill(std::begin(slots), std::end(slots), 0);
  for (const auto& [slot, unit] : formation) {
    if (slot != friendSlot) slots[slot] = unit;  // the friend's unit stays theirs
  }
}

// Serves both leaving and disbanding, which differ in their reply alone. Status, clan and members
// are reset together; the member requests that look only at clanMembers depend on that list being
// empty afterwards.
void MockGameServer::Turn::LeaveClan(bool (GS2C::Proxy::*reply)(Net::HostID, Net::RmiContext&)) {
  if (player.clanJoinStatus != 1) return Fail(kNoClan);
  player.clanJoinStatus = 0;
  player.clan = {};
  player.clanMembers.clear();
  Send([&](Proxy& proxy, Context& context) { (proxy.*reply)(kClient, context); });
}

_sDBUnitInfo MockGameServer::Turn::NewUnit() {
  uint64_t id = 1;
  // One above the highest id held, so a new unit never collides: units 1 and 5 give 6, and no
  // units give 1.
  for (const auto& entry : player.units) id = std::max<uint64_t>(id, entry.first + 1);
  _sDBUnitInfo unit;
  unit.UnitDBID = id;
  unit.SpecID = 1;
  unit.Level = 1;
  unit.ReservedUpgradeSlot = kNoReservation;
  player.units.emplace(id, unit);
  // The profile keeps its own count, which has to grow with the map.
  ++player.basic.Profile.UnitCount;
  return unit;
}

// Registers one answer for each request id: the plain acknowledgements, then the table of plays,
// then the groups that have methods of their own. The lambdas ahead of the table are factories
// that turn a shared request shape into a Play. They capture by value, because the plays run after
// this method has returned.
void MockGameServer::SetPlayAnswers() {
  // The success reply with every argument at its zero value: for the requests whose reply the
  // client takes as a plain acknowledgement or an empty list.
  const auto Empty = []<class... A>(bool (Proxy::*reply)(Net::HostID, Context&, const A&...)) {
    // The argument types are deduced from the proxy method's signature and each is
    // value-initialised, so a number goes out as 0 and a string or map as empty.
    return Play([reply](Turn& turn) {
      turn.Send([&](Proxy& proxy, Context& context) {
        (proxy.*reply)(kClient, context, std::decay_t<A>{}...);
      });
    });
  };
// Fits a request whose reply bears the same name and takes its arguments by const reference, the
// form Empty deduces from.
#define EMPTY(name) \
  { C2GS::Rmi_RQ_##name, Empty(&Proxy::RS_##name) }
  const std::pair<Net::RmiID, Play> empties[] = {
      EMPTY(NotifyInfo),
      EMPTY(ItemPurchaseInfo),
      EMPTY(BBMFriendInfo),
      EMPTY(BBMFriendRPGift),
      EMPTY(BBMFriendInvite),
      EMPTY(BBMFriendInviteReward),
      EMPTY(BBMAdvanceReservationReward),
      EMPTY(PurchaseCP),
      EMPTY(GetBonusGold),
      EMPTY(CheckIABStatus),
      EMPTY(ClanChannelInvite),
  };
#undef EMPTY
  for (const auto& [id, play] : empties) SetAnswer(id, ForPlayer(play));
  SetArmyPlays();

  // A clan setting changed as the request names it, acknowledged.
  const auto ClanChange = []<class T>(void (*set)(_sClanMainInfo&, const T&),
                                      bool (Proxy::*reply)(Net::HostID, Context&)) {
    // T is deduced from the setter's second parameter. The table therefore writes a + before its
    // lambdas: it turns them into function pointers, and deduction does not look through a closure
    // type. The value is read before the clan check, but nothing is changed until that check has
    // passed.
    return Play([set, reply](Turn& t) {
      uint32_t serial = 0;
      T value{};
      t.request.Read(serial, value);
      if (t.player.clanJoinStatus != 1) return t.Fail(kNoClan);
      set(t.player.clan, value);
      t.Send([&](Proxy& p, Context& c) { (p.*reply)(kClient, c); });
    });
  };

  // The answer to a request naming a slot, kind or step after its serial; one past the last
  // is answered as out of range.
  const auto UpTo = []<class T>(T last, void (*then)(Turn&, T)) {
    // The handler runs with a value already known to be in range, so it may index arrays by it
    // directly.
    return Play([last, then](Turn& t) {
      const T value = t.First<T>();
      if (value > last) return t.Fail(kOutOfRange);
      then(t, value);
    });
  };
  // An item bought: the item named, its one unit granted, the gold left.
  using PurchaseReply =
      bool (Proxy::*)(Net::HostID, Context&, const unsigned short&, const bool&, const unsigned&,
                      const unsigned&, const _sUserVipSystemInfo&);
  const auto Purchase = [](PurchaseReply reply) {
    return Play([reply](Turn& t) {
      const uint16_t item = t.First<uint16_t>();
      t.Send([&](Proxy& p, Context& c) {
        (p.*reply)(kClient, c, item, false, Gold(t.player), 1u, t.player.vip);
      });
    });
  };

  const std::pair<Net::RmiID, Play> plays[] = {
      // Posts: the list the server keeps; a received post leaves it.
      {C2GS::Rmi_RQ_PostList,
       [](Turn& t) {
         t.Send([&](Proxy& p, Context& c) { p.RS_PostList(kClient, c, t.player.posts); });
       }},
      {C2GS::Rmi_RQ_PostOpen,
       [](Turn& t) {
         const Net::Guid postId = t.First<Net::Guid>();
         const auto post = t.player.posts.find(postId);
         if (post == t.player.posts.end()) return t.Fail(kNotOwned);
         // Copied before the erase, which ends the iterator's validity.
         const uint16_t item = post->second.ItemID;
         t.player.posts.erase(post);
         // The reply carries the new total of what the item adds to (nothing for another item).
         uint32_t total = 0;
         if (item == kWelcomePostItem) {
           uint32_t& credit = t.player.resources.Amounts[_sUserResourceInfo::kCredit];
           credit += kWelcomePostCredit;
           total = credit;
         }
         t.Send([&](Proxy& p, Context& c) {
           p.RS_PostOpen(kClient, c, item, total, t.player.vip.VipLevel, Units{});
         });
       }},
      {C2GS::Rmi_RQ_DailyQuestReward,
       UpTo(kLastDailyQuestSlot, +[](Turn& t, uint8_t slot) {
         t.Send([&](Proxy& p, Context& c) { p.RS_DailyQuestReward(kClient, c, slot, 0, 0u); });
       })},

      // Buildings: the kind named, the player's buildings as they stand. A development costs
      // and gains what the data set's rule gives (nothing without its developments); costs
      // the player cannot pay take what there is, as the client checks them.
      {C2GS::Rmi_RQ_BuildingDevelopment,
       UpTo(kLastBuildingKind, +[](Turn& t, uint16_t kind) {
         uint32_t serial = 0;
         uint16_t named = 0, development = 0;
         // The kind is read a second time to get at the development that follows it; the checked
         // one arrives as the parameter.
         t.request.Read(serial, named, development);
         // The request counts developments from 0 and the rows count from 1. The slot below keeps
         // the request's number, so CompleteDevelopment has to add 1 again.
         const test_support::BuildingDevelopmentRow row = t.Development(kind, development + 1u);
         uint32_t* amounts = t.player.resources.Amounts;
         Spend(amounts[_sUserResourceInfo::kConstructionMaterial], row.first);
         Spend(amounts[_sUserResourceInfo::kEngineers], row.second);
         Spend(amounts[_sUserResourceInfo::kCredit], row.credits);
         _sUserBaseCampInfo::DevelopmentSlot& slot = t.player.baseCamp.Developments[0];
         slot.BuildingIndex = static_cast<uint8_t>(kind);
         slot.Development = static_cast<uint8_t>(development);
         slot.CompletionTime = t.now + row.seconds;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_BuildingDevelopment(kClient, c, kind, development,
                                    Saturated16(amounts[_sUserResourceInfo::kConstructionMaterial]),
                                    Saturated16(amounts[_sUserResourceInfo::kEngineers]), Credit(t.player),
                                    static_cast<uint32_t>(slot.CompletionTime));
         });
       })},
      // At once for one gold per started two minutes left.
      {C2GS::Rmi_RQ_BuildingDevelopmentImmediatelyComplete,
       UpTo(kLastBuildingKind, +[](Turn& t, uint16_t kind) {
         // With no development of this kind running, nothing is spent and the reply still goes out
         // with the figures as they stand.
         if (const _sUserBaseCampInfo::DevelopmentSlot* slot = t.Developing(kind)) {
           // The division rounds up: 121 seconds left cost (121 + 119) / 120 = 2 gold, 120 cost 1,
           // and a development already due costs 0, as the lower bound stops a negative rest. The
           // slot has to be read before CompleteDevelopment clears it.
           const int64_t left = std::max<int64_t>(0, slot->CompletionTime - t.now);
           Spend(t.player.resources.Amounts[_sUserResourceInfo::kGold], static_cast<uint32_t>((left + 119) / 120));
           t.CompleteDevelopment(kind);
         }
         t.Send([&](Proxy& p, Context& c) {
           p.RS_BuildingDevelopmentImmediatelyComplete(kClient, c, kind, Gold(t.player),
                                                       t.player.baseCamp.Buildings[kind].Experience);
         });
       })},
      {C2GS::Rmi_RQ_BuildingDevelopmentComplete,
       UpTo(kLastBuildingKind, +[](Turn& t, uint16_t kind) {
         const _sUserBaseCampInfo::DevelopmentSlot* slot = t.Developing(kind);
         // Asked too early, this completes nothing and is no failure: the reply repeats the
         // experience the building already has, and the development runs on.
         if (slot && slot->CompletionTime <= t.now) t.CompleteDevelopment(kind);
         t.Send([&](Proxy& p, Context& c) {
           p.RS_BuildingDevelopmentComplete(kClient, c, kind,
                                            Saturated16(t.player.baseCamp.Buildings[kind].Experience));
         });
       })},
      // The level's need is taken from the experience (none without the data set's rule).
      {C2GS::Rmi_RQ_BuildingLevelUp,
       UpTo(kLastBuildingKind, +[](Turn& t, uint16_t kind) {
         _sBuildingBasicInfo& building = t.player.baseCamp.Buildings[kind];
         // Taken from the old level, so it must be worked out before the level is raised.
         const uint32_t need =
             t.options.shape.buildingDevelopments ? test_support::buildingExperienceNeeded(building.Level) : 0;
         Spend(building.Experience, need);
         ++building.Level;
         t.Send([&](Proxy& p, Context& c) { p.RS_BuildingLevelUp(kClient, c, kind, building); });
       })},
      // Tactic points: 50 for today's price (the last past the table), the counters of the day.
      {C2GS::Rmi_RQ_PurchaseTP,
       [](Turn& t) {
         // Comes first so that the price follows today's count. The renewal stays even if the
         // purchase is then refused.
         t.RenewVipCounters();
         uint8_t& bought = t.player.vip.TacticPointPurchases;
         // The first purchase of the day costs 13, the twelfth 60, and later ones stay at 60
         // because the index stops at the last entry.
         const uint32_t price = kTacticPointPrices[std::min<size_t>(bought, std::size(kTacticPointPrices) - 1)];
         uint32_t& gold = t.player.resources.Amounts[_sUserResourceInfo::kGold];
         // Refused outright, unlike the building costs that Spend cuts down to what there is. The
         // subtraction after it therefore cannot wrap.
         if (gold < price) return t.Fail(kOutOfRange);
         gold -= price;
         // Stops at 255, since wrapping to 0 would bring back the day's first price.
         if (bought < 0xFF) ++bought;
         uint16_t& points = t.player.detail.TacticPoint;
         // Capped at the field's limit: 65500 points plus 50 become 65535.
         points = static_cast<uint16_t>(std::min<uint32_t>(points + kTacticPointsBought, 0xFFFF));
         t.Send([&](Proxy& p, Context& c) {
           p.RS_PurchaseTP(kClient, c, gold, points,
                           t.player.detail.Clocks[_sUserDetailInfo::kTacticPointRecovery], bought);
         });
       }},
      {C2GS::Rmi_RQ_CheckVipSystemInfo,
       [](Turn& t) {
         // Merely asking renews counters that have run out, so the client is shown the same counts
         // the next purchase will use.
         t.RenewVipCounters();
         const _sUserVipSystemInfo& vip = t.player.vip;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_CheckVipSystemInfo(kClient, c, vip.RecruitBoardRefreshes, vip.TacticPointPurchases,
                                   vip.CommandPointPurchases, vip.CountersTime);
         });
       }},
      {C2GS::Rmi_RQ_BuildingSpecialEffectsRecovery,
       UpTo(kLastBuildingKind, +[](Turn& t, uint16_t kind) {
         t.Send([&](Proxy& p, Context& c) {
           p.RS_BuildingSpecialEffectsRecovery(kClient, c, kind, 0, 0, Credit(t.player), 0u);
         });
       })},
      {C2GS::Rmi_RQ_ChangeTutorialStatus,
       [](Turn& t) {
         uint32_t serial = 0;
         uint8_t id = 0, state = 0;
         t.request.Read(serial, id, state);
         // The id indexes States and is checked for that reason; the state is kept as the request
         // sends it.
         if (id > kLastTutorial) return t.Fail(kOutOfRange);
         // The progress kept, no reward: the figures the reply carries are the player's own.
         t.player.tutorial.States[id] = state;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_ChangeTutorialStatus(kClient, c, state, Units{}, Credit(t.player), 0u,
                                     t.player.inventory.TreeResetItems,
                                     uint32_t{t.player.upgradeResources.Counts[0][0]});
         });
       }},
      {C2GS::Rmi_RQ_TutorialEnd, UpTo(kLastTutorial, +[](Turn& t, uint8_t id) {
         t.player.tutorial.States[id] = kTutorialFinished;
         t.Send([&](Proxy& p, Context& c) { p.RS_TutorialEnd(kClient, c, id); });
       })},

      // Units: only the player's own.
      {C2GS::Rmi_RQ_ChangeMainUnit,
       [](Turn& t) {
         const uint64_t unit = t.First<uint64_t>();
         if (!Owns(t.player, unit)) return t.Fail(kNotOwned);
         t.player.basic.Profile.MainUnitDBID = unit;
         t.Send([&](Proxy& p, Context& c) { p.RS_ChangeMainUnit(kClient, c); });
       }},
      {C2GS::Rmi_RQ_CombatSupportUnitSet,
       [](Turn& t) {
         uint32_t serial = 0;
         uint8_t slot = 0;
         uint64_t unit = 0;
         t.request.Read(serial, slot, unit);
         if (slot > kLastSupportSlot) return t.Fail(kOutOfRange);
         // A unit of 0 empties the support slot, so it passes without being owned.
         if (unit != 0 && !Owns(t.player, unit)) return t.Fail(kNotOwned);
         t.player.baseCamp.CombatSupport.SupportUnitDBIDs[slot] = unit;
         t.Send([&](Proxy& p, Context& c) { p.RS_CombatSupportUnitSet(kClient, c, slot, unit); });
       }},
      {C2GS::Rmi_RQ_ReserveUpgradeUnit,
       [](Turn& t) {
         uint32_t serial = 0;
         uint64_t unit = 0;
         uint16_t step = 0;
         t.request.Read(serial, unit, step);
         // Comes before the subscript further down, which must meet only a unit that exists.
         if (!Owns(t.player, unit)) return t.Fail(kNotOwned);
         // Only the low byte is the slot: 0x0109 passes and stores 9, while 0x010A is refused. The
         // reply returns the step whole, with its high byte.
         if ((step & 0xFF) > kNoReservation) return t.Fail(kOutOfRange);
         t.player.units[unit].ReservedUpgradeSlot = static_cast<uint8_t>(step);
         t.Send([&](Proxy& p, Context& c) { p.RS_ReserveUpgradeUnit(kClient, c, unit, step); });
       }},
      {C2GS::Rmi_RQ_CancelReserveUpgradeUnit,
       [](Turn& t) {
         const uint64_t unit = t.First<uint64_t>();
         if (!Owns(t.player, unit)) return t.Fail(kNotOwned);
         t.player.units[unit].ReservedUpgradeSlot = kNoReservation;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_CancelReserveUpgradeUnit(kClient, c, unit, uint16_t{kNoReservation});
         });
       }},
      {C2GS::Rmi_RQ_MuseumReward,
       [](Turn& t) {
         const uint16_t spec = t.First<uint16_t>();
         t.Send([&](Proxy& p, Context& c) { p.RS_MuseumReward(kClient, c, spec, Gold(t.player)); });
       }},

      // Nickname, shop.
      {C2GS::Rmi_RQ_ChangeNickName,
       [](Turn& t) {
         const std::string name = t.First<std::string>();
         // A name too long for the profile is cut here. The reply is made from the stored field
         // and not from the request, so the client shows the name that was really kept.
         CopyText(t.player.basic.Profile.Name, name);
         t.Send([&](Proxy& p, Context& c) {
           p.RS_ChangeNickName(kClient, c, std::string(t.player.basic.Profile.Name),
                               Gold(t.player));
         });
       }},
      {C2GS::Rmi_RQ_PurchaseItem, Purchase(&Proxy::RS_PurchaseItem)},
      {C2GS::Rmi_RQ_ChallengeModeInfo,
       [](Turn& t) {
         t.Send([&](Proxy& p, Context& c) {
           p.RS_ChallengeModeInfo(kClient, c, 1, uint16_t{0}, t.player.battleClear);
         });
       }},

      // Battles: a start opens the battle; the stand-in, or else the judge, decides its course.
      {C2GS::Rmi_RQ_StartPVEBattle,
       [](Turn& t) {
         uint32_t serial = 0;
         MockBattleRequest battle{MockBattleKind::Campaign};
         // The mission is not checked at this point. One that no set-up can be built for is
         // refused inside StartBattle as out of range.
         t.request.Read(serial, battle.missionKind, battle.campaign, battle.mission);
         const std::optional<BattleStart> start = t.StartBattle(battle);
         if (!start) return;
         const auto& setUp = std::get<_sCampaignBattleInfo>(start->setUp);
         t.Send([&](Proxy& p, Context& c) {
           p.RS_StartPVEBattle(kClient, c, start->seed, t.player.detail.TacticPoint, t.now,
                               start->formation, setUp.Support, battle.missionKind,
                               setUp.FirstClear, setUp.ExpRate, setUp.RewardRate);
         });
       }},
      {C2GS::Rmi_RQ_StartPVPBattle,
       [](Turn& t) {
         const std::optional<BattleStart> start = t.StartBattle({MockBattleKind::Versus});
         if (!start) return;
         const auto& setUp = std::get<_sPvpBattleInfo>(start->setUp);
         const _sDeckBattleInfo& decks = setUp.Decks;
         // The reply carries the deck cost budget in a byte.
         const auto budget = uint8_t(std::min<uint16_t>(setUp.DeckCostBudget, 0xFF));
         t.Send([&](Proxy& p, Context& c) {
           p.RS_StartPVPBattle(kClient, c, start->seed, t.player.detail.CommandPoint, t.now,
                               start->formation, decks.PlayerSupport, std::string(kEnemyName),
                               decks.EnemyLevel, budget, decks.EnemySupport, start->enemyUnits,
                               decks.EnemyCommands, decks.ExpRate, decks.RewardRate);
         });
       }},
      {C2GS::Rmi_RQ_StartJointOperation,
       [](Turn& t) {
         const std::optional<BattleStart> start = t.StartBattle({MockBattleKind::JointOperation});
         if (!start) return;
         const auto& setUp = std::get<_sJointOperationBattleInfo>(start->setUp);
         t.Send([&](Proxy& p, Context& c) {
           p.RS_StartJointOperation(kClient, c, start->seed, start->formation, setUp.Support);
         });
       }},
      {C2GS::Rmi_RQ_StartATWBattle,
       [](Turn& t) {
         uint32_t serial = 0;
         Net::Guid opponent;
         uint8_t flags = 0;  // the target's flags as the client holds them
         t.request.Read(serial, opponent, flags);
         bool known = false;
         // Checked before StartBattle, so a wrong target neither uses up a seed nor replaces a
         // battle that is still open.
         for (uint8_t m = 1; m <= kEnemyMembers; ++m) known |= opponent == EnemyMember(m);
         if (!known) return t.Fail(kNoOpponent);
         const std::optional<BattleStart> start = t.StartBattle(
             {.kind = MockBattleKind::AllianceWar, .warFlags = std::min(flags, kEnemyFlags), .warScoreBase = kWarScoreBase});
         if (!start) return;
         const auto& setUp = std::get<_sAllianceWarBattleInfo>(start->setUp);
         const _sDeckBattleInfo& decks = setUp.Decks;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_StartATWBattle(kClient, c, start->seed, start->formation, decks.PlayerSupport,
                               std::string(kEnemyName), decks.EnemyLevel, decks.EnemySupport,
                               start->enemyUnits, decks.EnemyCommands, setUp.StartingFlags,
                               setUp.WarScoreBase);
         });
       }},
      {C2GS::Rmi_RQ_SaveOOB,
       [](Turn& t) {
         uint32_t serial = 0;
         uint8_t deck = 0;
         Formation formation;
         t.request.Read(serial, deck, formation);
         // These are the two conditions SaveDeck counts on. Without a friend slot, each unit named
         // must be the player's own. Saved outside a battle, the deck goes to the first kind.
         if (deck >= kDecks || !Fieldable(t.player, formation)) return t.Fail(kOutOfRange);
         t.SaveDeck(deck, formation, kNoFriendSlot);
         t.Send([&](Proxy& p, Context& c) { p.RS_SaveOOB(kClient, c); });
       }},
      {C2GS::Rmi_RQ_FirstContactOOB,
       [](Turn& t) {
         uint32_t serial = 0;
         uint8_t deck = 0;
         Formation formation;
         bool save = false;
         uint8_t friendSlot = kNoFriendSlot;
         t.request.Read(serial, deck, formation, save, friendSlot);
         if (t.options.standIn) {
           const BattleReply reply = t.options.standIn->server->FirstContact(deck, formation,
                                                                              friendSlot);
           // A first contact answered again is not checked again: the deck is saved only
           // when it fits.
           if (reply.error == 0 && save && deck < kDecks &&
               Fieldable(t.player, formation, friendSlot)) {
             t.SaveDeck(deck, formation, friendSlot);
           }
           // The deck is saved by now, whatever the delivery does with the reply.
           return t.Deliver(reply, [](Proxy& p, Context& c) { p.RS_FirstContactOOB(kClient, c); });
         }
         // Tested before the formation, so a request without a battle gets kNoBattle even if its
         // deck is out of range as well.
         if (t.Battle() == nullptr) return t.Fail(kNoBattle);
         if (deck >= kDecks || !Fieldable(t.player, formation, friendSlot)) {
           return t.Fail(kOutOfRange);
         }
         // Saving is the request's choice, but the formation has to pass the checks above either
         // way.
         if (save) t.SaveDeck(deck, formation, friendSlot);
         t.Send([&](Proxy& p, Context& c) { p.RS_FirstContactOOB(kClient, c); });
       }},
      {C2GS::Rmi_RQ_PhaseStartOOB,
       [](Turn& t) {
         uint32_t serial = 0;
         Formation formation;
         t.request.Read(serial, formation);
         const auto send = [](Proxy& p, Context& c) {
           p.RS_PhaseStartOOB(kClient, c, uint8_t{0}, uint8_t{0});
         };
         if (t.options.standIn) return t.Deliver(t.options.standIn->server->PhaseStart(formation), send);
         t.Send(send);
       }},
      {C2GS::Rmi_RQ_PhaseRun,
       [](Turn& t) {
         uint32_t serial = 0;
         Net::CFastMap<uint16_t, _sUserCommand> commands;
         t.request.Read(serial, commands);
         if (t.options.standIn) {
           const BattleReply reply = t.options.standIn->server->PhaseRun(commands);
           return t.Deliver(reply, [&](Proxy& p, Context& c) {
             p.RS_PhaseRun(kClient, c, reply.value);
           });
         }
         MockBattle* battle = t.Battle();
         if (battle == nullptr) return t.Fail(kNoBattle);
         // Commands and count are stored before the judge is asked, so its verdict covers the
         // phase that has just run.
         battle->commands = commands;
         ++battle->phasesRun;
         // Being over does not close the battle: it stays on the connection until BattleResult
         // ends it.
         const bool over = t.options.judge(*battle).over;
         t.Send([&](Proxy& p, Context& c) { p.RS_PhaseRun(kClient, c, over); });
       }},
      {C2GS::Rmi_RQ_BattleResult,
       [](Turn& t) {
         MockBattle* battle = t.Battle();
         // The stand-in plays one battle at a time: the last one started.
         const uint32_t key = battle && !t.options.standIn ? battle->seed : t.owner.m_battlesStarted;
         MockLedger::Count& ledger = t.owner.m_ledger.battleResults[key];
         // Counts each request, even one that fails below, while counted rises only when a result
         // is granted. Asked 3 with counted 1 thus means a result requested three times and booked
         // once.
         ++ledger.asked;
         if (t.options.standIn) {
           BattleServer& server = *t.options.standIn->server;
           // Must be read before Result() is called, so that it tells about earlier requests and
           // not this one. The status is then read again for the figures to book.
           const bool given = server.Status().resultGiven;  // asked again: awarded already
           const BattleReply reply = server.Result();
           const BattleStatus status = server.Status();
           if (reply.error == 0 && !given) ++ledger.counted;
           if (reply.error == 0 && reply.value && !given) t.AwardExperience(status.result.Experience);
           // Settled after a defeat too, because the attack is used up either way; the experience
           // above is for a victory alone.
           if (reply.error == 0 && !given && battle && battle->kind == MockBattleKind::AllianceWar) {
             t.SettleWarBattle(reply.value, status.warFlags, status.warScore);
           }
           if (reply.error == 0 && !given) t.CountJointOperationEntry();
           return t.Deliver(reply, [&](Proxy& p, Context& c) {
             p.RS_BattleResult(kClient, c, reply.value);
           });
         }
         if (battle == nullptr) return t.Fail(kNoBattle);
         ++ledger.counted;
         // The judge is asked once more for the final verdict, this time without the last phase's
         // commands.
         battle->commands.clear();
         const MockBattleVerdict verdict = t.options.judge(*battle);
         if (battle->kind == MockBattleKind::AllianceWar) t.SettleWarBattle(verdict.victory, battle->warFlags, 0);
         t.CountJointOperationEntry();
         // Comes after the last use of the battle, as its pointer is invalid from here on. The
         // verdict is a copy and can still be sent. With the battle gone, a repeated request fails
         // and books nothing twice.
         t.EndBattle();
         t.Send([&](Proxy& p, Context& c) { p.RS_BattleResult(kClient, c, verdict.victory); });
       }},

      // The clan: created by the player, kept with its members.
      {C2GS::Rmi_RQ_MyClanInfo,
       [](Turn& t) {
         if (t.player.clanJoinStatus != 1) return t.Fail(kNoClan);
         t.Send([&](Proxy& p, Context& c) {
           p.RS_MyClanInfo(kClient, c, t.player.clan, t.player.clanMembers, 1u);
         });
       }},
      {C2GS::Rmi_RQ_ClanCreate,
       [](Turn& t) {
         uint32_t serial = 0;
         std::string name, introduction, notice;
         _sClanMainInfo clan;
         // Read into a clan of its own, so a refusal below leaves the player untouched.
         t.request.Read(serial, name, introduction, notice, clan.Mark, clan.JoinCondition);
         if (t.player.clanJoinStatus == 1) return t.Fail(kNoClan);
         uint32_t& credit = t.player.resources.Amounts[_sUserResourceInfo::kCredit];
         // Tested before the subtraction, as the unsigned credit would wrap below 0.
         if (credit < kMockClanCreationCredit) return t.Fail(kMockCreditShort);
         credit -= kMockClanCreationCredit;
         CopyText(clan.Basic.Name, name);
         CopyText(clan.Basic.Introduction, introduction);
         CopyText(clan.Basic.Notice, notice);
         clan.Basic.ClanID = kClanId;
         clan.Basic.MemberCount = 1;
         clan.Basic.Rank = 1;
         // The master is held twice, here and in clanMembers, as separate copies. A later change
         // to a member's entry, such as a new grade, does not reach this one.
         clan.Master = ClanMemberOf(t.player, 0);
         t.player.clan = clan;
         t.player.clanMembers = {{t.player.userId, clan.Master}};
         // Most of the clan's plays go by this status, so it is set along with the clan and its
         // members.
         t.player.clanJoinStatus = 1;
         t.Send([&](Proxy& p, Context& c) {
           p.RS_ClanCreate(kClient, c, t.player.clan, t.player.clanMembers, 1u, Credit(t.player));
         });
       }},
      {C2GS::Rmi_RQ_ClanLeave, [](Turn& t) { t.LeaveClan(&Proxy::RS_ClanLeave); }},
      {C2GS::Rmi_RQ_ClanDisband, [](Turn& t) { t.LeaveClan(&Proxy::RS_ClanDisband); }},
      {C2GS::Rmi_RQ_ClanIntroductionChange, ClanChange(
                                                +[](_sClanMainInfo& clan, const std::string& text) {
                                                  CopyText(clan.Basic.Introduction, text);
                                                },
                                                &Proxy::RS_ClanIntroductionChange)},
      {C2GS::Rmi_RQ_ClanNoticeChange, ClanChange(
                                          +[](_sClanMainInfo& clan, const std::string& text) {
                                            CopyText(clan.Basic.Notice, text);
                                          },
                                          &Proxy::RS_ClanNoticeChange)},
      {C2GS::Rmi_RQ_ClanMarkChange,
       ClanChange(
           +[](_sClanMainInfo& clan, const _sClanMarkInfo& mark) { clan.Mark = mark; },
           &Proxy::RS_ClanMarkChange)},
      {C2GS::Rmi_RQ_ClanJoinConditionChange,
       ClanChange(
           +[](_sClanMainInfo& clan, const _sClanJoinConditionInfo& condition) {
             clan.JoinCondition = condition;
           },
           &Proxy::RS_ClanJoinConditionChange)},
      {C2GS::Rmi_RQ_ClanExile,
       [](Turn& t) {
         const Net::Guid member = t.First<Net::Guid>();
         // The player's own entry has to stay while the clan exists, since attendance, shop and
         // reward claims look it up. Leaving goes through LeaveClan.
         if (member == t.player.userId) return t.Fail(kNotOwned);
         if (t.player.clanMembers.erase(member) == 0) return t.Fail(kNotOwned);
         --t.player.clan.Basic.MemberCount;
         t.Send([&](Proxy& p, Context& c) { p.RS_ClanExile(kClient, c, member); });
       }},
      {C2GS::Rmi_RQ_ClanEntrust,
       [](Turn& t) {
         const Net::Guid master = t.First<Net::Guid>();
         if (t.player.clanMembers.count(master) == 0) return t.Fail(kNotOwned);
         t.Send([&](Proxy& p, Context& c) { p.RS_ClanEntrust(kClient, c, master); });
       }},
      {C2GS::Rmi_RQ_ClanMemberChangeGrade,
       [](Turn& t) {
         uint32_t serial = 0;
         Net::Guid member;
         uint8_t grade = 0;
         t.request.Read(serial, member, grade);
         const auto found = t.player.clanMembers.find(member);
         if (found == t.player.clanMembers.end()) return t.Fail(kNotOwned);
         found->second.Grade = grade;
         t.Send(
             [&](Proxy& p, Context& c) { p.RS_ClanMemberChangeGrade(kClient, c, member, grade); });
       }},
      {C2GS::Rmi_RQ_ClanBuildingUpgrade,
       [](Turn& t) {
         const uint8_t building = t.First<uint8_t>();
         if (t.player.clanJoinStatus != 1) return t.Fail(kNoClan);
         if (building > kLastClanBuilding) return t.Fail(kOutOfRange);
         // Raised before it is copied, so the reply carries the new level. The bound above keeps
         // the index within buildings 0 to 5.
         const uint8_t level = ++t.player.clan.BuildingLevels[building];
         t.Send([&](Proxy& p, Context& c) {
           p.RS_ClanBuildingUpgrade(kClient, c, building, level, t.player.clan.Resources);
         });
       }},

      // The alliance-war entry: the enemy clan, a running season, then the own clan.
      {C2GS::Rmi_RQ_ClanATW_OpponentInfo,
       [](Turn& t) {
         if (t.player.clanJoinStatus != 1) return t.Fail(kNoClan);
         _sClanMainInfo enemy;
         CopyText(enemy.Basic.Name, kEnemyName);
         enemy.Basic.ClanID = kClanId + 1;
         enemy.Basic.MemberCount = kEnemyMembers;
         Net::CFastMap<Net::Guid, _sClanMemberInfo> members;
         for (uint8_t m = 1; m <= kEnemyMembers; ++m) {
           // The first member is made with the same argument as the master of a created clan, the
           // others with 1. Each starts from the player's own data and then gets the enemy's flags
           // and a name such as "Rival2".
           _sClanMemberInfo member = ClanMemberOf(t.player, m == 1 ? 0 : 1);
           member.WarValues[_sClanMemberInfo::kFlagsLeft] = kEnemyFlags;
           CopyText(member.Name, std::string(kEnemyName) + std::to_string(m));
           members.emplace(EnemyMember(m), member);
         }
         // Copied after the loop, so the master has the flags and the name set there.
         enemy.Master = members.at(EnemyMember(1));
         t.Send([&](Proxy& p, Context& c) {
           // The end is counted from the request, so each asking shows a full day left.
           p.RS_ClanATW_OpponentInfo(kClient, c, enemy, members, 2u, t.now + kWarLengthS);
         });
       }},
      {C2GS::Rmi_RQ_ATW_SeasonInfo,
       [](Turn& t) {
         const _sATW_SeasonInfo season{1, true};
         t.Send([&](Proxy& p, Context& c) { p.RS_ATW_SeasonInfo(kClient, c, season); });
       }},
  };
  for (const auto& [id, play] : plays) SetAnswer(id, ForPlayer(play));
  // The remaining groups register themselves. SetClanPlays adds attendance, applicants and the
  // clan shop, SetClanWarPlays the rankings, the battle log and the war's rewards.
  SetSocialPlayAnswers();
  SetClanPlays();
  SetOptionPlays();
  SetShopPlays();
  SetSupplyAnswers();
  SetArmyFeedAnswers();
  SetArmyLabPlays();
  SetJointOpPlays();
  SetClanWarPlays();
  SetClanJoinPlays();
}

}  // namespace devserver
