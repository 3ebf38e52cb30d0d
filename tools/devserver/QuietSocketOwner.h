#pragma once

#include <string>

#include "net/core/SocketOwner.h"

// The owner's part of a socket owner with every report ignored, for owners that care about a
// few of them only: each overrides what it needs.
namespace devserver {

class QuietSocketOwner : public Net::CSocketOwner {
 public:
  bool IsSimplePacketMode() override { return false; }
  void OnMessageReceived(int, Net::CReceivedMessageList&, const Net::RefCount<Net::ICoreSocket>&,
                         Net::FavoriteLV&) override {}
  void OnMessageSent(int, Net::SocketType) override {}
  void OnConnectSuccess(const Net::RefCount<Net::ICoreSocket>&) override {}
  void OnConnectFail(const Net::RefCount<Net::ICoreSocket>&, Net::SocketErrorCode) override {}
  void ProcessDisconnecting(const Net::RefCount<Net::ICoreSocket>&,
                            const Net::ErrorInfoPtr&) override {}
  void OnSocketGarbageCollected(const Net::RefCount<Net::ICoreSocket>&) override {}
  void EnqueWarning(Net::ErrorInfoPtr) override {}
  void EnquePacketDefragWarning(const Net::RefCount<Net::ICoreSocket>&, const Net::AddrPort&,
                                const std::string&) override {}
  void ProcessHeartbeat(Net::FavoriteLV&) override {}
  void DoUserTask(const Net::ThreadPoolProcessParam&, Net::CWorkResult*) override {}
  void OnCustomValueEvent(const Net::ThreadPoolProcessParam&, Net::CWorkResult*,
                          Net::CustomValueEvent) override {}
};

}  // namespace devserver
