#include "session/SessionCore.h"

#include <ctime>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/popups/PanelPopup.h"
#include "system/PlatformLog.h"
#include "ui/SceneBase.h"

// Stand-in of the session core: it keeps the lock, the serial and the offset and opens the
// shared popups on the scene layer; the connection is not made.

namespace {

void Record(const char* what) { engine::platformLog(engine::LogPriority::Info, "CSessionCore", what); }

void OpenPopup(CControlLayer* layer, int title, const std::string& text, unsigned long id,
               ICallBackHandler* handler) {
  auto* scene = dynamic_cast<CSceneBase*>(layer);
  if (layer == nullptr) return;
  CPanelPopup* popup = CPanelPopup::create(scene);
  if (popup == nullptr) return;
  const char* titleText = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUIString(static_cast<unsigned short>(title));
  popup->OpenPopupPanel(CPanelPopup::ePopupStyle_Notice, titleText ? titleText : "", text.c_str(),
                        nullptr, id, handler);
  layer->addChild(popup);
}

std::string SystemText(int id, int code) {
  const char* format = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetSystemString(static_cast<unsigned short>(id));
  return FormatText(format ? format : "", {code});
}

}  // namespace

CSessionCore::CSessionCore() = default;
CSessionCore::~CSessionCore() = default;

void CSessionCore::InitNetwork() { Record("InitNetwork"); }
void CSessionCore::ReadyToConnectServer(eConnectServerType) { Record("ReadyToConnectServer"); }
void CSessionCore::ConnectServer(eConnectServerType) { Record("ConnectServer"); }
void CSessionCore::ReconnectServer() { Record("ReconnectServer"); }
void CSessionCore::DisconnectServer() { Record("DisconnectServer"); }
void CSessionCore::Lock() { locked_ = true; }
void CSessionCore::UnLock() { locked_ = false; }
bool CSessionCore::IsLock() const { return locked_; }
void CSessionCore::Update(float) {}

bool CSessionCore::RequestGS(const GameRequest&) {
  if (locked_) return false;
  Lock();
  ++serial_;
  return true;
}
bool CSessionCore::RequestAS(const AccountRequest&) {
  if (locked_) return false;
  Lock();
  return true;
}
void CSessionCore::RequestGSWhenUnlocked(GameRequest send) { RequestGS(send); }
uint32_t CSessionCore::RequestSerial() const { return serial_; }

int64_t CSessionCore::ServerTimeOffset() const { return offset_; }
int64_t CSessionCore::ServerNow() const { return static_cast<int64_t>(std::time(nullptr)) - offset_; }
const Net::Guid& CSessionCore::UserGuid() const { return user_; }

CControlLayer* CSessionCore::SceneLayer() const {
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  if (scene == nullptr || scene->getChildren().empty()) return nullptr;
  return dynamic_cast<CControlLayer*>(scene->getChildren().front());
}

bool CSessionCore::CatchCommonProtocolError(const int& code, unsigned long callbackId,
                                            ICallBackHandler* handler) {
  const int text = code == 0 ? 0 : (code == 1 || code == 4 || code == 5) ? 3000
                   : (code == 2 || code == 3 || code == 6 || code == 7) ? 3001 : 3100;
  OpenPopup(SceneLayer(), 2, text ? SystemText(text, code) : "", callbackId, handler);
  return true;
}
void CSessionCore::OpenActionErrPopup(const int& code) {
  OpenPopup(SceneLayer(), 2, SystemText(3100, code), 0, nullptr);
}
void CSessionCore::OpenQuitPopup(int titleUiText, int messageSystemText) {
  OpenPopup(SceneLayer(), titleUiText, SystemText(messageSystemText, 0), kCallbackQuitApp, this);
}

void CSessionCore::OnJoinServerComplete(Net::ErrorInfo*, const Net::ByteArray&) {}
void CSessionCore::OnLeaveServer(Net::ErrorInfo*) {}
void CSessionCore::OnRmiRefused(Net::HostID, Net::RmiID rmiId, Net::RmiRefusal) {
  UnLock();
  OnReplyRefused(rmiId);
}
void CSessionCore::CallbackMethod(unsigned long, void*) {}

void CSessionCore::OnGSAddress(const std::string&, uint16_t, const Net::Guid& user, const std::string&) {
  Record("OnGSAddress");
  user_ = user;
}
void CSessionCore::SetServerTimeFrom(int64_t serverTime) {
  offset_ = static_cast<int64_t>(std::time(nullptr)) - serverTime;
}
void CSessionCore::OnRestoreConnection() { Record("OnRestoreConnection"); }
void CSessionCore::OnRestoreConnectionError(int) { Record("OnRestoreConnectionError"); }
void CSessionCore::OnRetransmitLastPacket() { Record("OnRetransmitLastPacket"); }
void CSessionCore::OnReplyRefused(Net::RmiID) {}
