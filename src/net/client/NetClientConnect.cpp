#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "net/client/NetClientImpl.h"
#include "net/runtime/Clock.h"
#include "net/runtime/DebugOutput.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/SystemInfo.h"
#include "net/runtime/ThreadPool.h"
#include "net/transport/NetUtil.h"

namespace Net {
namespace {

constexpr char kConnectWhileConnectedText[] =
    "Can't do `NetClient Connect`. Please try again later `NetClient disconnect`";
constexpr char kDeleteInCallbackText[] =
    "Critical error! You cannot delete NetClient instance in user callback thread!";
constexpr int64_t kMinDisconnectDeadlineMs = 100000;

[[noreturn]] void Refuse(ErrorType type) { ThrowException(ErrorInfo::TypeToString(type)); }

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trimmed(const std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsWhiteSpace);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsWhiteSpace).base();
  return first < last ? std::string(first, last) : std::string();
}

bool IsThreadModel(ThreadModel model) {
  return model == ThreadModel::SingleThreaded || model == ThreadModel::MultiThreaded ||
         model == ThreadModel::UseExternalThreadPool;
}

// The refusals, in their order: the empty text (before trimming), then the trimmed address,
// the port, the port pool, the thread models and their pools.
CNetConnectionParam CheckedParameters(const CNetConnectionParam& param) {
  if (param.serverIP.empty()) Refuse(ErrorType::UnknownAddress);
  CNetConnectionParam checked = param;
  checked.serverIP = Trimmed(param.serverIP);
  if (checked.serverIP.empty()) checked.serverIP = "localhost";
  if (CNetUtil::IsAddressUnspecified(checked.serverIP) || CNetUtil::IsAddressAny(checked.serverIP) ||
      checked.serverPort == 0) {
    Refuse(ErrorType::UnknownAddress);
  }
  std::set<int> ports;
  for (const int port : checked.localUdpPortPool) {
    // Above 65535 it is no port: cut to 16 bits it would alias another entry or port 0.
    if (port < 1 || port > 0xFFFF || !ports.insert(port).second) {
      Refuse(ErrorType::InvalidPortPool);
    }
  }
  if (!IsThreadModel(checked.netWorkerThreadModel) || !IsThreadModel(checked.userWorkerThreadModel)) {
    ThrowException("Invalid thread model!");
  }
  if (checked.netWorkerThreadModel == ThreadModel::UseExternalThreadPool &&
      checked.externalNetWorkerThreadPool == nullptr) {
    ThrowException("External thread pool is not set!");
  }
  if (checked.userWorkerThreadModel == ThreadModel::UseExternalThreadPool &&
      checked.externalUserWorkerThreadPool == nullptr) {
    ThrowException("External user worker thread pool is not set!");
  }
  if (checked.publicDomainName1.empty()) checked.publicDomainName1 = kDefaultPublicDomainName1;
  if (checked.publicDomainName2.empty()) checked.publicDomainName2 = kDefaultPublicDomainName2;
  return checked;
}

}  // namespace

bool CNetClientImpl::Connect(const CNetConnectionParam& param) {
  CriticalSectionLock connectLock(m_connectLock, true);
  if (GetWorkerStateValue() == CNetClientWorker::Disconnecting) Disconnect();
  if (m_worker.load()) ThrowException(kConnectWhileConnectedText);

  const CNetConnectionParam checked = CheckedParameters(param);
  // The server name here, the NAT64 probe of an IPv4 literal by the worker: a resolver that
  // does not answer the public names delays only the connect.
  const ServerAddressResolution resolution =
      ResolveServerName(m_resolver, checked.serverIP, checked.serverPort);
  if (!resolution.resolved) {
    ThrowException("Server name resolution failure! Error=" + resolution.errorText +
                   ", Server address=" + checked.serverIP +
                   ", Public domain name 1=" + checked.publicDomainName1 +
                   "Public domain name 2=" + checked.publicDomainName2);
  }

  // From here a failure takes back everything made so far, so the next Disconnect (which the
  // game calls before every connect) finds nothing to refuse.
  try {
    CThreadPoolImpl* netPool = nullptr;
    CThreadPoolImpl* userPool = nullptr;
    ChoosePools(checked, netPool, userPool);
    PrepareConnection(checked, netPool, userPool, resolution.address,
                      resolution.translatorProbeDue);
    // The heartbeat issues the connect: in the next pass, not a heartbeat interval from now.
    RequestHeartbeat();
    m_garbageCollectPoster = std::make_unique<CThreadPoolPeriodicPoster>(
        this, kCustomValueEvent_GarbageCollect, netPool, CNetConfig::GarbageCollectIntervalMs);
  } catch (...) {
    CleanConnection();
    throw;
  }
  return true;
}

