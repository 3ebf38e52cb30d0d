#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WireSample.h"
#include "fuzz/FuzzTargets.h"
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

// Writes the seed corpus again: one whole call per message from the server.
//   test_game_protocol --gtest_also_run_disabled_tests --gtest_filter=*WriteStubSeeds
TEST(FuzzCorpus, DISABLED_WriteStubSeeds) {
  std::filesystem::create_directories(kStubsCorpus);
  for (const Net::RmiInterfaceDescriptor* interface : kInterfaces) {
    for (int i = 0; i < interface->count; ++i) {
      const Net::RmiMessageDescriptor& message = interface->messages[i];
      const Bytes call = CallFromServer(message, static_cast<uint32_t>(i + 1));
      std::ofstream out(kStubsCorpus / (std::to_string(message.id) + "_" + message.name),
                        std::ios::binary);
      out.write(reinterpret_cast<const char*>(call.data()), static_cast<std::streamsize>(call.size()));
    }
  }
}

}  // namespace
