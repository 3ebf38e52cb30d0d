// Connecting, the join result, the session restore and the login road's steps.
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "net/NetConnectionParam.h"
#include "net/NamedAddrPort.h"
#include "platform/RuntimeBridge.h"
#include "protocol/ProtocolVersion.h"
#include "session/SessionCore.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "system/PlatformLog.h"
#include "ui/ControlLayer.h"

namespace {

constexpr char kTag[] = "Session";
constexpr int kRestoreRefused = 8;  // the server no longer knows the session

void Log(const char* text) { engine::platformLog(engine::LogPriority::Debug, kTag, text); }

CSettingInfoMgr& SettingInfo() { return *singleton<CSettingInfoMgr>::InstancePtr(); }

// The blocking disconnection looks for its end every millisecond, not at the 5 ms default: a
// shutdown the server acknowledges at once then holds the switch to the game server for about
// a millisecond instead of five.
void Disconnect(Net::CNetClient& client) {
  Net::CDisconnectArgs args;
  args.disconnectSleepIntervalMs = 1;
  Net::ErrorInfoPtr error;
  client.Disconnect(args, error);
}

}  // namespace

void CSessionCore::ReadyToConnectServer(eConnectServerType type) {
  if (type == AccountServer || type == GameServer) m_PendingConnect = static_cast<uint8_t>(type);
  Lock();
}

void CSessionCore::ConnectServer(eConnectServerType type) {
  InitNetwork();
  Disconnect(*m_NetClient);
  m_Retransmitting = false;
  m_ConnectState = 1;
  m_ConnectServerType = type;

  Net::ErrorInfoPtr error;
  Net::CNetConnectionParam param;
  param.protocolVersion = protocol::kProtocolVersion;
  if (type == AccountServer) {
    param.serverIP = SettingInfo().GetAccountServerInfo().address;
    param.serverPort = m_Settings.accountServerPort;
  } else if (type == GameServer) {
    param.serverIP = m_GSAddress;
    param.serverPort = m_GSPort;
  }
  if (m_NetClient->Connect(param, error)) {
    engine::platformLogf(engine::LogPriority::Debug, kTag, "m_NetClient->Connect : %d", type);
    m_PendingConnect = 0;
    ++m_ConnectTryCount;
    return;
  }
  ReleaseLock();
  engine::platformLogf(engine::LogPriority::Debug, kTag, "ConnectServer Failed : %d", type);
  // Language texts: the downloaded ones may not be there yet.
  const CDataFileLoader& texts = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  const uint16_t language = SettingInfo().settings.languageIndex;
  const char* title = texts.GetLanguageString(language, 100);
  const char* message = texts.GetLanguageString(language, 200);
  ShowQuitPopup({title ? title : "", message ? message : ""});
}

void CSessionCore::ReconnectServer(bool retransmit) {
  if (m_NetClient && m_NetClient->HasServerConnection()) return;
  Lock();
  m_Restoring = true;
  m_RetransmitAfterRestore = retransmit;  // kept through the connect's retries
  ConnectServer(m_ConnectServerType);
}

void CSessionCore::DisconnectServer() {
  if (!m_NetClient || !m_NetClient->HasServerConnection()) return;
  Disconnect(*m_NetClient);
  if (IsLock()) ReleaseLock();
}

void CSessionCore::OnJoinServerComplete(Net::ErrorInfo* errorInfo, const Net::ByteArray&) {
  UnLock();
  if (errorInfo == nullptr || errorInfo->errorType == Net::ErrorType::Ok) {
    Log("NET_EVENT_JOIN_SERVER_COMPLETE");
    m_ConnectTryCount = 0;
    if (m_ConnectState == 1) m_ConnectState = 2;
    if (m_ConnectServerType == GameServer && m_Restoring) {
      Lock();
      Net::RmiContext context = Net::RmiContext::ReliableSend;
      m_C2GSProxy.RQ_RestoreConnection(Net::HostID_Server, context, m_UserGuid,
                                       SettingInfo().GetSessionText());
    } else if (CControlLayer* layer = SceneLayer()) {
      layer->CallbackMethod(kCallbackServerJoined, nullptr);
    }
    return;
  }
  Log("NET_EVENT_JOIN_SERVER_FAILED");
  if (m_ConnectTryCount <= m_Settings.refusedJoinRetries) {
    m_PendingConnect = static_cast<uint8_t>(m_ConnectServerType);
    Lock();  // the next Update connects again
    return;
  }
  Fail(500);
}

void CSessionCore::OnLeaveServer(Net::ErrorInfo*) { Log("NET_EVENT_LEAVE_SERVER"); }

void CSessionCore::OnGSAddress(const Net::String& host, uint16_t port, const Net::Guid& user,
                               const std::string& session) {
  UnLock();
  const Net::NamedAddrPort address = Net::NamedAddrPort::FromAddrPort(host, port);
  m_GSAddress = address.host;
  m_GSPort = address.port;
  m_UserGuid = user;
  singleton<CServerClock>::InstancePtr()->SetUserGuid(user);
  SettingInfo().SetSessionText(session);
  singleton<CRuntimeBridge>::InstancePtr()->SetPushID(Net::Guid::GetString(user));
}

void CSessionCore::OnRestoreConnection() {
  UnLock();
  // A restore answer without a restore (a second one, say) would retransmit the last request.
  if (!m_Restoring) return;
  Log("Response RestoreConnection success");
  m_Restoring = false;
  if (!m_RetransmitAfterRestore) return;
  Lock();
  m_Retransmitting = true;
  Net::RmiContext context = Net::RmiContext::ReliableSend;
  m_C2GSProxy.RQ_RetransmitLastPacket(Net::HostID_Server, context, m_RequestSerial);
}

void CSessionCore::OnRestoreConnectionError(int code) {
  m_Restoring = false;
  Fail(code == kRestoreRefused ? 501 : 500);
}

void CSessionCore::OnRetransmitLastPacket() {
  const bool awaited = m_Retransmitting;
  ReleaseLock();
  // Only the answer to our retransmit makes the scene repeat its step.
  if (!awaited) return;
  if (CControlLayer* layer = SceneLayer()) layer->CallbackMethod(kCallbackRetransmitDone, nullptr);
}

void CSessionCore::Fail(int messageSystemText) {
  ReleaseLock();
  TutorialHook::ClearIfRunning();
  OpenQuitPopup(2, messageSystemText);
}
