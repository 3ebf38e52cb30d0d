#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/core/HostBase.h"
#include "net/core/NetCoreImpl.h"
#include "net/core/SessionKey.h"
#include "net/runtime/CryptoAes.h"
#include "net/runtime/CryptoFast.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"

namespace test_support {

// A remote host of a fake core: a peer with a fixed HostID.
class FakeHost : public Net::CHostBase {
 public:
  FakeHost(Net::CNetCoreImpl* owner, Net::HostID id) : CHostBase(owner) { hostId = id; }
  Net::HostID GetHostID() override { return hostId; }
  Net::LeanType GetLeanType() override { return Net::LeanType::RemotePeer; }
};

// Session keys expanded from bytes derived from seed.
inline Net::RefCount<Net::CSessionKey> MakeSessionKey(uint8_t seed) {
  auto key = std::make_shared<Net::CSessionKey>();
  uint8_t bytes[64];
  for (int i = 0; i < 64; ++i) bytes[i] = static_cast<uint8_t>(seed * 31 + i * 7 + 1);
  key->aesKeyBlock = Net::ByteArray(bytes, 16);
  key->fastKeyBlock = Net::ByteArray(bytes, 64);
  Net::CCryptoAes::ExpandFrom(key->aesKey, bytes, 16, 16);
  Net::CCryptoFast::ExpandFrom(key->fastKey, bytes, 64);
  return key;
}

// The owner's part of a network core, as a client would supply it, reduced to what the core's
// own behaviour needs: it keeps what reaches its broadcast layer and its error queue, hands
// session keys from a table and delivers local events by counting them. Calls to it are
// recorded under its own mutex, so producer threads may use it.
class FakeCoreOwner : public Net::CNetCoreImpl {
 public:
  struct BroadcastCall {
    std::vector<uint8_t> message;  // as handed to the layer
    bool hasWrapped = false;
    std::vector<uint8_t> wrapped;  // the compressed or encrypted form
    std::vector<Net::HostID> receivers;
    Net::SendOpt options;
  };
  struct KeyError {
    std::string text;
    bool report = true;
  };
  struct GarbagedHost {
    Net::RefCount<Net::CHostBase> host;
    Net::ErrorType type;
    Net::ErrorType detailType;
  };

  FakeCoreOwner() { CreateReferrerHeart(); }
  ~FakeCoreOwner() override {
    Disconnect();
    CleanupEveryProxyAndStub();
  }

  // What a connect sets up: callbacks may occur from now on, and one pool with
  // userWorkerThreads worker threads (0: nothing runs it but Process) serves as the networker
  // and the user-worker pool, running the core's user work.
  void Connect(int userWorkerThreads = 0) {
    asyncCallbackMayOccur = true;
    pool = Net::CThreadPool::Create(nullptr, userWorkerThreads);
    pool->RegisterReferrer(this, false);
    m_netWorkerPool = pool.get();
    m_userWorkerPool = pool.get();
  }
  // Stops every call from the pool, as the client does before it goes.
  void Disconnect() {
    m_tickPoster.reset();
    if (!pool) return;
    ReleaseReferrerHeart();
    // Queued items pin the heart: drop what still waits, or the pool would wait for ever.
    Net::ThreadPoolProcessParam dropping;
    dropping.m_allowUserCallback = false;
    DoUserTask(dropping, nullptr);
    pool->UnregisterReferrer(this);
    m_netWorkerPool = nullptr;
    m_userWorkerPool = nullptr;
    pool.reset();
  }
  void SetSimplePacketMode(bool on) { m_simplePacketMode = on; }
  void SetCatchUserExceptions(bool on) { m_catchUserExceptions = on; }
  Net::CNetSettings& Settings() { return m_settings; }
  using Net::CNetCoreImpl::StartTickPoster;

  Net::RefCount<FakeHost> AddAuthedHost(Net::HostID id) {
    auto host = std::make_shared<FakeHost>(this, id);
    Net::CriticalSectionLock lock(mainLock, true);
    m_authedHosts[id] = host;
    return host;
  }
  Net::RefCount<FakeHost> AddCandidateHost() {
    auto host = std::make_shared<FakeHost>(this, Net::HostID_None);
    Net::CriticalSectionLock lock(mainLock, true);
    m_candidateHosts[host.get()] = host;
    return host;
  }
  void AddGarbagedHost(const Net::RefCount<Net::CHostBase>& host) {
    Net::CriticalSectionLock lock(mainLock, true);
    m_garbagedHosts[host.get()] = host;
  }