void CNetClientImpl::ChoosePools(const CNetConnectionParam& param, CThreadPoolImpl*& netPool,
                                 CThreadPoolImpl*& userPool) {
  switch (param.netWorkerThreadModel) {
    case ThreadModel::SingleThreaded:
      netPool = m_manager->ZeroThreadNetWorkerPool();
      break;
    case ThreadModel::MultiThreaded:
      netPool = m_manager->SharedNetWorkerPool();
      m_manager->AddLiveWorker();
      m_countsAsLiveWorker = true;
      break;
    case ThreadModel::UseExternalThreadPool:
      netPool = param.externalNetWorkerThreadPool;
      break;
  }
  switch (param.userWorkerThreadModel) {
    case ThreadModel::SingleThreaded:
      m_ownedUserWorkerPool = CThreadPool::Create(nullptr, 0);
      userPool = m_ownedUserWorkerPool.get();
      break;
    case ThreadModel::MultiThreaded:
      m_ownedUserWorkerPool = CThreadPool::Create(nullptr, std::max(1, GetNoofProcessors()));
      userPool = m_ownedUserWorkerPool.get();
      break;
    case ThreadModel::UseExternalThreadPool:
      userPool = param.externalUserWorkerThreadPool;
      break;
  }
}

void CNetClientImpl::CleanConnection() {
  // The poster first: no collector pass starts once the pools let the client go.
  m_garbageCollectPoster.reset();
  ReleaseConnection();
  m_ownedUserWorkerPool.reset();
  if (m_countsAsLiveWorker) {
    m_manager->RemoveLiveWorker();
    m_countsAsLiveWorker = false;
  }
}

void CNetClientImpl::DisconnectAsync(const CDisconnectArgs& args) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CNetClientWorker> worker = m_worker.load();
  if (!worker || worker->GetState() >= CNetClientWorker::Disconnecting) return;
  m_disconnectCount.fetch_add(1);
  if (IsClientLogEnabled()) Log(0, LogCategory::System, "User call CNetClient.Disconnect.");
  if (m_firstDisconnectRequestTimeMs != 0) return;
  const int64_t now = GetPreciseCurrentTimeMs();
  m_firstDisconnectRequestTimeMs = std::max<int64_t>(now, 1);
  // Before the join there is no one to say goodbye to: the connection ends at once.
  if (worker->GetState() != CNetClientWorker::Connected || m_localHostId.load() == HostID_None) {
    SetWorkerState(CNetClientWorker::Disconnecting);
    return;
  }
  m_remoteServer->toServerTcpSocket->SetGracefulDisconnect(true);
  m_remoteServer->shutdownIssuedTimeMs = std::max<int64_t>(now, 1);
  worker->gracefulDisconnectTimeoutMs = args.gracefulDisconnectTimeoutMs;
  RmiContext context = g_ReliableSendForPN;
  m_c2sProxy.ShutdownTcp(HostID_Server, context, args.comment);
}

void CNetClientImpl::Disconnect(const CDisconnectArgs& args) {
  CriticalSectionLock connectLock(m_connectLock, true);
  DisconnectAsync(args);
  if (CurrentThreadIsRunningUserCallback()) {
    if (m_destroying.load()) {
      // Going on would free what the frame pump that runs this callback still runs on.
      ShowUserMisuseError(kDeleteInCallbackText);
      std::abort();
    }
    return;
  }
  const int64_t deadline =
      GetPreciseCurrentTimeMs() +
      std::max<int64_t>(2 * args.gracefulDisconnectTimeoutMs, kMinDisconnectDeadlineMs);
  for (;;) {
    {
      CriticalSectionLock lock(m_mainLock, true);
      const RefCount<CNetClientWorker> worker = m_worker.load();
      if (!worker || worker->GetState() == CNetClientWorker::Disconnected) break;
      if (CNetConfig::ConcealDeadlockOnDisconnect && GetPreciseCurrentTimeMs() > deadline) {
        SetWorkerState(CNetClientWorker::Disconnected);
        break;
      }
      if (worker->GetState() == CNetClientWorker::Disconnecting && CollectForDisconnect()) {
        SetWorkerState(CNetClientWorker::Disconnected);
        continue;
      }
    }
    // Network work goes on; user callbacks are dropped.
    if (m_param.netWorkerThreadModel == ThreadModel::SingleThreaded) {
      if (CThreadPoolImpl* pool = m_netWorkerPool.load()) pool->ProcessButDropUserCallback(0);
    }
    if (m_param.userWorkerThreadModel == ThreadModel::SingleThreaded) {
      if (CThreadPoolImpl* pool = m_userWorkerPool.load()) pool->ProcessButDropUserCallback(0);
    }
    Sleep(std::max(1, args.disconnectSleepIntervalMs));
  }
  CleanConnection();
}

bool CNetClientImpl::CollectForDisconnect() {
  // The Disconnecting heartbeat lets the referrer heart go, and with it the pools' calls:
  // the collector runs here from then on (and the step itself, should no heartbeat have come).
  if (HasReferrerHeart()) Heartbeat_Disconnecting();
  // Queued items hold the heart and their hosts: they are dropped, not run.
  ThreadPoolProcessParam dropping;
  dropping.m_allowUserCallback = false;
  DoUserTask(dropping, nullptr);
  DoGarbageCollect();
  return CanDeleteNow();
}

}  // namespace Net
