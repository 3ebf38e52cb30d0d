#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/runtime/ByteArray.h"
#include "net/Guid.h"

namespace Net {

class CThreadPoolImpl;

// Where user callbacks (user worker) and network work (net worker) run.
enum class ThreadModel : int32_t {
  SingleThreaded = 1,  // inside FrameMove
  MultiThreaded = 2,   // user worker: a pool of the client's; net worker: the shared pool
  UseExternalThreadPool = 3,
};

// What Connect is given. Connect copies it whole.
struct CNetConnectionParam {
  std::string serverIP;      // host name or literal; trimmed at connect, empty is "localhost"
  uint16_t serverPort = 0;   // 0 is refused
  std::string publicDomainName1;  // IPv4-only names for NAT64 detection; empty: built-in
  std::string publicDomainName2;
  std::vector<int> localUdpPortPool;  // empty: any port; entries >= 1 and unique
  Guid protocolVersion;               // must equal the server's
  ByteArray userData;                 // sent with the session-key reply
  bool reliableUdpTestTiming = false;
  int32_t sendIssueIntervalMs = 0;    // below 1: CNetConfig::EveryRemoteIssueSendOnNeedIntervalMs
  bool simplePacketMode = false;      // also switches connection recovery off
  bool catchUserExceptions = true;
  std::string text;                   // carried along, read by nothing
  bool enableAutoConnectionRecovery = false;
  ThreadModel userWorkerThreadModel = ThreadModel::SingleThreaded;
  ThreadModel netWorkerThreadModel = ThreadModel::MultiThreaded;
  CThreadPoolImpl* externalUserWorkerThreadPool = nullptr;
  CThreadPoolImpl* externalNetWorkerThreadPool = nullptr;
  int32_t timerCallbackIntervalMs = 0;  // period of OnTick; 0: none
  int32_t timerCallbackParallelMaxCount = 1;
  void* timerCallbackContext = nullptr;
};

}  // namespace Net
