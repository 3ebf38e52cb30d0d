#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "net/core/RmiHost.h"
#include "net/runtime/CriticalSection.h"

namespace devserver {

// The host a generated proxy is attached to when the far side of a connection is played by
// hand: every call the proxy makes becomes the bytes of one engine message (type 1, the RMI
// id, the arguments), handed to the writer's sink with the receivers it was addressed to.
class RmiMessageWriter final : public Net::IRmiHost {
 public:
  using Sink = std::function<void(const std::vector<uint8_t>& message)>;

  // simplePacketMode: the proxy writes every count as a raw 8-byte integer, as on a
  // connection in simple packet mode.
  explicit RmiMessageWriter(Sink sink, bool simplePacketMode = false)
      : m_sink(std::move(sink)), m_simplePacketMode(simplePacketMode) {}

  // Attaches the proxy to this host (and only this host); detach it before it is destroyed.
  void Attach(Net::IRmiProxy& proxy);
  static void Detach(Net::IRmiProxy& proxy);
  // A stub played by the server side reports to this host (which ignores its reports).
  void Attach(Net::IRmiStub& stub);
  static void Detach(Net::IRmiStub& stub);

  bool Send(const Net::CSendFragRefs& payload, const Net::SendOpt&, const Net::HostID*, int,
            int& compressedPayloadLength, Net::FavoriteLV&) override;
  bool IsSimplePacketMode() override { return m_simplePacketMode; }

  void AttachProxy(Net::IRmiProxy*) override {}
  void AttachStub(Net::IRmiStub*) override {}
  void DetachProxy(Net::IRmiProxy*) override {}
  void DetachStub(Net::IRmiStub*) override {}
  void SetTag(void*) override {}
  void* GetTag() override { return nullptr; }
  bool RunAsync(Net::HostID, std::function<void()>) override { return false; }
  void ShowError_NOCSLOCK(Net::ErrorInfoPtr) override {}
  void ShowNotImplementedRmiWarning(const char*) override {}
  void PostCheckReadMessage(Net::CMessage&, const char*) override {}
  void ConvertGroupToIndividualsAndUnion(int count, const Net::HostID* receivers,
                                         Net::HostIDArray& output, Net::FavoriteLV&) override {
    output.assign(receivers, receivers + count);
  }
  Net::CriticalSection& GetCriticalSection() override { return m_lock; }

 private:
  Sink m_sink;
  bool m_simplePacketMode;
  Net::CriticalSection m_lock;
};

}  // namespace devserver