  std::vector<BroadcastCall> TakeBroadcasts() {
    std::lock_guard<std::mutex> guard(recordMutex);
    return std::move(broadcasts);
  }
  std::vector<Net::ErrorInfoPtr> TakeErrors() {
    std::lock_guard<std::mutex> guard(recordMutex);
    return std::move(errors);
  }

  // IRmiHost, as the client does it.
  bool Send(const Net::CSendFragRefs& payload, const Net::SendOpt& options,
            const Net::HostID* receivers, int count, int& compressedPayloadLength,
            Net::FavoriteLV& lv) override {
    return Send_CompressLayer(payload, options, receivers, count, compressedPayloadLength, lv);
  }
  bool IsSimplePacketMode() override { return m_simplePacketMode; }
  void ConvertGroupToIndividualsAndUnion(int count, const Net::HostID* receivers,
                                         Net::HostIDArray& output, Net::FavoriteLV&) override {
    output.assign(receivers, receivers + count);
  }
  Net::CriticalSection& GetCriticalSection() override { return mainLock; }

  // The core's owner part.
  bool Send_BroadcastLayer(const Net::CSendFragRefs& message, const Net::CSendFragRefs* wrapped,
                           const Net::SendOpt& options, const Net::HostID* receivers, int count,
                           Net::FavoriteLV&) override {
    BroadcastCall call;
    call.message = BytesOf(message);
    call.hasWrapped = wrapped != nullptr;
    if (wrapped) call.wrapped = BytesOf(*wrapped);
    call.receivers.assign(receivers, receivers + count);
    call.options = options;
    std::lock_guard<std::mutex> guard(recordMutex);
    broadcasts.push_back(std::move(call));
    return broadcastResult;
  }
  Net::HasCoreEventFunctionObjects& Get_HasCoreEventFunctionObjects() override { return functions; }
  bool AsyncCallbackMayOccur() override { return asyncCallbackMayOccur; }
  void EnqueError(Net::ErrorInfoPtr errorInfo) override {
    std::lock_guard<std::mutex> guard(recordMutex);
    errors.push_back(errorInfo);
  }
  void EnqueWarning(Net::ErrorInfoPtr errorInfo) override {
    std::lock_guard<std::mutex> guard(recordMutex);
    warnings.push_back(errorInfo);
  }
  void EnquePacketDefragWarning(const Net::RefCount<Net::ICoreSocket>&, const Net::AddrPort&,
                                const std::string& text) override {
    EnqueWarning(Net::ErrorInfo::From(Net::ErrorType::InvalidPacketFormat, Net::HostID_None, text));
  }
  Net::INetCoreEvent* GetEventSink_NOCSLOCK() override { return sink; }
  void ProcessOneLocalEvent(Net::LocalEvent& event, const Net::RefCount<Net::CHostBase>&,
                            const char*& eventName, Net::CWorkResult* result) override {
    eventName = "OnLocalEvent";
    {
      std::lock_guard<std::mutex> guard(recordMutex);
      deliveredEvents.push_back(event);
    }
    if (result) ++result->m_processedEventCount;
    if (onLocalEvent) onLocalEvent(event);
  }
  bool TryGetCryptSessionKey(Net::HostID host, Net::RefCount<Net::CSessionKey>& key,
                             std::string& errorText, bool& error) override {
    const auto found = keys.find(host);
    if (found != keys.end()) {
      key = found->second;
      return true;
    }
    const auto failure = keyErrors.find(host);
    error = failure != keyErrors.end() && failure->second.report;
    if (failure != keyErrors.end()) errorText = failure->second.text;
    return false;
  }
  int GetMessageMaxLength() override { return m_settings.clientMessageMaxLength; }
  void BadAllocException(Net::Exception& exception) override {
    FreePreventOutOfMemory();
    std::lock_guard<std::mutex> guard(recordMutex);
    badAllocs.push_back(exception);
  }
  bool Stub_ProcessReceiveMessage(Net::IRmiStub* stub, Net::CReceivedMessage& message,
                                  void* hostTag, Net::CWorkResult* result) override {
    const bool taken = stub->ProcessReceivedMessage(message, hostTag);
    if (taken && result) ++result->m_processedMessageCount;
    return taken;
  }
  Net::HostID GetLocalHostID() override { return localHostId; }

