#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "net/core/CoreEventFunctions.h"
#include "net/core/CoreSocket.h"
#include "net/core/FinalUserWorkItem.h"
#include "net/core/HostBase.h"
#include "net/core/LocalEvent.h"
#include "net/core/MessageType.h"
#include "net/core/NetCoreEvent.h"
#include "net/core/NetSettings.h"
#include "net/core/ReceivedMessage.h"
#include "net/RmiContext.h"
#include "net/core/RmiHost.h"
#include "net/core/RmiRegistry.h"
#include "net/core/SendFragRefs.h"
#include "net/core/SessionKey.h"
#include "net/core/SocketOwner.h"
#include "net/core/UserTaskQueue.h"
#include "net/core/Zlib.h"
#include "net/runtime/CriticalSection.h"
#include "net/runtime/ErrorInfo.h"
#include "net/runtime/Exception.h"
#include "net/runtime/FavoriteLV.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/runtime/ThreadPoolPeriodicPoster.h"
#include "net/runtime/ThreadReferrer.h"
#include "net/runtime/WorkResult.h"

namespace Net {

// The custom value event of the tick poster.
inline constexpr CustomValueEvent kCustomValueEvent_Tick = -5;

// Size of the memory kept aside so that out-of-memory handling has some to run with.
inline constexpr size_t kOutOfMemoryReserveBytes = 10000;

// The engine object between the remote-call layer and the sockets. It is always the base of a
// network client, which supplies the pure operations below (the owner's part): its lock, its
// hosts, its session keys, its event sink and its broadcast layer. The core owns the registry of
// proxies and stubs, the settings, the OnTick settings, the send layers that compress and
// encrypt, the unwrapping of received compressed and encrypted messages, and the user work
// queue that carries received calls, user messages, user functions and local events to the
// thread that runs user callbacks, and the garbage collection of hosts. Its socket side
// (CSocketOwner) issues the sockets' sends, maps sockets to hosts and collects stopped sockets.
//
// Lock order: the owner's main lock (GetCriticalSection), then the garbage-queue lock, then the
// user work queue's spin lock. No engine lock is held while a user callback runs. The reserve
// has a lock of its own.
// IRmiHost is a virtual base: the client's face (CNetClient) shares it.
class CNetCoreImpl : public virtual IRmiHost, public CSocketOwner {
 public:
  CNetCoreImpl();
  ~CNetCoreImpl() override;

  // Asked of the owner by both the proxies and the sockets.
  bool IsSimplePacketMode() override = 0;
  CriticalSection& GetCriticalSection() override = 0;

  // Registry. Proxies may be attached or detached only before callbacks may occur; stubs at
  // any time. Refusals throw Net::Exception with the registry's texts.
  void AttachProxy(IRmiProxy* proxy) override;
  void AttachStub(IRmiStub* stub) override;
  void DetachProxy(IRmiProxy* proxy) override;
  void DetachStub(IRmiStub* stub) override;
  void CleanupEveryProxyAndStub();
  const CRmiRegistry& GetRmiRegistry() const { return m_registry; }

  void SetTag(void* tag) override { m_tag = tag; }
  void* GetTag() override { return m_tag; }

  // Queues the function for the authenticated host with that HostID; false, queuing nothing,
  // when there is no such host or the core is shutting down (no referrer heart).
  bool RunAsync(HostID host, std::function<void()> function) override;

  // The OnError function object, then the sink. The caller must not hold the main lock.
  void ShowError_NOCSLOCK(ErrorInfoPtr errorInfo) override;
  void ShowNotImplementedRmiWarning(const char*) override {}
  // Throws the null-array exception when the message has no buffer.
  void PostCheckReadMessage(CMessage& message, const char* rmiName) override;

  // OnTick settings. A non-zero interval with a parallel count of 0 or less throws
  // "timerCallbackParallelMaxCount must be >0!" after storing the values.
  void SetTimerCallbackParameter(uint32_t intervalMs, int32_t parallelMaxCount, void* context);
  // Changes the period of a running tick poster; nothing without one.
  void SetTimerCallbackIntervalMs(int32_t intervalMs);
  // One tick (custom value event -5 on a user-worker thread): OnTick runs unless
  // timerCallbackParallelMaxCount calls already run; a skipped tick is not queued.
  void Run_OnTick();

  // The reserve exists from construction until the first handled out-of-memory exception.
  void AllocPreventOutOfMemory();
  void FreePreventOutOfMemory();

  int32_t GetOverSendSuspectingThresholdInBytes(ICoreSocket*) const {
    return m_settings.overSendSuspectingThresholdInBytes;
  }

