#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/CallBackHandler.h"
#include "engine/RefPtr.h"
#include "net/NetClient.h"
#include "net/NetClientEvent.h"
#include "net/Guid.h"
#include "protocol/AS2C.h"
#include "protocol/C2AS.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "session/Session.h"
#include "session/SessionSettings.h"

class CControlLayer;
class CPanelNetworkLock;
namespace engine {
class Ref;
}
namespace Net {
using String = std::string;
}

// The one server session of the client: it owns the network client and both request proxies,
// and is itself the reply stub of both servers and the client's event sink. One server is
// connected at a time, and one request is outstanding at a time under the request lock.
//
// The lock is the network-lock layer on the running scene; its per-frame update is the only
// caller of Update, which pumps the client. So replies and client events are handled only while
// a lock is held, on the main thread, and with no lock held the session does no network work.
// Every connect and every request is watched with a time-out (SessionSettings); connects are
// retried, a game-server request that times out restores the session on a new connection and
// retransmits the last serial, and what cannot be recovered ends in the quit popup.
//
// The reply overrides are written by the class above (CNetworkMgr); each begins with UnLock.
class CSessionCore : public ISession,
                     public AS2C::Stub,
                     public GS2C::Stub,
                     public Net::INetClientEvent,
                     public ICallBackHandler {
 public:
  enum eConnectServerType : int32_t { AccountServer = 1, GameServer = 2 };
  static constexpr unsigned long kCallbackServerJoined = CB_SERVER_JOINED;
  static constexpr unsigned long kCallbackRetransmitDone = CB_RETRANSMIT_DONE;
  static constexpr unsigned long kCallbackQuitApp = 3;  // eConnectionLost_QuitApp
  static constexpr unsigned long kCallbackRestart = 4;  // back to the entry scene
  static constexpr int kPopupZOrder = 100;

  CSessionCore(const CSessionCore&) = delete;
  CSessionCore& operator=(const CSessionCore&) = delete;

  // Deletes the session now or, from inside one of the client's callbacks (a reply handler,
  // which the client would not survive), at the start of the next frame. The caller forgets
  // the pointer at once.
  static void DeleteSafely(CSessionCore* session);

  // Creates the client (once) and attaches the sink, both proxies and both stubs.
  void InitNetwork();
  // Takes the lock; the next Update connects to the server of that type.
  void ReadyToConnectServer(eConnectServerType type);
  // Drops any connection and connects to the server of that type: the account server named by
  // the settings at the configured port, the game server that RS_GSAddress named. A connect the
  // client refuses at once releases the lock and ends in the quit popup.
  void ConnectServer(eConnectServerType type);
  // Without a connection (the app comes back to the foreground): locks and restores the session
  // on a new connection, without a retransmit unless asked: a caller that dropped an outstanding
  // request with the connection has the last serial sent again, and the restore ends with
  // CB_RETRANSMIT_DONE. Nothing while connected.
  void ReconnectServer(bool retransmit = false);
  // Closes the connection and releases a held lock; nothing without a connection.
  void DisconnectServer();
  // Puts the lock layer on the running scene (on the next scene when none runs) and starts the
  // clock; while held it only restarts the clock.
  void Lock();
  // Removes the lock layer and resets the clock; sends the requests queued meanwhile. While a
  // retransmit is outstanding the lock stays until its answer: the replayed reply comes first.
  void UnLock();
  bool IsLock() const override { return m_LockPanel.get() != nullptr; }
  // The lock layer's pump, once per frame (seconds): dispatches what the client received, then
  // starts a pending connect or handles a time-out.
  void Update(float dt);
  // Update calls so far: none while no lock is held.
  uint64_t PumpCount() const { return m_PumpCount; }

  // Requests. Nothing is sent while a lock is held (false); otherwise Lock(), and the game
  // requests take the next serial. Every request goes to host 1 with ReliableSend.
  bool RequestGS(const GameRequest& send) override;
  bool RequestAS(const AccountRequest& send) override;
  // For senders that must not lose a request (load chain, tutorial, battle scene): sent at once
  // when no lock is held, else kept and sent in order as the lock is released. The quit popup
  // drops what is kept.
  void RequestGSWhenUnlocked(GameRequest send) override;
  uint32_t RequestSerial() const { return m_RequestSerial; }
  size_t QueuedRequestCount() const { return m_Queued.size(); }

  // A request its server answered with failure: true while it may be repeated (at most
  // SessionSettings::failedRequestRepeats times in a row); then false, the count starts again
  // and the caller shows OpenRestartPopup. A success clears the count through CountSuccess.
  bool CountFailure(Net::RmiID request);
  void CountSuccess(Net::RmiID request);
  // The common notice of the code, whose answer goes back to the entry scene (and from there
  // to the login).
  void OpenRestartPopup(int code);

  // Seconds, local time minus server time; 0 before the game server's login.
  int64_t ServerTimeOffset() const { return m_ServerTimeOffset; }
  // Local time minus the offset.
  int64_t ServerNow() const;
  const Net::Guid& UserGuid() const override { return m_UserGuid; }

  // The running scene's first child (the scene layer), or null.
  CControlLayer* SceneLayer() const;
  // The popup of the common error codes (title UI text 2) on the scene layer; always true.
  bool CatchCommonProtocolError(const int& code, unsigned long callbackId = 0,
                                ICallBackHandler* handler = nullptr);
  // The popup of a request's own codes (system text 3100 with the code).
  void OpenActionErrPopup(const int& code);
  // The quit popup (style 1, callback id 3 to this session, which ends the app). Without a scene
  // layer it opens on the next one.
  void OpenQuitPopup(int titleUiText, int messageSystemText);

  // Ids 3 (the app ends through the quit hook) and 4 (the entry scene again).
  void CallbackMethod(unsigned long id, void* data) override;
  // Ends the app; by default the Java side kills it and the frame loop ends.
  void SetQuitHook(std::function<void()> quit) { m_QuitHook = std::move(quit); }

  void SetSettings(const SessionSettings& settings) { m_Settings = settings; }
  const SessionSettings& Settings() const { return m_Settings; }

  // Client events.
  void OnJoinServerComplete(Net::ErrorInfo* errorInfo, const Net::ByteArray& reply) override;
  void OnLeaveServer(Net::ErrorInfo* errorInfo) override;
  void OnP2PMemberJoin(Net::HostID, Net::HostID, int, const Net::ByteArray&) override {}
  void OnP2PMemberLeave(Net::HostID, Net::HostID, int) override {}
  void OnChangeP2PRelayState(Net::HostID, Net::ErrorType) override {}
  void OnSynchronizeServerTime() override {}
  void OnError(Net::ErrorInfo*) override {}
  void OnWarning(Net::ErrorInfo*) override {}
  void OnInformation(Net::ErrorInfo*) override {}
  void OnException(const Net::Exception&) override {}
  void OnNoRmiProcessed(Net::RmiID) override {}
  // Both stubs: a reply the protocol refused releases the lock and goes to OnReplyRefused.
  void OnRmiRefused(Net::HostID remote, Net::RmiID rmiId, Net::RmiRefusal reason) override;

  // Connected to the game server (a store purchase waits for it).
  bool HasServerConnection() const { return m_NetClient && m_NetClient->HasServerConnection(); }
  // The connection's client (null before the first connect), for its state and figures.
  Net::CNetClient* NetClient() const { return m_NetClient.get(); }

 protected:
  CSessionCore();
  ~CSessionCore() override;

  // The login road and the recovery, for the reply overrides. Each releases the lock first.
  // RS_GSAddress: keeps the game server's address, the user Guid (also for the client state's
  // clock) and the session text, and hands the Guid's text to the app as its push id.
  void OnGSAddress(const Net::String& host, uint16_t port, const Net::Guid& user,
                   const std::string& session);
  // The offset from a login reply's server time (seconds), for the session and the client
  // state's clock. Does not touch the lock.
  void SetServerTimeFrom(int64_t serverTime);
  // RS_RestoreConnection: retransmits the last serial after a request time-out. It and
  // RS_RetransmitLastPacket act only on the restore or retransmit they answer; others only
  // release the lock.
  void OnRestoreConnection();
  // RS_RestoreConnectionError: the quit popup (system text 501 for code 8, else 500).
  void OnRestoreConnectionError(int code);
  // RS_RetransmitLastPacket: CB_RETRANSMIT_DONE to the scene layer.
  void OnRetransmitLastPacket();
  // A refused reply, as its request's failure; the default shows the common notice with -1.
  virtual void OnReplyRefused(Net::RmiID reply);

 private:
  class FrameWatch;

  // Texts of the quit popup, kept until a scene layer can show it.
  struct QuitPopup {
    std::string title;
    std::string message;
  };

  void ShowQuitPopup(QuitPopup popup);
  // UnLock, even while a retransmit is outstanding (which it forgets).
  void ReleaseLock();
  // Release the lock, clear a running tutorial and quit with UI text 2 / system text `message`.
  void Fail(int messageSystemText);
  bool OpenPopup(const std::string& title, const std::string& message, unsigned long callbackId,
                 ICallBackHandler* handler);
  void SendQueued();
  // The per-frame watch that runs only while there is something to watch: moves the lock layer
  // to a new scene, opens a waiting quit popup, sends queued requests and deletes a client
  // released inside its own callback.
  void Watch();
  void StartWatch();

  std::unique_ptr<Net::CNetClient> m_NetClient;
  Net::String m_GSAddress;
  uint16_t m_GSPort = 0;
  Net::Guid m_UserGuid;
  uint8_t m_ConnectTryCount = 0;
  eConnectServerType m_ConnectServerType = AccountServer;
  int32_t m_ConnectState = 0;  // 0 never connected, 1 connecting, 2 joined
  C2AS::Proxy m_C2ASProxy;
  C2GS::Proxy m_C2GSProxy;
  bool m_Restoring = false;
  bool m_RetransmitAfterRestore = false;
  bool m_Retransmitting = false;  // RQ_RetransmitLastPacket sent, its answer not yet in
  int64_t m_ServerTimeOffset = 0;  // seconds
  float m_LockTimer = 0;           // seconds
  uint32_t m_RequestSerial = 0;
  engine::RefPtr<CPanelNetworkLock> m_LockPanel;
  uint8_t m_PendingConnect = 0;  // eConnectServerType, 0 none

  SessionSettings m_Settings;
  std::deque<GameRequest> m_Queued;
  std::map<Net::RmiID, uint8_t> m_Failures;  // failures in a row, by request
  std::optional<QuitPopup> m_PendingQuit;
  std::function<void()> m_QuitHook;
  int m_InFrameMove = 0;  // depth of FrameMove calls on the stack
  uint64_t m_PumpCount = 0;
  engine::RefPtr<engine::Ref> m_Watch;
};
