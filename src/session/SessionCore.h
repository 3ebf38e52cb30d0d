#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/CallBackHandler.h"
#include "net/client/NetClientEvent.h"
#include "net/runtime/Guid.h"
#include "protocol/AS2C.h"
#include "protocol/C2AS.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "ui/ControlLayer.h"

class CSessionCore : public AS2C::Stub, public GS2C::Stub, public Net::INetClientEvent,
                     public ICallBackHandler {
 public:
  enum eConnectServerType : int32_t { AccountServer = 1, GameServer = 2 };
  static constexpr unsigned long kCallbackServerJoined = 10000;    // CB_SERVER_JOINED
  static constexpr unsigned long kCallbackRetransmitDone = 10003;  // CB_RETRANSMIT_DONE
  static constexpr unsigned long kCallbackQuitApp = 3;             // eConnectionLost_QuitApp

  void InitNetwork();
  void ReadyToConnectServer(eConnectServerType type);
  void ConnectServer(eConnectServerType type);
  void ReconnectServer();
  void DisconnectServer();
  void Lock();
  void UnLock();
  bool IsLock() const;
  void Update(float dt);  // seconds; called by the lock panel only

  using GameRequest = std::function<void(C2GS::Proxy&, Net::HostID, Net::RmiContext&, uint32_t serial)>;
  using AccountRequest = std::function<void(C2AS::Proxy&, Net::HostID, Net::RmiContext&)>;
  bool RequestGS(const GameRequest& send);
  bool RequestAS(const AccountRequest& send);
  void RequestGSWhenUnlocked(GameRequest send);
  uint32_t RequestSerial() const;

  int64_t ServerTimeOffset() const;  // seconds, local time minus server time
  int64_t ServerNow() const;         // local time minus the offset
  const Net::Guid& UserGuid() const;

  CControlLayer* SceneLayer() const;
  bool CatchCommonProtocolError(const int& code, unsigned long callbackId = 0,
                                ICallBackHandler* handler = nullptr);
  void OpenActionErrPopup(const int& code);
  void OpenQuitPopup(int titleUiText, int messageSystemText);

  // The network client's events.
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
  void OnRmiRefused(Net::HostID remote, Net::RmiID rmiId, Net::RmiRefusal reason) override;
  void CallbackMethod(unsigned long id, void* data) override;

 protected:
  CSessionCore();
  ~CSessionCore() override;
  void OnGSAddress(const std::string& host, uint16_t port, const Net::Guid& user, const std::string& session);
  void SetServerTimeFrom(int64_t serverTime);
  void OnRestoreConnection();
  void OnRestoreConnectionError(int code);
  void OnRetransmitLastPacket();
  virtual void OnReplyRefused(Net::RmiID reply);

 private:
  bool locked_ = false;
  uint32_t serial_ = 0;
  int64_t offset_ = 0;
  Net::Guid user_;
};
