/*
 * Queues work for user code and runs it on worker threads. RunAsync and EnqueLocalEvent wrap their
 * input in an item, and EnqueUserWorkItem pushes it to the queue under its host. DoUserTask pops
 * items, holds the host's running turn for each and hands it to the handler for its type. The
 * handlers call user code through RunUserCallback, which can turn an escaping exception into an
 * OnException notification. Suspicious messages found on the way come back through the same queue
 * as local events.
 */
#include <new>
#include <string>
#include <unordered_set>

#include "net/core/NetCoreImpl.h"

namespace Net {
namespace {

constexpr char kUserFunctionName[] = "RunAsync";

// Ends the running turn of the host on every way out of an item, an exception included, so that
// an escaping exception never leaves the host stuck as running.
class RunningTurn {
 public:
  RunningTurn(CUserTaskQueue& queue, const RefCount<CHostBase>& host)
      : queue_(queue), host_(host) {}
  ~RunningTurn() { queue_.ResetTaskRunningFlag(host_); }
  RunningTurn(const RunningTurn&) = delete;
  RunningTurn& operator=(const RunningTurn&) = delete;

 private:
  CUserTaskQueue& queue_;
  // Refers to the caller's variable rather than holding a count, so that variable must stay set
  // until the turn has ended.
  const RefCount<CHostBase>& host_;
};

}  // namespace

// Runs one piece of user code. Unguarded, its exceptions pass straight to the caller. Guarded,
// they are completed with the remote host, callback name and user object, then reported. The
// describe function is called only after a throw, so it can use a name that body found out while
// running.
template <class Body, class Describe>
void CNetCoreImpl::RunUserCallback(bool guarded, HostID remote, void* userObject,
                                   Describe&& describe, Body&& body) {
  if (!guarded) {
    body();
    return;
  }
  auto fill = [&](Exception& exception) {
    exception.remote = remote;
    exception.userCallbackName = describe();
    exception.userObject = userObject;
  };
  // std::bad_alloc has to be caught before std::exception, its base class, which would otherwise
  // take it and bypass BadAllocException.
  try {
    body();
  } catch (const std::bad_alloc& caught) {
    Exception exception(caught);
    fill(exception);
    BadAllocException(exception);
  } catch (Exception& caught) {
    fill(caught);
    ReportUserException(caught);
  } catch (const std::exception& caught) {
    Exception exception(caught);
    fill(exception);
    ReportUserException(exception);
  }
}

void CNetCoreImpl::ReportUserException(const Exception& exception) {
  // The function object and the event sink are independent; if both are set, both are told, the
  // function object first.
  if (auto& onException = Get_HasCoreEventFunctionObjects().OnException) onException(exception);
  if (INetCoreEvent* sink = GetEventSink_NOCSLOCK()) sink->OnException(exception);
}

void CNetCoreImpl::DoUserTask(const ThreadPoolProcessParam& param, CWorkResult* result) {
  RefCount<CHostBase> host;
  CFinalUserWorkItemPtr item;
  // One call keeps working until the queue has no runnable item left.
  while (m_userTaskQueue.PopForRun(host, item)) {
    {
      // The inner block ends the turn before host is reset below; the destructor still needs the
      // host to clear its running flag.
      RunningTurn turn(m_userTaskQueue, host);
      // The sender is taken from the host at run time, replacing whatever ID the item held.
      item->unsafeMessage.remoteHostId = host->GetHostID();
      // When user callbacks are not allowed, the popped item is released without being run.
      if (param.m_allowUserCallback) {
        CUserWorkerThreadCallbackContext context;
        HasCoreEventFunctionObjects& functions = Get_HasCoreEventFunctionObjects();
        // Fetched once so that the begin and end notifications go to the same sink.
        INetCoreEvent* sink = GetEventSink_NOCSLOCK();
        if (sink) sink->OnUserWorkerThreadCallbackBegin(&context);
        if (functions.OnUserWorkerThreadCallbackBegin) {
          functions.OnUserWorkerThreadCallbackBegin(&context);
        }
        RunUserWorkItem(*item, host, result);
        if (sink) sink->OnUserWorkerThreadCallbackEnd(&context);
        if (functions.OnUserWorkerThreadCallbackEnd)
          functions.OnUserWorkerThreadCallbackEnd(&context);
      }
    }
    // Both variables outlive the iteration, so they are released here instead of being held during
    // the next PopForRun.
    item.reset();
    host.reset();
  }
}

void CNetCoreImpl::RunUserWorkItem(CFinalUserWorkItem& item, const RefCount<CHostBase>& host,
                                   CWorkResult* result) {
  switch (item.type) {
    case FinalUserWorkItemType::Rmi:
      UserWork_FinalReceiveRmi(item, host, result);
      break;
    case FinalUserWorkItemType::UserMessage:
      UserWork_FinalReceiveUserMessage(item, host, result);
      break;
    case FinalUserWorkItemType::Hla:
      UserWork_FinalReceiveHla(item, host);
      break;
    case FinalUserWorkItemType::UserFunction:
      UserWork_FinalReceiveUserFunction(item);
      break;
    case FinalUserWorkItemType::LocalEvent:
      UserWork_LocalEvent(item, host, result);
      break;
    case FinalUserWorkItemType::None:
      break;
  }
}

void CNetCoreImpl::CheckReadOffsetIsStart(CFinalUserWorkItem& item, const RefCount<CHostBase>& host,
                                          const char* where) {
  // Messages are expected to arrive here unread. Another position raises a hack-suspect event, but
  // the handler still carries on with the message.
  if (item.unsafeMessage.message.GetReadOffset() != 0) {
    EnqueueHackSuspectEvent(host, where, HackType::PacketRig);
  }
}

void CNetCoreImpl::UserWork_FinalReceiveRmi(CFinalUserWorkItem& item,
                                            const RefCount<CHostBase>& host, CWorkResult* result) {
  CReceivedMessage& received = item.unsafeMessage;
  CMessage& message = received.message;
  // The extractor delivers messages with this mode off, so it must be set to the host's own mode
  // before anything is read.
  message.SetSimplePacketMode(IsSimplePacketMode());
  CheckReadOffsetIsStart(item, host, "UserWork_FinalReceiveRmi");
  const int idOffset = message.GetReadOffset();
  RmiID rmiId = 0;
  // A message without a buffer or too short for an ID is dropped here, with no notification and no
  // count.
  if (!message.HasBuffer() || !message.Read(rmiId)) return;
  // The ID was only peeked at for the texts below; the position goes back so that the stub can
  // read it again.
  message.SetReadOffset(idOffset);

  const bool taken = m_registry.OfferToStubs(received, [&](IRmiStub* stub) {
    // Stays false if a guarded stub throws, so OfferToStubs then sees the message as not taken by
    // that stub.
    bool took = false;
    RunUserCallback(
        m_catchUserExceptions, received.remoteHostId, stub,
        [&] { return "RMI (ID=" + std::to_string(rmiId) + ")"; },
        [&] { took = Stub_ProcessReceiveMessage(stub, received, host->hostTag, result); });
    return took;
  });
  if (taken) return;

  // Counted here only for messages no stub took; otherwise the result record is handed to
  // Stub_ProcessReceiveMessage.
  if (result) ++result->m_processedEventCount;
  if (auto& onNoRmi = Get_HasCoreEventFunctionObjects().OnNoRmiProcessed) onNoRmi(rmiId);
  if (INetCoreEvent* sink = GetEventSink_NOCSLOCK()) sink->OnNoRmiProcessed(rmiId);
}

void CNetCoreImpl::UserWork_FinalReceiveUserMessage(CFinalUserWorkItem& item,
                                                    const RefCount<CHostBase>& host,
                                                    CWorkResult* result) {
  CReceivedMessage& received = item.unsafeMessage;
  CheckReadOffsetIsStart(item, host, "UserWork_FinalReceiveUserMessage");
  RmiContext context;
  context.cameViaRelay = received.relayed;
  context.senderHostId = received.remoteHostId;
  context.hostTag = host->hostTag;
  context.encryptMode = static_cast<EncryptMode>(received.encryptMode);
  context.compressMode = static_cast<CompressMode>(received.compressMode);

  CMessage& message = received.message;
  // Points into the item's own message, which DoUserTask releases after the turn, so a handler
  // that wants to keep the bytes must copy them. Without a buffer the handler gets null and length
  // 0.
  uint8_t* payload = message.HasBuffer() ? message.GetData() + message.GetReadOffset() : nullptr;
  const int length = message.HasBuffer() ? message.GetRemainingLength() : 0;
  INetCoreEvent* sink = GetEventSink_NOCSLOCK();
  RunUserCallback(
      m_catchUserExceptions, received.remoteHostId, sink, [] { return "OnReceiveUserMessage"; },
      [&] {
        // Both handlers share one guarded call, so an exception from the function object means the
        // sink is not called for this message.
        if (auto& onUserMessage = Get_HasCoreEventFunctionObjects().OnReceiveUserMessage) {
          onUserMessage(received.remoteHostId, context, payload, length);
        }
        if (sink) sink->OnReceiveUserMessage(received.remoteHostId, context, payload, length);
      });
  // Reached after a guarded exception as well, so a message whose handler threw still counts as
  // processed.
  if (result) ++result->m_processedMessageCount;
}

void CNetCoreImpl::UserWork_FinalReceiveHla(CFinalUserWorkItem& item,
                                            const RefCount<CHostBase>& host) {
  CheckReadOffsetIsStart(item, host, "UserWork_FinalReceiveHla");
}

void CNetCoreImpl::UserWork_FinalReceiveUserFunction(CFinalUserWorkItem& item) {
  // Guarded whatever m_catchUserExceptions says, so a standard exception from a posted function is
  // reported instead of leaving the worker loop.
  RunUserCallback(
      true, item.unsafeMessage.remoteHostId, GetEventSink_NOCSLOCK(),
      [] { return kUserFunctionName; }, [&] { item.function(); });
}

void CNetCoreImpl::UserWork_LocalEvent(CFinalUserWorkItem& item, const RefCount<CHostBase>& host,
                                       CWorkResult* result) {
  LocalEvent& event = *item.event;
  // ProcessOneLocalEvent sets the name through this variable, and the describe function reads it
  // after a throw. If the exception comes before a name is set, the report carries an empty one.
  const char* eventName = "";
  RunUserCallback(
      m_catchUserExceptions, event.remoteHostId, GetEventSink_NOCSLOCK(),
      [&] { return std::string(eventName ? eventName : ""); },
      [&] { ProcessOneLocalEvent(event, host, eventName, result); });
}

// Queues a function to run in the host's turn. Only authenticated hosts qualify; the result is
// false for another ID or when the item is refused.
bool CNetCoreImpl::RunAsync(HostID hostId, std::function<void()> function) {
  CriticalSectionLock lock(GetCriticalSection(), true);
  const auto found = m_authedHosts.find(hostId);
  if (found == m_authedHosts.end()) return false;
  return EnqueUserWorkItem(found->second,
                           std::make_shared<CFinalUserWorkItem>(std::move(function), hostId));
}

bool CNetCoreImpl::EnqueUserWorkItem(const RefCount<CHostBase>& host,
                                     const CFinalUserWorkItemPtr& item) {
  // The item stores the heart it obtains and carries it while queued. If none can be had, nothing
  // is pushed and the caller gets false.
  TryGetReferrerHeart(item->referrerHeart);
  if (!item->referrerHeart) return false;
  m_userTaskQueue.Push(host, item);
  return true;
}

void CNetCoreImpl::EnqueLocalEvent(const LocalEvent& event, const RefCount<CHostBase>& host) {
  // Without a worker pool or a host the event is dropped silently, since items are queued per
  // host.
  if (m_netWorkerPool.load() == nullptr || !host) return;
  EnqueUserWorkItem(host, std::make_shared<CFinalUserWorkItem>(event));
}

// Only queues the suspicion; user code hears of it when the event's own item runs. Raised from
// inside a handler, it therefore comes after the message being handled. With a null host
// EnqueLocalEvent discards it.
void CNetCoreImpl::EnqueueHackSuspectEvent(const RefCount<CHostBase>& host, const char* comment,
                                           HackType kind) {
  CriticalSectionLock lock(GetCriticalSection(), true);
  LocalEvent event;
  event.kind = LocalEventKind::HackSuspected;
  event.errorInfo = std::make_shared<ErrorInfo>();
  event.errorInfo->comment = comment ? comment : "";
  event.hackType = kind;
  event.remoteHostId = host ? host->GetHostID() : HostID_None;
  EnqueLocalEvent(event, host);
}

int CNetCoreImpl::GetFinalUserWotkItemCount() {
  int count = 0;
  std::unordered_set<const CHostBase*> counted;
  auto add = [&](const RefCount<CHostBase>& host) {
    // A host found in more than one map is counted once: with 3 items and entries in both
    // m_authedHosts and m_garbagedHosts it adds 3, not 6.
    if (host && counted.insert(host.get()).second) count += m_userTaskQueue.GetItemCount(*host);
  };
  for (const auto& entry : m_candidateHosts) add(entry.second);
  for (const auto& entry : m_authedHosts) add(entry.second);
  for (const auto& entry : m_garbagedHosts) add(entry.second);
  return count;
}

}  // namespace Net
