/*
 * Client events take a two-step road: the Enque methods pack what happened into a LocalEvent and
 * queue it for a host, and ProcessOneLocalEvent later turns that record into calls on the
 * application's function objects and sink. A join failure and a leave share one flag under the
 * main lock, so the first of them wins. FrameMove lends the calling thread to those pools that are
 * single-threaded, which is how queued work moves on in that model. CheckSendQueue feeds warnings
 * into the same queue. The S2CStub handlers at the end apply the server's notifications to the
 * client's state, and two of them end the connection.
 */
#include <algorithm>
#include <limits>
#include <string>

#include "net/client/NetClientImpl.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/SystemInfo.h"

namespace Net {
namespace {

// The offline and online events: the function object, then the sink, each with the remote host.
template <class Args>
void DeliverRemoteArgs(const std::function<void(Args&)>& function, INetClientEvent* sink,
                       void (INetClientEvent::*handler)(Args&), const LocalEvent& event) {
  // One Args object serves both callees by reference, so a change made by the function object is
  // visible to the sink.
  Args args{event.remoteHostId};
  if (function) function(args);
  if (sink) (sink->*handler)(args);
}

}  // namespace

// Reports the end of a connect attempt that never became a join. EnqueueDisconnectionEvent calls
// this with the main lock already held, so that lock has to stay re-entrant.
void CNetClientImpl::EnqueueConnectFailEvent(ErrorType type, const std::string& comment,
                                             SocketErrorCode socketError,
                                             const ByteArrayPtr& reply) {
  CriticalSectionLock lock(m_mainLock, true);
  // The first result wins: a time-out that follows a denial, for example, is dropped here. Without
  // a remote server there is no host to queue the event for.
  if (m_joinResultQueued || !m_remoteServer) return;
  m_joinResultQueued = true;
  LocalEvent event;
  event.kind = LocalEventKind::JoinServerFailed;
  event.errorInfo = ErrorInfo::From(type, HostID_Server, comment);
  event.remoteHostId = HostID_Server;
  event.remoteAddr = m_serverAddr;
  event.socketError = socketError;
  event.replyBytes = reply;
  EnqueLocalEvent(event, m_remoteServer);
}

// Chooses between two reports of the same loss. While the local HostID is still HostID_None the
// application has not joined, so it hears a failed join, and detail is not passed on; with a
// HostID it hears that it left the server. Both roads test and set m_joinResultQueued, so repeated
// causes give a single event. A successful join must therefore leave that flag unset, or the later
// leave would be swallowed.
void CNetClientImpl::EnqueueDisconnectionEvent(ErrorType type, ErrorType detail,
                                               const std::string& comment) {
  CriticalSectionLock lock(m_mainLock, true);
  if (m_localHostId.load() == HostID_None) {
    EnqueueConnectFailEvent(type, comment, 0, ByteArrayPtr());
    return;
  }
  if (m_joinResultQueued || !m_remoteServer) return;
  m_joinResultQueued = true;
  LocalEvent event;
  event.kind = LocalEventKind::LeftServer;
  event.errorInfo = ErrorInfo::From(type, HostID_Server, comment);
  event.errorInfo->detailType = detail;
  event.remoteHostId = HostID_Server;
  EnqueLocalEvent(event, m_remoteServer);
}

// Errors and warnings belong to no remote host's queue, so they go to the loopback host. The local
// reference keeps that host alive until the event is queued, even if the member is cleared
// meanwhile. With no loopback host, or a null errorInfo, the report is dropped silently.
void CNetClientImpl::EnqueLoopbackEvent(LocalEventKind kind, const ErrorInfoPtr& errorInfo) {
  const RefCount<CLoopbackHost_C> host = m_loopbackHostForEvents.load();
  if (!host || !errorInfo) return;
  LocalEvent event;
  event.kind = kind;
  event.errorInfo = errorInfo;
  event.remoteHostId = errorInfo->remote;
  event.remoteAddr = errorInfo->remoteAddr;
  EnqueLocalEvent(event, host);
}

void CNetClientImpl::EnqueError(ErrorInfoPtr errorInfo) {
  EnqueLoopbackEvent(LocalEventKind::ErrorReport, errorInfo);
}

void CNetClientImpl::EnqueWarning(ErrorInfoPtr errorInfo) {
  EnqueLoopbackEvent(LocalEventKind::WarningReport, errorInfo);
}

void CNetClientImpl::EnquePacketDefragWarning(const RefCount<ICoreSocket>&, const AddrPort&,
                                              const std::string& text) {
  // The socket and the address are not used: the warning carries HostID_None and only the text
  // tells what happened.
  if (!CNetConfig::EnablePacketDefragWarning) return;
  EnqueWarning(ErrorInfo::From(ErrorType::InvalidPacketFormat, HostID_None, text));
}

// Watches for a TCP send queue that stays too full, not for one that peaks.
// m_sendQueueHeavySinceMs is 0 while the queue is within capacity, and otherwise holds the time
// from which the heavy spell is counted. If the warning time were 5000, a queue found heavy at
// 10000 would warn at the first check after 15000, provided no check in between found it within
// capacity.
void CNetClientImpl::CheckSendQueue() {
  if (!m_remoteServer || !m_remoteServer->toServerTcpSocket) return;
  const int64_t now = GetPreciseCurrentTimeMs();
  if (now - m_sendQueueLastCheckTimeMs <= CNetConfig::SendQueueHeavyWarningCheckCoolTimeMs) return;
  uint32_t size = 0;
  m_remoteServer->toServerTcpSocket->DoForLongInterval(now, size);
  // Held as a signed 64-bit value, so the comparisons with the unsigned size are made in 64 bits
  // and cannot wrap.
  const int64_t capacity = CNetConfig::SendQueueHeavyWarningCapacity;
  if (m_sendQueueHeavySinceMs != 0) {
    if (size <= capacity) {
      m_sendQueueHeavySinceMs = 0;
    } else if (now - m_sendQueueHeavySinceMs > CNetConfig::SendQueueHeavyWarningTimeMs) {
      // Restarting the count makes a queue that stays heavy warn once per warning period instead
      // of at each check.
      m_sendQueueHeavySinceMs = now;
      EnqueWarning(ErrorInfo::From(ErrorType::SendQueueTooLarge, HostID_Server,
                                   std::to_string(size) + " bytes in send queue"));
    }
  } else if (size > capacity) {
    m_sendQueueHeavySinceMs = now;
  }
  m_sendQueueLastCheckTimeMs = now;
}

// Only a single-threaded pool is worked by the caller. In the other models this does nothing and
// result keeps its initial counts.
void CNetClientImpl::RunZeroThreadPool(CThreadPoolImpl* pool, ThreadModel model, int maxWaitMs,
                                       CWorkResult* result) {
  if (pool != nullptr && model == ThreadModel::SingleThreaded) pool->Process(result, maxWaitMs);
}

// Runs the application's share of the work on the calling thread. The connect lock is held
// throughout and guards m_frameMoveDepth, so a callback that calls FrameMove again must be able to
// take that lock a second time.
void CNetClientImpl::FrameMove(int maxWaitMs, CFrameMoveResult* result) {
  CriticalSectionLock connectLock(m_connectLock, true);
  // Only the outermost call publishes the thread and only its end clears it; otherwise a nested
  // call would erase the mark while the outer one is still running callbacks.
  if (m_frameMoveDepth++ == 0) m_frameMoveThread.store(GetCurrentThreadID());
  // The value -1 is set by Heartbeat_Connected once it has warned about a missing FrameMove. It is
  // left alone here so that the warning does not come again.
  if (m_lastFrameMoveTimeMs.load() != -1) m_lastFrameMoveTimeMs.store(GetPreciseCurrentTimeMs());
  // Network work goes first, so events it queues can reach the user pool in the same call. Each
  // pool is given the full maxWaitMs; the time is not split between them.
  CWorkResult netResult;
  RunZeroThreadPool(m_netWorkerPool.load(), m_param.netWorkerThreadModel, maxWaitMs, &netResult);
  CWorkResult userResult;
  RunZeroThreadPool(m_userWorkerPool.load(), m_param.userWorkerThreadModel, maxWaitMs, &userResult);
  // Only the user pool's counts are handed back, since those are the messages and events the
  // application saw; netResult is dropped. A null result is allowed.
  if (result != nullptr) {
    result->processedMessageCount = userResult.m_processedMessageCount;
    result->processedEventCount = userResult.m_processedEventCount;
  }
  if (--m_frameMoveDepth == 0) m_frameMoveThread.store(0);
}

// Covers both ways a callback can run: on a thread of the user pool, or on the thread now inside
// FrameMove. The second test holds for the whole of FrameMove, including the part that does
// network work. When no FrameMove is running the stored value is 0, which matches no thread as
// long as 0 is not a real thread id.
bool CNetClientImpl::CurrentThreadIsRunningUserCallback() {
  CThreadPoolImpl* const pool = m_userWorkerPool.load();
  if (pool != nullptr && pool->ContainsCurrentThread()) return true;
  return m_frameMoveThread.load() == static_cast<uint64_t>(GetCurrentThreadID());
}

bool CNetClientImpl::IsCalledByWorkerThread() {
  // In this model there is no separate network thread to tell apart, so whichever thread asks gets
  // true.
  if (m_param.netWorkerThreadModel == ThreadModel::SingleThreaded) return true;
  CThreadPoolImpl* const pool = m_netWorkerPool.load();
  return pool != nullptr && pool->ContainsCurrentThread();
}

// Delivers one queued event. The function object is called before the sink, and both are called
// when both are set, so an application using the two hears the event twice. Handlers run on the
// thread that processes the event, and eventName is set before the call in the cases that name
// their event.
void CNetClientImpl::ProcessOneLocalEvent(LocalEvent& event, const RefCount<CHostBase>&,
                                          const char*& eventName, CWorkResult* result) {
  INetClientEvent* const sink = m_eventSink.load();
  CNetClientEventFunctions& f = m_functions;
  const auto count = [&] {
    if (result) ++result->m_processedEventCount;
  };
  // A null reply becomes an empty array, so handlers can take it by reference without a test for
  // null.
  const auto reply = [&] {
    ByteArray bytes;
    if (!event.replyBytes.IsNull()) bytes = *event.replyBytes;
    return bytes;
  };
  switch (event.kind) {
    case LocalEventKind::JoinServerSucceeded: {
      eventName = "OnJoinServerComplete";
      // A default-made record stands for success; handlers get a valid pointer here, not null.
      const ErrorInfoPtr ok = std::make_shared<ErrorInfo>();
      const ByteArray bytes = reply();
      if (f.OnJoinServerComplete) f.OnJoinServerComplete(ok.get(), bytes);
      if (sink) sink->OnJoinServerComplete(ok.get(), bytes);
      break;
    }
    case LocalEventKind::JoinServerFailed: {
      eventName = "OnJoinServerComplete";
      // This kind must come with an errorInfo, as it is dereferenced untested;
      // EnqueueConnectFailEvent supplies one. The address and socket error travel in the event and
      // are written into the record only now, because ErrorInfo::From was given just the type, the
      // host and the comment.
      ErrorInfo& error = *event.errorInfo;
      error.remote = HostID_Server;
      error.remoteAddr = event.remoteAddr;
      error.socketError = event.socketError;
      const ByteArray bytes = reply();
      if (f.OnJoinServerComplete) f.OnJoinServerComplete(&error, bytes);
      if (sink) sink->OnJoinServerComplete(&error, bytes);
      break;
    }
    case LocalEventKind::LeftServer:
      eventName = "OnLeaveServer";
      if (f.OnLeaveServer) f.OnLeaveServer(event.errorInfo.get());
      if (sink) sink->OnLeaveServer(event.errorInfo.get());
      break;
    case LocalEventKind::ServerOffline:
      DeliverRemoteArgs(f.OnServerOffline, sink, &INetClientEvent::OnServerOffline, event);
      break;
    case LocalEventKind::ServerOnline:
      DeliverRemoteArgs(f.OnServerOnline, sink, &INetClientEvent::OnServerOnline, event);
      break;
    case LocalEventKind::MemberOffline:
      DeliverRemoteArgs(f.OnP2PMemberOffline, sink, &INetClientEvent::OnP2PMemberOffline, event);
      break;
    case LocalEventKind::MemberOnline:
      DeliverRemoteArgs(f.OnP2PMemberOnline, sink, &INetClientEvent::OnP2PMemberOnline, event);
      break;
    case LocalEventKind::MemberJoined:
      eventName = "OnP2PMemberJoin";
      if (f.OnP2PMemberJoin) {
        f.OnP2PMemberJoin(event.memberHostId, event.groupHostId, event.memberCount,
                          event.customField);
      }
      if (sink) {
        sink->OnP2PMemberJoin(event.memberHostId, event.groupHostId, event.memberCount,
                              event.customField);
      }
      break;
    case LocalEventKind::MemberLeft:
      eventName = "OnP2PMemberLeave";
      if (f.OnP2PMemberLeave) f.OnP2PMemberLeave(event.memberHostId, event.groupHostId, event.memberCount);
      if (sink) sink->OnP2PMemberLeave(event.memberHostId, event.groupHostId, event.memberCount);
      break;
    case LocalEventKind::PeerDirect:
    case LocalEventKind::PeerRelayed: {
      eventName = "OnChangeP2PRelayState";
      // The handler learns the relay state from the reason alone: a direct peer gives Ok, a
      // relayed one gives the error type that caused the relay. A relayed event without an
      // errorInfo also gives Ok.
      const ErrorType reason = event.kind == LocalEventKind::PeerDirect || !event.errorInfo
                                   ? ErrorType::Ok
                                   : event.errorInfo->errorType;
      if (f.OnChangeP2PRelayState) f.OnChangeP2PRelayState(event.remoteHostId, reason);
      if (sink) sink->OnChangeP2PRelayState(event.remoteHostId, reason);
      break;
    }
    case LocalEventKind::ServerUdpChanged: {
      eventName = "OnChangeServerUdpState";
      // A change with no errorInfo attached is reported as Ok.
      const ErrorType type = event.errorInfo ? event.errorInfo->errorType : ErrorType::Ok;
      if (f.OnChangeServerUdpState) f.OnChangeServerUdpState(type);
      if (sink) sink->OnChangeServerUdpState(type);
      break;
    }
    case LocalEventKind::ServerTimeSynchronized:
      eventName = "OnSynchronizeServerTime";
      if (f.OnSynchronizeServerTime) f.OnSynchronizeServerTime();
      if (sink) sink->OnSynchronizeServerTime();
      break;
    case LocalEventKind::ErrorReport:
    case LocalEventKind::WarningReport: {
      const bool isError = event.kind == LocalEventKind::ErrorReport;
      // Only the type, the host and the comment reach the application; each callee gets its
      // own record.
      const auto rebuilt = [&] {
        // The host is taken from the event, not from the stored record. Without a record the
        // callee still gets a valid one of type Ok.
        return event.errorInfo ? ErrorInfo::From(event.errorInfo->errorType, event.remoteHostId,
                                                 event.errorInfo->comment)
                               : ErrorInfo::From(ErrorType::Ok, event.remoteHostId);
      };
      auto& function = isError ? f.OnError : f.OnWarning;
      if (function) function(rebuilt().get());
      if (sink) {
        if (isError) sink->OnError(rebuilt().get());
        else sink->OnWarning(rebuilt().get());
      }
      break;
    }
    default:
      // Kinds the client does not deliver (the hack suspicion among them) count nothing.
      return;
  }
  // Reached after the handlers return, so a handler that throws leaves its event uncounted. A
  // known kind counts as one event even if nobody listens.
  count();
}

// The kit's notifications that act on the client object itself; each is handled.

bool CNetClientImpl::S2CStub::ReliablePong(HostID, RmiContext&, const int& echoedLocalTime,
                                           const int& ackedMessageId) {
  // The echoed value is a reading of this client's own clock, so the server's clock plays no part
  // in the ping. The update is made before this handler takes the main lock.
  m_owner.ServerTcpPing_UpdateValues(ReliablePongPingMs(GetPreciseCurrentTimeMs(), echoedLocalTime));
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  // What the server has: stored frames before its next expected number go.
  if (m_owner.m_acrEnabled && ackedMessageId != 0 && m_owner.m_remoteServer) {
    m_owner.m_remoteServer->toServerTcpSocket->AcrMessageRecovery_RemoveBeforeAckedMessageID(
        ackedMessageId);
  }
  return true;
}

bool CNetClientImpl::S2CStub::EnableLog(HostID, RmiContext&) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  m_owner.m_clientLogEnabled = true;
  return true;
}