  // Send layers, in the order a message passes them. compressedPayloadLength becomes the zlib
  // length of a message sent compressed (type 47), else 0. The result is true only when every
  // receiver got the message: a receiver that could not be encrypted for is a failed send.
  bool Send_CompressLayer(const CSendFragRefs& message, const SendOpt& options,
                          const HostID* receivers, int count, int& compressedPayloadLength,
                          FavoriteLV& lv);
  // compressed is the type-47 form of message, or null.
  bool Send_SecureLayer(const CSendFragRefs& message, const CSendFragRefs* compressed,
                        const SendOpt& options, const HostID* receivers, int count, FavoriteLV& lv);
  // A raw user message (type 2, then the bytes) through the owner's Send.
  bool SendUserMessage(const HostID* receivers, int count, const RmiContext& context,
                       const uint8_t* data, int length);

  // Unwrap received messages whose read position stands after their type byte. On true inner
  // holds the inner message (for types 43 and 44 read from after its counter); on false the
  // outer read position is unchanged. Bad zlib data (ErrorType 40) and failed decryption
  // (ErrorType 6) are reported through EnqueError.
  bool ProcessMessage_Compressed(CReceivedMessage& outer, CMessage& inner);
  bool ProcessMessage_Encrypted(MessageType type, CReceivedMessage& outer, CMessage& inner);

  // User work.
  // Queues the item for the host with a hold on the referrer heart, which keeps the core alive
  // while the item waits; false, dropping the item, once the heart is gone.
  bool EnqueUserWorkItem(const RefCount<CHostBase>& host, const CFinalUserWorkItemPtr& item);
  // Runs queued items, one per waiting host in turn, until no host waits.
  void DoUserTask(const ThreadPoolProcessParam& param, CWorkResult* result) override;
  // Queues a copy of the event for the host; dropped without a networker pool, without a host
  // or without the referrer heart.
  void EnqueLocalEvent(const LocalEvent& event, const RefCount<CHostBase>& host);
  void EnqueueHackSuspectEvent(const RefCount<CHostBase>& host, const char* comment, HackType kind);
  // Items queued on the candidate, authenticated and garbaged hosts, each host counted once.
  // The caller holds the main lock.
  int GetFinalUserWotkItemCount();
  // The host's queue state, read under the user work queue's lock.
  bool HasUserWorkItem(const CHostBase& host) { return m_userTaskQueue.HasWork(host); }
  int GetUserWorkItemCount(const CHostBase& host) { return m_userTaskQueue.GetItemCount(host); }

  // Garbage collection of hosts. A garbaged host stays alive until no user work of it is queued
  // or running; then the collector forgets it.
  // The caller holds the main lock. A host garbaged already is left as it is.
  void GarbageHost(const RefCount<CHostBase>& host, ErrorType type, ErrorType detailType,
                   const ByteArray& lastReceived, SocketErrorCode socketError);
  // Every candidate, then every authenticated host, as a local disconnection.
  virtual void GarbageAllHosts();
  // A host taken back into use before it was collected.
  void UngarbageHost(const RefCount<CHostBase>& host);
  void Candidate_Remove(const RefCount<CHostBase>& host);
  // Forgets the garbaged hosts without collecting them (the owner's final clean-up).
  void ClearGarbagedHostMap();
  void DoGarbageCollect_Host();
  // One collector pass, hosts then sockets.
  void DoGarbageCollect();
  // -9 collects garbage, -5 runs the tick; other values are ignored. An out-of-memory exception
  // goes to BadAllocException.
  void ProcessCustomValueEvent(const ThreadPoolProcessParam& param, CWorkResult* result,
                               CustomValueEvent event);
  // No host, no garbage, nothing in the recycle bin, and no pool can reach the core any more.
  virtual bool CanDeleteNow();
  int GetGarbagedSocketsAndHostsCount_NOLOCK();
  // The counts that keep CanDeleteNow false, on the standard output.
  void CanDeleteNow_DumpStatus();

