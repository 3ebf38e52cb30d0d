/*
 * Builds the bytes of a few large calls from their descriptors, with values at their limits, and
 * passes them through the generated reader and writer. The stub's handler stores some of the
 * values it read and a closure that sends the same arguments again, and ReadAndWrittenAgain runs
 * that closure and returns the bytes sent. A test compares these with the first bytes regardless
 * of order, then reads them a second time and expects the same values. The order of the stored
 * values in a handler must match the expected list of its case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "WireSample.h"
#include "net/core/ReceivedMessage.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "support/RmiLoopbackHost.h"

// The messages that carry the most: each call at limit values, built from its descriptor, read
// by one half and written again by the other, its values read back. Maps are hash maps: written
// again, their entries may come in another order, so the bytes are compared as a multiset and
// the values read from both forms alike.
namespace {

using protocol_test::Bytes;
using protocol_test::WireSample;

// The send functions take the context by non-const reference, so this is an alias of the shared
// object and not a copy.
Net::RmiContext& kReliable = Net::RmiContext::ReliableSend;

// A call that sends the given arguments again through the proxy.
template <class Proxy, class... Args>
std::function<void()> Resend(Proxy& proxy,
                             bool (Proxy::*send)(Net::HostID, Net::RmiContext&, const Args&...),
                             const Args&... args) {
  // The arguments are copied because the handler's references end with the handler. The proxy is
  // held by reference, so it must outlive the closure, and a copied Reading would still send
  // through the proxy of the original.
  return [&proxy, send, args...] { (proxy.*send)(Net::HostID_Server, kReliable, args...); };
}

// The id and the arguments of a call at limits, maps holding the given number of entries.
Bytes LimitCall(const Net::RmiInterfaceDescriptor& interface, Net::RmiID id, int mapEntries,
                int stringLength) {
  // Uses the id as an index, which works because the ids of an interface have no gaps.
  const Net::RmiMessageDescriptor& message = interface.messages[id - interface.firstId];
  WireSample sample(1, WireSample::Values::Limits);
  sample.mapEntries = mapEntries;
  sample.stringLength = stringLength;
  // The id goes first with its low byte in front: 25001 is 0x61A9 and becomes A9 61.
  Bytes call{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
  for (int i = 0; i < message.argumentCount; ++i) {
    // Arguments follow in declaration order with nothing between them, as the reader has only the
    // order to go by.
    sample.AppendArgument(message.arguments[i].type, call, message.arguments[i].range);
  }
  return call;
}

// Each handler keeps what it read: a few of its values and the call that writes them again.
template <class Proxy>
struct Reading {
  Proxy proxy;
  // Empty until a handler has run, which is how ReadAndWrittenAgain notices that none did.
  std::function<void()> resend;
  std::vector<uint64_t> values;
};

// The client's half. Each handler has to pass its arguments on in the order of its signature,
// because neighbours of one type could be swapped without a compile error.
struct DenseReplies : GS2C::Stub, Reading<GS2C::Proxy> {
  bool RS_StartPVPBattle(Net::HostID, Net::RmiContext&, const unsigned int& seed,
                         const unsigned short& commandPoints, const long long& clock,
                         const Net::CFastMap<unsigned short, unsigned long long>& formation,
                         const _sCombatSupportInfo& support, const std::string& enemyName,
                         const unsigned char& enemyLevel, const unsigned char& supplyLimit,
                         const _sCombatSupportInfo& enemySupport,
                         const Net::CFastMap<unsigned short, _sDBUnitInfo>& enemyUnits,
                         const _sBattleCommandSlotInfoList& enemySlots,
                         const unsigned short& experienceRate,
                         const unsigned short& creditRate) override {
    resend = Resend(proxy, &GS2C::Proxy::RS_StartPVPBattle, seed, commandPoints, clock, formation,
                    support, enemyName, enemyLevel, supplyLimit, enemySupport, enemyUnits,
                    enemySlots, experienceRate, creditRate);
    // The picks are spread from the first argument to the last, so a reader that slips by a few
    // bytes shows in the later ones. Key 8 is the last of nine entries counted from 0, and
    // Entries[3].LearnedLevels[3] is the last flag of the last slot.
    values = {seed,
              static_cast<uint64_t>(clock),
              formation.size(),
              formation.at(8),
              enemyName.size(),
              enemyUnits.at(8).ReservedUpgradeSlot,
              enemySlots.Entries[3].LearnedLevels[3],
              creditRate};
    return true;
  }
  bool RS_StartATWBattle(Net::HostID, Net::RmiContext&, const unsigned int& seed,
                         const Net::CFastMap<unsigned short, unsigned long long>& formation,
                         const _sCombatSupportInfo& support, const std::string& enemyName,
                         const unsigned char& enemyLevel, const _sCombatSupportInfo& enemySupport,
                         const Net::CFastMap<unsigned short, _sDBUnitInfo>& enemyUnits,
                         const _sBattleCommandSlotInfoList& enemySlots,
                         const unsigned char& flagsAtStake,
                         const unsigned short& pointRate) override {
    resend = Resend(proxy, &GS2C::Proxy::RS_StartATWBattle, seed, formation, support, enemyName,
                    enemyLevel, enemySupport, enemyUnits, enemySlots, flagsAtStake, pointRate);
    // Here the unit is taken from key 0, so together with the handler above both ends of the enemy
    // map are looked at.
    values = {seed,
              formation.size(),
              enemyName.size(),
              enemyUnits.size(),
              enemyUnits.at(0).UnitDBID,
              flagsAtStake,
              pointRate};
    return true;
  }
  bool RS_ChangeTutorialStatus(Net::HostID, Net::RmiContext&, const unsigned char& state,
                               const Net::CFastMap<unsigned long long, _sDBUnitInfo>& units,
                               const unsigned int& credit, const unsigned int& unread,
                               const unsigned int& treeResetItems,
                               const unsigned int& upgradeResource) override {
    resend = Resend(proxy, &GS2C::Proxy::RS_ChangeTutorialStatus, state, units, credit, unread,
                    treeResetItems, upgradeResource);
    values = {state, units.size(), units.at(4).Experience, upgradeResource};
    return true;
  }
  bool RS_ClanCreate(Net::HostID, Net::RmiContext&, const _sClanMainInfo& clan,
                     const Net::CFastMap<Net::Guid, _sClanMemberInfo>& members,
                     const unsigned int& rankedClans, const unsigned int& credit) override {
    resend = Resend(proxy, &GS2C::Proxy::RS_ClanCreate, clan, members, rankedClans, credit);
    // Turning a text field into a string gives the length up to its terminator, so a full field of
    // 64 bytes counts 63.
    values = {std::string(clan.Basic.Name).size(), std::string(clan.Basic.Introduction).size(),
              std::string(clan.Basic.Notice).size(), members.size(), credit};
    return true;
  }
  bool RS_ClanCreateError(Net::HostID, Net::RmiContext&, const int& code, const bool& name,
                          const bool& introduction, const bool& notice) override {
    resend = Resend(proxy, &GS2C::Proxy::RS_ClanCreateError, code, name, introduction, notice);
    // The code goes through uint32_t so that a negative value is not sign-extended to 64 bits. The
    // expected value is formed in the same way.
    values = {static_cast<uint32_t>(code), name, introduction, notice};
    return true;
  }
};

// The server's half, with the one request that carries a formation, a flag and the command slots
// together.
struct DenseRequests : C2GS::Stub, Reading<C2GS::Proxy> {
  bool RQ_FirstContactOOB(Net::HostID, Net::RmiContext&, const unsigned int& serial,
                          const unsigned char& deck,
                          const Net::CFastMap<unsigned short, unsigned long long>& formation,
                          const bool& saveFormation, const unsigned char& friendSlot,
                          const _sBattleCommandSlotInfoList& slots) override {
    resend = Resend(proxy, &C2GS::Proxy::RQ_FirstContactOOB, serial, deck, formation, saveFormation,
                    friendSlot, slots);
    values = {serial,
              deck,
              formation.size(),
              formation.at(8),
              saveFormation,
              friendSlot,
              slots.Entries[0].Command.Level};
    return true;
  }
};

// Hands the call to the stub as the server's, then has the reading side write it again.
template <class Half>
Bytes ReadAndWrittenAgain(Half& half, const Bytes& call) {
  // The host lives only as long as this call, so the resend has to happen in here and not later in
  // the caller.
  test_support::RmiLoopbackHost host;
  host.AttachProxy(&half.proxy);
  host.AttachStub(&half);
  Net::CReceivedMessage received;
  received.message.UseInternalBuffer();
  received.message.Write_NoTestSplitter(call.data(), static_cast<int>(call.size()));
  received.remoteHostId = Net::HostID_Server;
  EXPECT_TRUE(half.ProcessReceivedMessage(received, nullptr));
  // A handler can succeed although the reader stopped early, so the message must also be used up
  // to its last byte.
  EXPECT_EQ(received.message.GetRemainingLength(), 0);
  // Calling an empty std::function would throw. Returning no bytes lets the comparison in the
  // caller fail instead.
  if (!half.resend) return {};
  half.resend();
  // The host's record has one byte in front of the message id, which LimitCall does not write, so
  // it is left out.
  return Bytes(host.sent.begin() + 1, host.sent.end());
}

// Sorting makes the comparison blind to the order of map entries, but to any other order as well.
// That is why the tests also compare values from a second reading.
Bytes Sorted(Bytes bytes) {
  std::sort(bytes.begin(), bytes.end());
  return bytes;
}

constexpr uint64_t kU32 = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kU64 = std::numeric_limits<uint64_t>::max();

TEST(DenseMessages, RepliesAtLimitsReadBackEqual) {
  const auto int64Min = static_cast<uint64_t>(std::numeric_limits<int64_t>::min());
  // By way of uint32_t the least int32 becomes 0x80000000. A direct cast to 64 bits would fill the
  // upper half with ones.
  const auto int32Min =
      static_cast<uint64_t>(static_cast<uint32_t>(std::numeric_limits<int32_t>::min()));
  const struct {
    Net::RmiID id;
    int mapEntries;
    int stringLength;
    std::vector<uint64_t> values;
  } cases[] = {
      // nine formation slots and enemies, reserved slot 9 (none), a 63-character name
      {GS2C::Rmi_RS_StartPVPBattle, 9, 63, {kU32, int64Min, 9, kU64, 63, 9, 1, 0xFFFF}},
      {GS2C::Rmi_RS_StartATWBattle, 9, 63, {kU32, 9, 63, 9, kU64, 0xFF, 0xFFFF}},
      {GS2C::Rmi_RS_ChangeTutorialStatus, 10, 0, {0xFF, 10, kU32, kU32}},
      // thirty members; the clan's texts fill their fields: 63, 255 and 255 bytes
      {GS2C::Rmi_RS_ClanCreate, 30, 0, {63, 255, 255, 30, kU32}},
      {GS2C::Rmi_RS_ClanCreateError, 0, 0, {int32Min, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    DenseReplies client;
    const Bytes call = LimitCall(GS2C::g_Descriptor, c.id, c.mapEntries, c.stringLength);
    const Bytes written = ReadAndWrittenAgain(client, call);
    EXPECT_EQ(Sorted(written), Sorted(call));
    EXPECT_EQ(client.values, c.values);
    // Reads the rewritten bytes with a fresh object, so that no value can be left over from the
    // first reading. The bytes it returns are not needed.
    DenseReplies again;
    ReadAndWrittenAgain(again, written);
    EXPECT_EQ(again.values, c.values);
  }
}

TEST(DenseMessages, FirstContactAtLimitsReadsBackEqual) {
  // In the order of the handler: serial, deck, nine formation entries, the entry at key 8, the
  // save flag, the friend slot and the first command's level.
  const std::vector<uint64_t> limits = {kU32, 0xFF, 9, kU64, 1, 0xFF, 0xFF};
  DenseRequests server;
  // The string length is 0 because this request has no string argument.
  const Bytes call = LimitCall(C2GS::g_Descriptor, C2GS::Rmi_RQ_FirstContactOOB, 9, 0);
  const Bytes written = ReadAndWrittenAgain(server, call);
  EXPECT_EQ(Sorted(written), Sorted(call));
  EXPECT_EQ(server.values, limits);
  DenseRequests again;
  ReadAndWrittenAgain(again, written);
  EXPECT_EQ(again.values, limits);
}

}  // namespace
