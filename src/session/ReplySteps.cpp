/*
 * Gives the reply overrides their access to the running scene, the client state and the popups.
 * Each call looks the scene layer up afresh through SceneLayer, so nothing here holds on to a
 * scene that may be replaced. A sink is found only when the layer has the expected tag, and
 * callers must handle null. Notices run from text ids through UiText and SystemText into
 * ShowPopup, which puts the panel on the layer.
 */
#include "session/ReplySteps.h"

#include <string>

#include "data/DataFileMgr.h"
#include "data/TextFormat.h"
#include "platform/popups/PanelPopup.h"
#include "protocol/SceneSinks.h"
#include "state/EventInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/SceneBase.h"

namespace {

constexpr const char* kLogTag = "CNetworkMgr";
constexpr unsigned long kBattleOverCallback = 6;

// The tag is compared before the cast, so a layer with another tag gives null even if it
// implements Sink.
template <class Sink>
Sink* SinkOf(CControlLayer* layer, int tag) {
  return layer && layer->getTag() == tag ? dynamic_cast<Sink*>(layer) : nullptr;
}

// Turns a missing text into an empty one, so popups built from table texts get no null title or
// message.
const char* Text(const char* text) { return text ? text : ""; }

}  // namespace

ILogInSceneSink* CReplySteps::LogInSink() const {
  return SinkOf<ILogInSceneSink>(SceneLayer(), kLogInSceneTag);
}
IBaseCampSceneSink* CReplySteps::BaseCampSink() const {
  return SinkOf<IBaseCampSceneSink>(SceneLayer(), kBaseCampSceneTag);
}
IBattleSceneSink* CReplySteps::BattleSink() const {
  return SinkOf<IBattleSceneSink>(SceneLayer(), kBattleSceneTag);
}

CUserInfoMgr& CReplySteps::UserInfo() { return *singleton<CUserInfoMgr>::InstancePtr(); }
CEventInfoMgr& CReplySteps::EventInfo() { return *singleton<CEventInfoMgr>::InstancePtr(); }

void CReplySteps::RemoveFromLayer(int tag) {
  if (CControlLayer* layer = SceneLayer()) layer->removeChildByTag(tag);
}

const char* CReplySteps::UiText(int id) {
  return Text(singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUIString(
      static_cast<unsigned short>(id)));
}
const char* CReplySteps::SystemText(int id) {
  return Text(singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetSystemString(
      static_cast<unsigned short>(id)));
}

void CReplySteps::ShowPopup(const char* title, const char* text, const char* second,
                            unsigned long callbackId, ICallBackHandler* handler, int style, int z) {
  CControlLayer* layer = SceneLayer();
  if (layer == nullptr) return;
  // The cast gives null when the layer is no CSceneBase, while the popup is still added to that
  // layer below.
  CPanelPopup* popup = CPanelPopup::create(dynamic_cast<CSceneBase*>(layer));
  if (popup == nullptr) return;
  popup->OpenPopupPanel(static_cast<CPanelPopup::ePopupStyle>(style), title, text, second,
                        callbackId, handler);
  layer->addChild(popup, z);
}

void CReplySteps::OpenNotice(int titleUi, int messageSystem, unsigned long layerCallback, int style,
                             int z) {
  // The scene layer is passed as handler only with a callback id other than 0; with 0 the popup
  // has no handler.
  ShowPopup(UiText(titleUi), SystemText(messageSystem), nullptr, layerCallback,
            layerCallback ? SceneLayer() : nullptr, style, z);
}

void CReplySteps::OpenBattleOverPopup() {
  if (BattleSink() == nullptr) return;
  ShowPopup(UiText(13267), SystemText(12920), "", kBattleOverCallback, SceneLayer());
}

void CReplySteps::LogReply(const char* format, int value) {
  engine::platformLog(engine::LogPriority::Info, kLogTag, FormatText(format, {value}));
}

// With a limit of 2, the first two failures return true and the third opens the restart notice and
// returns false. CountFailure also erases the count then, so the next failure starts a new round.
bool CReplySteps::CountFailedRepeat(Net::RmiID failure, int code) {
  if (CountFailure(failure)) return true;
  OpenRestartPopup(code);
  return false;
}