bool CNetClientImpl::S2CStub::DisableLog(HostID, RmiContext&) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  m_owner.m_clientLogEnabled = false;
  return true;
}

bool CNetClientImpl::S2CStub::NotifySpeedHackDetectorEnabled(HostID, RmiContext&,
                                                             const bool& enabled) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  // The field serves as the time from which the next ping is due: 0 is already in the past, so
  // pinging may start at once, while the largest value is never reached.
  m_owner.m_speedHackPingTimeMs = enabled ? 0 : std::numeric_limits<int64_t>::max();
  return true;
}

bool CNetClientImpl::S2CStub::ShutdownTcpAck(HostID, RmiContext&) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  // The event is queued before the state changes. Heartbeat_Disconnecting releases the referrer
  // heart, and after that nothing new can be queued for the user.
  m_owner.EnqueueDisconnectionEvent(ErrorType::DisconnectFromLocal, ErrorType::TcpConnectFailure,
                                    "User called Disconnect().");
  m_owner.SetWorkerState(CNetClientWorker::Disconnecting);
  return true;
}

bool CNetClientImpl::S2CStub::RequestAutoPrune(HostID, RmiContext&) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  // A client already past Connected is on its way out, so the request is accepted without effect
  // and the reason recorded earlier stands.
  if (m_owner.GetWorkerStateValue() > CNetClientWorker::Connected) return true;
  if (m_owner.m_remoteServer && m_owner.m_remoteServer->toServerTcpSocket) {
    m_owner.m_remoteServer->toServerTcpSocket->SetGracefulDisconnect(true);
  }
  m_owner.EnqueueDisconnectionEvent(ErrorType::DisconnectFromRemote, ErrorType::TcpConnectFailure,
                                    "VIA-AP");
  m_owner.SetWorkerState(CNetClientWorker::Disconnecting);
  return true;
}

// Replaces the silence limit that Heartbeat_Connected tests against. A value above the ceiling is
// cut down to it; one below is taken as given.
bool CNetClientImpl::S2CStub::NotifyChangedTimeoutTime(HostID, RmiContext&,
                                                       const int& noReceiveTimeoutMs) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  m_owner.m_settings.defaultTimeoutTimeMs =
      std::min(noReceiveTimeoutMs, CNetConfig::ServerNoPingTimeoutCeilingMs);
  return true;
}

}  // namespace Net