  // The owner's part.
  virtual bool Send_BroadcastLayer(const CSendFragRefs& message, const CSendFragRefs* wrapped,
                                   const SendOpt& options, const HostID* receivers, int count,
                                   FavoriteLV& lv) = 0;
  virtual HasCoreEventFunctionObjects& Get_HasCoreEventFunctionObjects() = 0;
  virtual bool AsyncCallbackMayOccur() = 0;
  virtual void EnqueError(ErrorInfoPtr errorInfo) = 0;
  virtual INetCoreEvent* GetEventSink_NOCSLOCK() = 0;
  // Delivers one local event; sets eventName to the callback it is about to call and counts
  // the event in result.
  virtual void ProcessOneLocalEvent(LocalEvent& event, const RefCount<CHostBase>& host,
                                    const char*& eventName, CWorkResult* result) = 0;
  // True with the host's keys; false otherwise, and then error says whether to report it.
  virtual bool TryGetCryptSessionKey(HostID host, RefCount<CSessionKey>& key,
                                     std::string& errorText, bool& error) = 0;
  int GetMessageMaxLength() override = 0;
  // Frees the reserve, reports the exception and starts disconnecting.
  virtual void BadAllocException(Exception& exception) = 0;
  // Runs the stub on the message and counts a call it took in result.
  virtual bool Stub_ProcessReceiveMessage(IRmiStub* stub, CReceivedMessage& message, void* hostTag,
                                          CWorkResult* result) = 0;
  HostID GetLocalHostID() override = 0;
  // The host was garbaged: the owner removes its socket-to-host records.
  virtual void OnHostGarbaged(const RefCount<CHostBase>& host, ErrorType type, ErrorType detailType,
                              const ByteArray& lastReceived, SocketErrorCode socketError) = 0;
  // The host is being collected: the owner garbages its sockets and forgets it.
  virtual void OnHostGarbageCollected(const RefCount<CHostBase>& host) = 0;

 protected:
  using HostsById = std::unordered_map<HostID, RefCount<CHostBase>>;
  using HostsByIdentity = std::unordered_map<CHostBase*, RefCount<CHostBase>>;

  // Creates the tick poster on the user-worker pool when the OnTick interval is not 0.
  void StartTickPoster();

  // Set by the owner when it connects.
  bool m_simplePacketMode = false;
  bool m_catchUserExceptions = true;
  CNetSettings m_settings;
  std::atomic<CThreadPoolImpl*> m_netWorkerPool{nullptr};
  std::atomic<CThreadPoolImpl*> m_userWorkerPool{nullptr};

  // Guarded by the main lock.
  HostsByIdentity m_garbagedHosts;
  HostsById m_authedHosts;           // hosts with a HostID: the server, the peers
  HostsByIdentity m_candidateHosts;  // hosts without one yet

  std::unique_ptr<CThreadPoolPeriodicPoster> m_tickPoster;

 private:
  // Runs body, inside the exception guards when guarded: a caught exception is reported with
  // the sender, describe() as the callback name and the callback's object.
  template <class Body, class Describe>
  void RunUserCallback(bool guarded, HostID remote, void* userObject, Describe&& describe,
                       Body&& body);
  void ReportUserException(const Exception& exception);

  void RunUserWorkItem(CFinalUserWorkItem& item, const RefCount<CHostBase>& host,
                       CWorkResult* result);
  void UserWork_FinalReceiveRmi(CFinalUserWorkItem& item, const RefCount<CHostBase>& host,
                                CWorkResult* result);
  void UserWork_FinalReceiveUserMessage(CFinalUserWorkItem& item, const RefCount<CHostBase>& host,
                                        CWorkResult* result);
  void UserWork_FinalReceiveHla(CFinalUserWorkItem& item, const RefCount<CHostBase>& host);
  void UserWork_FinalReceiveUserFunction(CFinalUserWorkItem& item);
  void UserWork_LocalEvent(CFinalUserWorkItem& item, const RefCount<CHostBase>& host,
                           CWorkResult* result);
  // A received message must start at its first byte: anything else was rigged.
  void CheckReadOffsetIsStart(CFinalUserWorkItem& item, const RefCount<CHostBase>& host,
                              const char* where);

  // The receiver's cipher text of the plain text; a failure is reported through EnqueError.
  bool EncryptForReceiver(HostID receiver, const CSessionKey& key, const SendOpt& options,
                          const CMessage& plain, CMessage& cipher);

  CriticalSection m_reserveLock;
  void* m_outOfMemoryReserve = nullptr;

  CRmiRegistry m_registry;
  void* m_tag = nullptr;

  CUserTaskQueue m_userTaskQueue;
  CZlibStreams m_zlibStreams;  // of the compression layers, on whichever thread sends or receives

  std::atomic<int32_t> m_timerCallbackRunningCount{0};
  int32_t m_timerCallbackParallelMaxCount = 1;
  uint32_t m_timerCallbackIntervalMs = 0;
  void* m_timerCallbackContext = nullptr;
};

}  // namespace Net
