/*
 * Measures the time and allocations of one remote call through generated marshalling code, with or
 * without the way back through the stub. Both benchmarks share one routine, which ties a proxy and
 * a stub to one loopback host; naming the stub as the host's delivery target is the sole
 * difference between them. The range argument picks the message.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "RmiBench.h"
#include "support/CountingAllocator.h"
#include "support/RmiLoopbackHost.h"

// Remote calls marshalled by a generated proxy and, with dispatch, read back by the generated
// stub and handed to its handler: a small call and one carrying a 100-entry map.
namespace {

using test_support::AllocationCount;

class Handlers : public RmiBench::Stub {
 public:
  bool Ping(Net::HostID, Net::RmiContext&, const double&, const int& localTime, const int&,
            const int&) override {
    benchmark::DoNotOptimize(localTime);
    return true;
  }
  bool Counters(Net::HostID, Net::RmiContext&, const unsigned int&,
                const Net::CFastMap<unsigned short, unsigned long long>& counters) override {
    benchmark::DoNotOptimize(counters.size());
    return true;
  }
};

enum class Call { Small, Map100 };

void Measure(benchmark::State& state, bool dispatch) {
  Handlers stub;
  RmiBench::Proxy proxy;
  test_support::RmiLoopbackHost host;
  host.AttachProxy(&proxy);
  host.AttachStub(&stub);
  if (dispatch) host.deliverTo = &stub;
  Net::CFastMap<unsigned short, unsigned long long> counters;
  // The ull suffix makes the product 64-bit: key 99 gives 99000000693, which 32 bits could not
  // hold.
  for (unsigned short key = 0; key < 100; ++key) counters.Add(key, 1000000007ull * key);
  // The argument is cast straight to Call, so the order of the enumerators must match the values
  // registered below: 0 is Small, 1 is Map100.
  const bool small = static_cast<Call>(state.range(0)) == Call::Small;
  Net::RmiContext& context = Net::RmiContext::ReliableSend;
  const auto call = [&] {
    return small ? proxy.Ping(Net::HostID_Server, context, 0.5, 123456, 7, 42)
                 : proxy.Counters(Net::HostID_Server, context, 99, counters);
  };
  call();  // warm the pools and the host's buffers

  // Read after the warming call, so that what it allocates stays out of allocs/call.
  const int64_t allocationsBefore = AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(call());
  const int64_t allocations = AllocationCount() - allocationsBefore;
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(host.sent.size()));
  state.counters["allocs/call"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_Marshal(benchmark::State& state) { Measure(state, false); }
void BM_MarshalAndDispatch(benchmark::State& state) { Measure(state, true); }

BENCHMARK(BM_Marshal)->ArgName("map100")->Arg(0)->Arg(1);
BENCHMARK(BM_MarshalAndDispatch)->ArgName("map100")->Arg(0)->Arg(1);

}  // namespace
