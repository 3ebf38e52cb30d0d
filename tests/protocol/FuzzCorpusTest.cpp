#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "WireSample.h"
#include "fuzz/FuzzTargets.h"
#include "net/core/ReceivedMessage.h"
#include "protocol/AS2C.h"
#include "protocol/C2AS.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "support/FuzzCorpus.h"

namespace {

using protocol_test::Bytes;

const std::filesystem::path kStubsCorpus = std::filesystem::path(PROTOCOL_FUZZ_CORPUS) / "stubs";

// A whole call of the message from the server: the fuzz input's flag byte, the id and
// arguments built from the message's descriptor.
Bytes CallFromServer(const Net::RmiMessageDescriptor& message, uint32_t seed) {
  Bytes call{0x00, static_cast<uint8_t>(message.id), static_cast<uint8_t>(message.id >> 8)};
  protocol_test::WireSample sample(seed);
  for (int i = 0; i < message.argumentCount; ++i) {
    sample.AppendArgument(message.arguments[i].type, call, message.arguments[i].range);
  }
  return call;
}

// True when the stub of the message's interface takes the call whole from the server.
bool Taken(const Net::RmiInterfaceDescriptor& interface, const Bytes& call) {
  if (&interface != &GS2C::g_Descriptor) return true;  // only replies have values to refuse
  struct Counting : GS2C::Stub {
    void OnRmiRefused(Net::HostID, Net::RmiID, Net::RmiRefusal) override { ++refused; }
    int refused = 0;
  } replies;
  Net::CReceivedMessage received;
  received.message.UseInternalBuffer();
  received.message.Write_NoTestSplitter(call.data() + 1, static_cast<int>(call.size() - 1));
  received.remoteHostId = Net::HostID_Server;
  return replies.ProcessReceivedMessage(received, nullptr) && replies.refused == 0;
}

// The first call built from seeds 1 + index, then 1001 + index, … that its stub takes, or the
// first one when none is found (values the seeds rarely meet, like element ranges).
Bytes ValidCall(const Net::RmiInterfaceDescriptor& interface, int index) {
  const Bytes first = CallFromServer(interface.messages[index], static_cast<uint32_t>(index + 1));
  for (uint32_t attempt = 0; attempt < 500; ++attempt) {
    const Bytes call = CallFromServer(interface.messages[index],
                                      static_cast<uint32_t>(index + 1) + attempt * 1000);
    if (Taken(interface, call)) return call;
  }
  return first;
}

// The requests and replies beyond login and the user-data blocks.
bool IsGameServerMessage(Net::RmiID id) {
  return (id >= 20027 && id <= 20148) || (id >= 25053 && id <= 25294);
}

std::filesystem::path SeedOf(const Net::RmiMessageDescriptor& message) {
  return kStubsCorpus / (std::to_string(message.id) + "_" + message.name);
}

const Net::RmiInterfaceDescriptor* const kInterfaces[] = {
    &C2AS::g_Descriptor, &AS2C::g_Descriptor, &C2GS::g_Descriptor, &GS2C::g_Descriptor};

TEST(FuzzCorpus, EverySeedRunsThroughItsEntryFunction) {
  EXPECT_GT(test_support::RunFuzzSeeds(kStubsCorpus, fuzz_targets::FuzzStubs), 0);
}

// One whole call of every message, then each cut short by one byte and each from a peer: the
// entry function checks that every call taken is either handled or refused.
TEST(FuzzCorpus, EveryMessageWholeCutAndForged) {
  for (const Net::RmiInterfaceDescriptor* interface : kInterfaces) {
    for (int i = 0; i < interface->count; ++i) {
      Bytes call = CallFromServer(interface->messages[i], static_cast<uint32_t>(i + 1));
      fuzz_targets::FuzzStubs(call.data(), call.size());
      call[0] = 0x04;  // from a peer
      fuzz_targets::FuzzStubs(call.data(), call.size());
      call[0] = 0x00;
      call.pop_back();
      fuzz_targets::FuzzStubs(call.data(), call.size());
    }
  }
}

// Each game-server message's seed is a call its stub takes, values in range.
TEST(FuzzCorpus, GameServerSeedsAreTaken) {
  int seeds = 0;
  for (const Net::RmiInterfaceDescriptor* interface : {&C2GS::g_Descriptor, &GS2C::g_Descriptor}) {
    for (int i = 0; i < interface->count; ++i) {
      const Net::RmiMessageDescriptor& message = interface->messages[i];
      if (!IsGameServerMessage(message.id)) continue;
      SCOPED_TRACE(message.name);
      std::ifstream in(SeedOf(message), std::ios::binary);
      const Bytes call{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      ASSERT_GT(call.size(), 2u);
      EXPECT_EQ(call[1] | call[2] << 8, message.id);
      EXPECT_TRUE(Taken(*interface, call));
      ++seeds;
    }
  }
  EXPECT_EQ(seeds, 122 + 242);
}

// Each game-server reply's seed cut inside its arguments is refused once as malformed, before
// its handler: at every byte of short calls, at 64 places spread over long ones.
TEST(FuzzCorpus, GameServerRepliesCutShortAreRefused) {
  struct Counting : GS2C::Stub {
    void OnRmiRefused(Net::HostID, Net::RmiID, Net::RmiRefusal reason) override {
      reasons.push_back(reason);
    }
    std::vector<Net::RmiRefusal> reasons;
  };
  for (int i = 0; i < GS2C::g_Descriptor.count; ++i) {
    const Net::RmiMessageDescriptor& message = GS2C::g_Descriptor.messages[i];
    if (!IsGameServerMessage(message.id) || message.argumentCount == 0) continue;
    SCOPED_TRACE(message.name);
    std::ifstream in(SeedOf(message), std::ios::binary);
    const Bytes call{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t arguments = call.size() - 3;  // after the flag byte and the id
    const size_t step = arguments <= 256 ? 1 : arguments / 64;
    for (size_t kept = 0; kept < arguments; kept += step) {
      Counting replies;
      Net::CReceivedMessage received;
      received.message.UseInternalBuffer();
      received.message.Write_NoTestSplitter(call.data() + 1, static_cast<int>(2 + kept));
      received.remoteHostId = Net::HostID_Server;
      EXPECT_TRUE(replies.ProcessReceivedMessage(received, nullptr));
      EXPECT_EQ(replies.reasons, std::vector<Net::RmiRefusal>{Net::RmiRefusal::Malformed})
          << kept << " of " << arguments << " bytes";
    }
  }
}

// Writes the seed corpus again: one whole call per message from the server, taken by its stub
// where the seeds find one.
//   test_game_protocol --gtest_also_run_disabled_tests --gtest_filter=*WriteStubSeeds
TEST(FuzzCorpus, DISABLED_WriteStubSeeds) {
  std::filesystem::create_directories(kStubsCorpus);
  for (const Net::RmiInterfaceDescriptor* interface : kInterfaces) {
    for (int i = 0; i < interface->count; ++i) {
      const Bytes call = ValidCall(*interface, i);
      std::ofstream out(SeedOf(interface->messages[i]), std::ios::binary);
      out.write(reinterpret_cast<const char*>(call.data()),
                static_cast<std::streamsize>(call.size()));
    }
  }
}

}  // namespace
