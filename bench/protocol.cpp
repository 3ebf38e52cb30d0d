#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "ProtocolBench.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "support/CountingAllocator.h"
#include "support/RmiLoopbackHost.h"

// Game calls marshalled by the generated proxies and, with dispatch, read back by the
// generated stubs and handed to their handlers, each beside a call of one byte array of the
// same wire size: a session request (the serial only), the unit list of 510 units, the own clan
// with 30 members and the clan ranking of 100 clans (every text at its field's full length), and
// a phase run of 30 commands.
namespace {

using test_support::AllocationCount;

class Server : public C2GS::Stub {
 public:
  bool RQ_UserBasicInfo(Net::HostID, Net::RmiContext&, const unsigned int& serial) override {
    benchmark::DoNotOptimize(serial);
    return true;
  }
  bool RQ_PhaseRun(Net::HostID, Net::RmiContext&, const unsigned int&,
                   const Net::CFastMap<unsigned short, _sUserCommand>& commands) override {
    benchmark::DoNotOptimize(commands.size());
    return true;
  }
};

class Client : public GS2C::Stub {
 public:
  bool RS_UserUnitList(Net::HostID, Net::RmiContext&,
                       const Net::CFastMap<unsigned long long, _sDBUnitInfo>& units) override {
    benchmark::DoNotOptimize(units.size());
    return true;
  }
  bool RS_MyClanInfo(Net::HostID, Net::RmiContext&, const _sClanMainInfo& clan,
                     const Net::CFastMap<Net::Guid, _sClanMemberInfo>& members,
                     const unsigned int&) override {
    benchmark::DoNotOptimize(clan.Basic.ClanID);
    benchmark::DoNotOptimize(members.size());
    return true;
  }
  bool RS_ClanTopRank(Net::HostID, Net::RmiContext&,
                      const Net::CFastMap<unsigned short, _sClanMainInfo>& clans,
                      const unsigned int&) override {
    benchmark::DoNotOptimize(clans.size());
    return true;
  }
};

class Reference : public ProtocolBench::Stub {
 public:
  bool Blob(Net::HostID, Net::RmiContext&, const Net::ByteArray& data) override {
    benchmark::DoNotOptimize(data.GetCount());
    return true;
  }
};

// Fills a text field to its full length, but for the terminator.
template <size_t size>
void Fill(char (&field)[size], char letter) {
  std::memset(field, letter, size - 1);
  field[size - 1] = '\0';
}

_sClanMemberInfo Member(int index) {
  _sClanMemberInfo member{};
  Fill(member.Name, static_cast<char>('a' + index % 26));
  member.Level = static_cast<uint8_t>(index);
  member.Grade = static_cast<uint8_t>(index == 0 ? 0 : 2);
  member.JoinStatus = 1;
  member.Contribution = static_cast<uint32_t>(index * 1000);
  member.JoinTime = 1700000000 + index;
  return member;
}

_sClanMainInfo Clan(int rank) {
  _sClanMainInfo clan{};
  Fill(clan.Basic.Name, 'N');
  Fill(clan.Basic.Introduction, 'I');
  Fill(clan.Basic.Notice, 'O');
  Fill(clan.Basic.ChannelURL, 'U');
  clan.Basic.ClanID = static_cast<uint32_t>(5000 + rank);
  clan.Basic.MemberCount = 30;
  clan.Basic.Rank = static_cast<uint32_t>(rank);
  clan.Master = Member(0);
  return clan;
}

Net::CFastMap<Net::Guid, _sClanMemberInfo> Members() {
  Net::CFastMap<Net::Guid, _sClanMemberInfo> members;
  for (int i = 0; i < 30; ++i) {
    Net::Guid id;
    id.Data()[0] = static_cast<uint8_t>(i + 1);
    members.Add(id, Member(i));
  }
  return members;
}

Net::CFastMap<unsigned short, _sClanMainInfo> Clans() {
  Net::CFastMap<unsigned short, _sClanMainInfo> clans;
  for (unsigned short rank = 1; rank <= 100; ++rank) clans.Add(rank, Clan(rank));
  return clans;
}

Net::CFastMap<unsigned short, _sUserCommand> Commands() {
  Net::CFastMap<unsigned short, _sUserCommand> commands;
  for (unsigned short i = 0; i < 30; ++i) {
    commands.Add(i, _sUserCommand{static_cast<uint8_t>(i % 4), 0, 1, static_cast<uint8_t>(i % 9),
                                  static_cast<uint8_t>(i % 4)});
  }
  return commands;
}

// Even arguments the game call, odd ones its byte-array reference.
enum class Call { UserBasicInfo, UnitList510, MyClan30, ClanTopRank100, PhaseRun30, Count };

Net::CFastMap<unsigned long long, _sDBUnitInfo> Units() {
  Net::CFastMap<unsigned long long, _sDBUnitInfo> units;
  for (unsigned long long id = 1; id <= 510; ++id) {
    _sDBUnitInfo unit;
    unit.UnitDBID = id;
    unit.SpecID = static_cast<uint16_t>(100 + id % 50);
    unit.Level = static_cast<uint8_t>(id % 100);
    unit.Experience = static_cast<uint32_t>(id * 977);
    unit.ReservedUpgradeSlot = 9;
    for (int k = 0; k < 5; ++k) unit.KillCounts[k] = static_cast<uint32_t>(id + k);
    units.Add(id, unit);
  }
  return units;
}

// A byte array whose call is as long on the wire as a call of wireSize bytes.
Net::ByteArray SameWireSize(size_t wireSize) {
  const size_t head = 3;  // message type and id
  size_t count = wireSize - head - 1;
  while (count > 0 && count + head + (count < 64 ? 1 : count < 8192 ? 2 : 3) > wireSize) --count;
  return Net::ByteArray(std::vector<uint8_t>(count, 0x5A).data(), static_cast<int>(count));
}

void Measure(benchmark::State& state, bool dispatch) {
  Server server;
  Client client;
  Reference reference;
  C2GS::Proxy requests;
  GS2C::Proxy replies;
  ProtocolBench::Proxy bytes;
  test_support::RmiLoopbackHost host;
  host.AttachProxy(&requests);
  host.AttachProxy(&replies);
  host.AttachProxy(&bytes);
  host.AttachStub(&server);
  host.AttachStub(&client);
  host.AttachStub(&reference);
  Net::RmiContext& context = Net::RmiContext::ReliableSend;
  const auto units = Units();
  const _sClanMainInfo clan = Clan(1);
  const auto members = Members();
  const auto clans = Clans();
  const auto commands = Commands();
  constexpr Net::HostID to = Net::HostID_Server;

  std::function<bool()> call;
  Net::IRmiStub* receiver = &client;
  switch (static_cast<Call>(state.range(0) / 2)) {
    case Call::UserBasicInfo:
      call = [&] { return requests.RQ_UserBasicInfo(to, context, 7u); };
      receiver = &server;
      break;
    case Call::UnitList510:
      call = [&] { return replies.RS_UserUnitList(to, context, units); };
      break;
    case Call::MyClan30:
      call = [&] { return replies.RS_MyClanInfo(to, context, clan, members, 4000u); };
      break;
    case Call::ClanTopRank100:
      call = [&] { return replies.RS_ClanTopRank(to, context, clans, 4000u); };
      break;
    case Call::PhaseRun30:
      call = [&] { return requests.RQ_PhaseRun(to, context, 12u, commands); };
      receiver = &server;
      break;
    case Call::Count:
      break;
  }
  if (state.range(0) % 2 == 1) {  // the reference: one byte array as long as the game call
    call();
    const Net::ByteArray data = SameWireSize(host.sent.size());
    call = [&, data] { return bytes.Blob(to, context, data); };
    receiver = &reference;
  }
  if (dispatch) host.deliverTo = receiver;
  call();  // warm the pools and the host's buffers

  const int64_t allocationsBefore = AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(call());
  const int64_t allocations = AllocationCount() - allocationsBefore;
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(host.sent.size()));
  state.counters["wire bytes"] = static_cast<double>(host.sent.size());
  state.counters["allocs/call"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_GameMarshal(benchmark::State& state) { Measure(state, false); }
void BM_GameMarshalAndDispatch(benchmark::State& state) { Measure(state, true); }

// 0 RQ_UserBasicInfo, 2 RS_UserUnitList of 510, 4 RS_MyClanInfo of 30 members, 6 RS_ClanTopRank
// of 100 clans, 8 RQ_PhaseRun of 30 commands; each odd argument the reference of the one before.
constexpr int kLastCall = 2 * static_cast<int>(Call::Count) - 1;
BENCHMARK(BM_GameMarshal)->ArgName("call")->DenseRange(0, kLastCall);
BENCHMARK(BM_GameMarshalAndDispatch)->ArgName("call")->DenseRange(0, kLastCall);

}  // namespace
