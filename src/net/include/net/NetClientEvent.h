#pragma once

#include <functional>

#include "net/core/CoreEventFunctions.h"
#include "net/core/NetCoreEvent.h"
#include "net/runtime/ByteArray.h"
#include "net/runtime/ErrorInfo.h"
#include "net/runtime/ErrorType.h"
#include "net/HostId.h"

namespace Net {

// The remote host of an offline or online event.
struct CRemoteOfflineEventArgs {
  HostID remoteHostId = HostID_None;
};
struct CRemoteOnlineEventArgs {
  HostID remoteHostId = HostID_None;
};

// The application's sink for the client's events. Every handler runs on the thread that runs
// user callbacks: inside FrameMove with the default thread model.
class INetClientEvent : public INetCoreEvent {
 public:
  // errorInfo's type is 0 on success; replyFromServer is what the server sent with its answer.
  virtual void OnJoinServerComplete(ErrorInfo* errorInfo, const ByteArray& replyFromServer) = 0;
  // Only after a join that succeeded.
  virtual void OnLeaveServer(ErrorInfo* errorInfo) = 0;
  virtual void OnP2PMemberJoin(HostID memberHostId, HostID groupHostId, int memberCount,
                               const ByteArray& customField) = 0;
  virtual void OnP2PMemberLeave(HostID memberHostId, HostID groupHostId, int memberCount) = 0;
  virtual void OnChangeP2PRelayState(HostID remoteHostId, ErrorType reason) = 0;
  virtual void OnServerOffline(CRemoteOfflineEventArgs&) {}
  virtual void OnServerOnline(CRemoteOnlineEventArgs&) {}
  virtual void OnP2PMemberOffline(CRemoteOfflineEventArgs&) {}
  virtual void OnP2PMemberOnline(CRemoteOnlineEventArgs&) {}
  virtual void OnChangeServerUdpState(ErrorType) {}
  virtual void OnSynchronizeServerTime() = 0;
};

// The optional function objects of the client: the core's nine, then one per client event. A
// set one runs before the sink's handler of the same event.
struct CNetClientEventFunctions : HasCoreEventFunctionObjects {
  std::function<void(ErrorInfo*, const ByteArray&)> OnJoinServerComplete;
  std::function<void(ErrorInfo*)> OnLeaveServer;
  std::function<void(HostID, HostID, int, const ByteArray&)> OnP2PMemberJoin;
  std::function<void(HostID, HostID, int)> OnP2PMemberLeave;
  std::function<void(HostID, ErrorType)> OnChangeP2PRelayState;
  std::function<void(ErrorType)> OnChangeServerUdpState;
  std::function<void(CRemoteOfflineEventArgs&)> OnP2PMemberOffline;
  std::function<void(CRemoteOnlineEventArgs&)> OnP2PMemberOnline;
  std::function<void(CRemoteOfflineEventArgs&)> OnServerOffline;
  std::function<void(CRemoteOnlineEventArgs&)> OnServerOnline;
  std::function<void()> OnSynchronizeServerTime;
};

}  // namespace Net
