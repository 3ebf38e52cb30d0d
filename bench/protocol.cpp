#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "ProtocolBench.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "support/CountingAllocator.h"
#include "support/RmiLoopbackHost.h"

// Game calls marshalled by the generated proxies and, with dispatch, read back by the
// generated stubs and handed to their handlers, each beside a call of one byte array of the
// same wire size: a session request (the serial only) and the unit list of 510 units.
namespace {

using test_support::AllocationCount;

class Server : public C2GS::Stub {
 public:
  bool RQ_UserBasicInfo(Net::HostID, Net::RmiContext&, const unsigned int& serial) override {
    benchmark::DoNotOptimize(serial);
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
};

class Reference : public ProtocolBench::Stub {
 public:
  bool Blob(Net::HostID, Net::RmiContext&, const Net::ByteArray& data) override {
    benchmark::DoNotOptimize(data.GetCount());
    return true;
  }
};

enum class Call { UserBasicInfo, UserBasicInfoBytes, UnitList510, UnitList510Bytes };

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

  std::function<bool()> call;
  Net::IRmiStub* receiver = nullptr;
  switch (static_cast<Call>(state.range(0))) {
    case Call::UserBasicInfo:
      call = [&] { return requests.RQ_UserBasicInfo(Net::HostID_Server, context, 7u); };
      receiver = &server;
      break;
    case Call::UnitList510:
      call = [&] { return replies.RS_UserUnitList(Net::HostID_Server, context, units); };
      receiver = &client;
      break;
    case Call::UserBasicInfoBytes:
    case Call::UnitList510Bytes: {
      const bool list = static_cast<Call>(state.range(0)) == Call::UnitList510Bytes;
      list ? replies.RS_UserUnitList(Net::HostID_Server, context, units)
           : requests.RQ_UserBasicInfo(Net::HostID_Server, context, 7u);
      const Net::ByteArray data = SameWireSize(host.sent.size());
      call = [&, data] { return bytes.Blob(Net::HostID_Server, context, data); };
      receiver = &reference;
      break;
    }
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

// 0 RQ_UserBasicInfo, 1 its byte-array reference, 2 RS_UserUnitList of 510, 3 its reference.
BENCHMARK(BM_GameMarshal)->ArgName("call")->DenseRange(0, 3);
BENCHMARK(BM_GameMarshalAndDispatch)->ArgName("call")->DenseRange(0, 3);

}  // namespace
