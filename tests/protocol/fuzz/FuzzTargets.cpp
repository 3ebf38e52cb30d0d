#include "FuzzTargets.h"

#include <string>

#include "net/core/ReceivedMessage.h"
#include "protocol/AS2C.h"
#include "protocol/C2AS.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "support/FuzzCheck.h"

namespace fuzz_targets {
namespace {

// Counts what the stub did with each call. The call notification comes after the whole
// arguments were read and checked, right before the handler: so a call is either notified
// (its handler runs) or refused, never both, never neither.
template <class Stub>
class WatchedStub : public Stub {
 public:
  WatchedStub() { this->notifyCallEnabled = true; }
  void NotifyCallFromStub(Net::HostID, Net::RmiID, const std::string&,
                          const std::string&) override {
    ++notified;
  }
  void OnRmiRefused(Net::HostID, Net::RmiID, Net::RmiRefusal) override { ++refused; }

  int notified = 0;
  int refused = 0;
};

struct Sender {
  Net::HostID host;
  bool relayed;
};
constexpr Sender kSenders[4] = {
    {Net::HostID_Server, false}, {Net::HostID_Server, true}, {5, false}, {Net::HostID_None, false}};

template <class Stub>
void Feed(const uint8_t* data, size_t size, bool simplePacketMode, const Sender& sender) {
  WatchedStub<Stub> stub;
  Net::CReceivedMessage received;
  received.message.UseInternalBuffer();
  if (size > 0) received.message.Write_NoTestSplitter(data, static_cast<int>(size));
  received.message.SetSimplePacketMode(simplePacketMode);
  received.remoteHostId = sender.host;
  received.relayed = sender.relayed;
  if (!stub.ProcessReceivedMessage(received, nullptr)) {
    FUZZ_CHECK(received.message.GetReadOffset() == 0);
    FUZZ_CHECK(stub.notified == 0 && stub.refused == 0);
    return;
  }
  FUZZ_CHECK(stub.notified + stub.refused == 1);
  if (stub.refused == 1) FUZZ_CHECK(received.message.GetRemainingLength() == 0);
}

}  // namespace

void FuzzStubs(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const bool simplePacketMode = (data[0] & 1) != 0;
  const Sender& sender = kSenders[(data[0] >> 1) & 3];
  Feed<AS2C::Stub>(data + 1, size - 1, simplePacketMode, sender);
  Feed<GS2C::Stub>(data + 1, size - 1, simplePacketMode, sender);
  Feed<C2AS::Stub>(data + 1, size - 1, simplePacketMode, sender);
  Feed<C2GS::Stub>(data + 1, size - 1, simplePacketMode, sender);
}

}  // namespace fuzz_targets
