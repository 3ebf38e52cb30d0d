// The session's own popups: the common and action error notices, the quit popup, and what
// their answers do.
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "engine/Director.h"
#include "platform/RuntimeBridge.h"
#include "platform/popups/PanelPopup.h"
#include "session/SessionCore.h"
#include "system/PlatformLog.h"
#include "ui/SceneBase.h"

namespace {

constexpr char kTag[] = "Session";
constexpr int kErrorTitle = 2;        // UI text of every error popup's title
constexpr int kActionMessage = 3100;  // system text with the code
// A refused reply has no code of its own; the notice shows this one.
constexpr int kRefusedReplyCode = -1;

const CDataFileLoader& Texts() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

std::string UiText(int id) {
  const char* text = Texts().GetUIString(static_cast<unsigned short>(id));
  return text ? text : "";
}

// A downloaded system text with the code for its %d.
std::string SystemTextWithCode(int id, int code) {
  const char* format = Texts().GetSystemString(static_cast<unsigned short>(id));
  return FormatText(format ? format : "", {code});
}

// The system text of a common code's message: 0 shows none.
int CommonMessage(int code) {
  switch (code) {
    case 1: case 4: case 5: return 3000;
    case 2: case 3: case 6: case 7: return 3001;
    default: return kActionMessage;
  }
}

}  // namespace

bool CSessionCore::OpenPopup(const std::string& title, const std::string& message,
                             unsigned long callbackId, ICallBackHandler* handler) {
  auto* layer = dynamic_cast<CSceneBase*>(SceneLayer());
  if (!layer) return false;
  CPanelPopup* popup = CPanelPopup::create(layer);
  if (!popup) return false;
  popup->OpenPopupPanel(CPanelPopup::ePopupStyle_Notice, title.c_str(), message.c_str(), nullptr,
                        callbackId, handler);
  popup->setTag(CPanelPopup::kTag);
  layer->addChild(popup, kPopupZOrder);
  return true;
}

bool CSessionCore::CatchCommonProtocolError(const int& code, unsigned long callbackId,
                                            ICallBackHandler* handler) {
  engine::platformLogf(engine::LogPriority::Debug, kTag, "CatchCommonProtocolError - ErrCode : %d",
                       code);
  const std::string message = code == 0 ? "" : SystemTextWithCode(CommonMessage(code), code);
  OpenPopup(UiText(kErrorTitle), message, callbackId, handler);
  return true;
}

void CSessionCore::OpenActionErrPopup(const int& code) {
  OpenPopup(UiText(kErrorTitle), SystemTextWithCode(kActionMessage, code), 0, nullptr);
}

void CSessionCore::OpenRestartPopup(int code) { CatchCommonProtocolError(code, kCallbackRestart, this); }

void CSessionCore::OpenQuitPopup(int titleUiText, int messageSystemText) {
  const char* message = Texts().GetSystemString(static_cast<unsigned short>(messageSystemText));
  ShowQuitPopup({UiText(titleUiText), message ? message : ""});
}

void CSessionCore::ShowQuitPopup(QuitPopup popup) {
  // The session ends here: a queued request sent now would lock the screen over the popup.
  m_Queued.clear();
  if (!dynamic_cast<CSceneBase*>(SceneLayer())) {
    // Without a scene layer the app would be stuck: the popup waits for the next layer.
    m_PendingQuit = std::move(popup);
    StartWatch();
    return;
  }
  OpenPopup(popup.title, popup.message, kCallbackQuitApp, this);
}

void CSessionCore::CallbackMethod(unsigned long id, void*) {
  if (id == kCallbackQuitApp) {
    engine::platformLog(engine::LogPriority::Debug, kTag, "eConnectionLost_QuitApp");
    if (m_QuitHook) {
      m_QuitHook();
      return;
    }
    singleton<CRuntimeBridge>::InstancePtr()->setApplicationKill();
    engine::Director::instance().end();
  } else if (id == kCallbackRestart) {
    singleton<CRuntimeBridge>::InstancePtr()->gotoEntryScene();
  }
}

void CSessionCore::OnRmiRefused(Net::HostID, Net::RmiID rmiId, Net::RmiRefusal) {
  UnLock();
  OnReplyRefused(rmiId);
}

void CSessionCore::OnReplyRefused(Net::RmiID) { CatchCommonProtocolError(kRefusedReplyCode); }
