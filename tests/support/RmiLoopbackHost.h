#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/core/ReceivedMessage.h"
#include "net/RmiContext.h"
#include "net/core/RmiHost.h"
#include "net/core/RmiRegistry.h"
#include "net/core/SendFragRefs.h"
#include "net/runtime/CriticalSection.h"

namespace test_support {

// An IRmiHost that keeps what proxies send and what stubs report, and can hand each sent call
// straight to a stub as the receiving side would: the bytes after the message-type byte, from a
// given sender.
// Declare it after the halves attached to it: it detaches them all when it goes.
class RmiLoopbackHost : public Net::IRmiHost {
 public:
  ~RmiLoopbackHost() override { registry.CleanupEveryProxyAndStub(); }

  void AttachProxy(Net::IRmiProxy* proxy) override {
    registry.AttachProxy(proxy, this, asyncCallbackMayOccur);
  }
  void AttachStub(Net::IRmiStub* stub) override { registry.AttachStub(stub, this); }
  void DetachProxy(Net::IRmiProxy* proxy) override {
    registry.DetachProxy(proxy, asyncCallbackMayOccur);
  }
  void DetachStub(Net::IRmiStub* stub) override { registry.DetachStub(stub); }
  using Net::IRmiHost::AttachProxy;
  using Net::IRmiHost::AttachStub;
  using Net::IRmiHost::DetachProxy;
  using Net::IRmiHost::DetachStub;

  void SetTag(void* value) override { tag = value; }
  void* GetTag() override { return tag; }
  bool RunAsync(Net::HostID, std::function<void()>) override { return false; }

  bool Send(const Net::CSendFragRefs& payload, const Net::SendOpt& sendOpt,
            const Net::HostID* sendTo, int sendToCount, int& compressedPayloadLength,
            Net::FavoriteLV&) override {
    ++sendCount;
    sent.clear();
    for (const Net::CSendFragRefs::CFrag& fragment : payload) {
      sent.insert(sent.end(), fragment.data, fragment.data + fragment.length);
    }
    lastSendOpt = sendOpt;
    receivers.assign(sendTo, sendTo + sendToCount);
    compressedPayloadLength = compressedLength;
    if (deliverTo != nullptr) {
      Receive(received, sender);
      deliverTo->ProcessReceivedMessage(received, nullptr);
    }
    return sendResult;
  }
  bool IsSimplePacketMode() override { return simplePacketMode; }
  void ShowError_NOCSLOCK(Net::ErrorInfoPtr errorInfo) override { errors.push_back(errorInfo); }
  void ShowNotImplementedRmiWarning(const char* rmiName) override {
    notImplemented.push_back(rmiName);
  }
  void PostCheckReadMessage(Net::CMessage&, const char*) override { ++postChecks; }
  void ConvertGroupToIndividualsAndUnion(int sendToCount, const Net::HostID* sendTo,
                                         Net::HostIDArray& output, Net::FavoriteLV&) override {
    output.assign(sendTo, sendTo + sendToCount);
  }
  Net::CriticalSection& GetCriticalSection() override { return lock; }

  // The last sent call as its receiver gets it: the bytes after the message-type byte.
  void Receive(Net::CReceivedMessage& out, Net::HostID from) const {
    out.message.UseInternalBuffer();
    out.message.SetLength(0);
    out.message.SetReadOffset(0);
    out.message.SetSimplePacketMode(simplePacketMode);
    if (sent.size() > 1) {
      out.message.Write_NoTestSplitter(sent.data() + 1, static_cast<int>(sent.size()) - 1);
    }
    out.remoteHostId = from;
  }
  // The bytes of the last sent call after the message-type byte: id and arguments.
  std::vector<uint8_t> SentCall() const {
    return sent.empty() ? sent : std::vector<uint8_t>(sent.begin() + 1, sent.end());
  }

  Net::CRmiRegistry registry;
  bool asyncCallbackMayOccur = false;
  bool simplePacketMode = false;
  bool sendResult = true;
  int compressedLength = 0;
  void* tag = nullptr;
  Net::CriticalSection lock;

  int sendCount = 0;
  std::vector<uint8_t> sent;  // the whole last message, type byte first
  Net::SendOpt lastSendOpt;
  std::vector<Net::HostID> receivers;

  // When set, every send is handed at once to this stub, as sent by `sender`.
  Net::IRmiStub* deliverTo = nullptr;
  Net::HostID sender = Net::HostID_Server;
  Net::CReceivedMessage received;

  std::vector<Net::ErrorInfoPtr> errors;
  std::vector<std::string> notImplemented;
  int postChecks = 0;
};

}  // namespace test_support