  // The socket side, as the client's dispatcher does it at its simplest: messages of the three
  // user kinds become work items of the host the socket-to-host map names, holding the bytes
  // after the type byte; a socket whose connection ended goes to the collector.
  void OnMessageReceived(int, Net::CReceivedMessageList& messages,
                         const Net::RefCount<Net::ICoreSocket>& socket, Net::FavoriteLV&) override {
    for (Net::CReceivedMessage& received : messages) {
      const Net::FinalUserWorkItemType type = Net::GetWorkTypeFromMessageHeader(received.message);
      const Net::RefCount<Net::CHostBase> host = SocketToHostsMap_Get(socket, received.remoteAddr);
      if (type == Net::FinalUserWorkItemType::None || !host) continue;
      Net::CReceivedMessage content = received;
      content.message = Net::CMessage();
      content.message.UseInternalBuffer();
      content.message.Write_NoTestSplitter(received.message.GetData() + 1,
                                           received.message.GetLength() - 1);
      EnqueUserWorkItem(host, std::make_shared<Net::CFinalUserWorkItem>(type, content));
    }
  }
  void OnMessageSent(int, Net::SocketType) override {}
  void OnConnectSuccess(const Net::RefCount<Net::ICoreSocket>&) override {}
  void OnConnectFail(const Net::RefCount<Net::ICoreSocket>&, Net::SocketErrorCode) override {}
  void ProcessDisconnecting(const Net::RefCount<Net::ICoreSocket>& socket,
                            const Net::ErrorInfoPtr&) override {
    Net::CriticalSectionLock lock(mainLock, true);
    GarbageSocket(socket);
    ++disconnections;
  }
  void OnSocketGarbageCollected(const Net::RefCount<Net::ICoreSocket>&) override {
    ++collectedSockets;
  }
  void OnHostGarbaged(const Net::RefCount<Net::CHostBase>& host, Net::ErrorType type,
                      Net::ErrorType detailType, const Net::ByteArray&,
                      Net::SocketErrorCode) override {
    std::lock_guard<std::mutex> guard(recordMutex);
    garbagedHosts.push_back({host, type, detailType});
  }
  void OnHostGarbageCollected(const Net::RefCount<Net::CHostBase>& host) override {
    std::lock_guard<std::mutex> guard(recordMutex);
    collectedHosts.push_back(host.get());
  }

  // IThreadReferrer: the custom value events reach the core; the heartbeat is the client's.
  void ProcessHeartbeat(Net::FavoriteLV&) override {}
  void OnCustomValueEvent(const Net::ThreadPoolProcessParam& param, Net::CWorkResult* result,
                          Net::CustomValueEvent value) override {
    ProcessCustomValueEvent(param, result, value);
  }

  std::unique_ptr<Net::CThreadPoolImpl> pool;
  Net::CriticalSection mainLock;
  Net::HostID localHostId = 100;
  std::map<Net::HostID, Net::RefCount<Net::CSessionKey>> keys;
  std::map<Net::HostID, KeyError> keyErrors;  // hosts without a key that say why
  bool asyncCallbackMayOccur = false;
  bool broadcastResult = true;
  Net::HasCoreEventFunctionObjects functions;
  Net::INetCoreEvent* sink = nullptr;
  std::function<void(const Net::LocalEvent&)> onLocalEvent;

  std::mutex recordMutex;
  std::vector<BroadcastCall> broadcasts;
  std::vector<Net::ErrorInfoPtr> errors;
  std::vector<Net::ErrorInfoPtr> warnings;
  std::vector<Net::LocalEvent> deliveredEvents;
  std::vector<Net::Exception> badAllocs;
  std::atomic<int> disconnections{0};
  std::atomic<int> collectedSockets{0};
  std::vector<GarbagedHost> garbagedHosts;
  std::vector<const Net::CHostBase*> collectedHosts;

 private:
  static std::vector<uint8_t> BytesOf(const Net::CSendFragRefs& fragments) {
    std::vector<uint8_t> bytes;
    for (const Net::CSendFragRefs::CFrag& piece : fragments) {
      bytes.insert(bytes.end(), piece.data, piece.data + piece.length);
    }
    return bytes;
  }
};

}  // namespace test_support
