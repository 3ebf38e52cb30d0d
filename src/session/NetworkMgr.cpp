#include "session/NetworkMgr.h"

#include <string>

#include "data/DataFileMgr.h"
#include "data/TextFormat.h"
#include "platform/popups/PanelPopup.h"
#include "protocol/C2GS.h"
#include "protocol/GameReplies.h"
#include "protocol/SceneSinks.h"
#include "state/EventInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/SceneBase.h"

namespace {

constexpr const char* kLogTag = "CNetworkMgr";
constexpr unsigned long kBattleOverCallback = 6;

template <class Sink>
Sink* SinkOf(CControlLayer* layer, int tag) {
  return layer && layer->getTag() == tag ? dynamic_cast<Sink*>(layer) : nullptr;
}

const char* Text(const char* text) { return text ? text : ""; }

}  // namespace

ILogInSceneSink* CNetworkMgr::LogInSink() const {
  return SinkOf<ILogInSceneSink>(SceneLayer(), kLogInSceneTag);
}
IBaseCampSceneSink* CNetworkMgr::BaseCampSink() const {
  return SinkOf<IBaseCampSceneSink>(SceneLayer(), kBaseCampSceneTag);
}
IBattleSceneSink* CNetworkMgr::BattleSink() const {
  return SinkOf<IBattleSceneSink>(SceneLayer(), kBattleSceneTag);
}

CUserInfoMgr& CNetworkMgr::UserInfo() { return *singleton<CUserInfoMgr>::InstancePtr(); }
CEventInfoMgr& CNetworkMgr::EventInfo() { return *singleton<CEventInfoMgr>::InstancePtr(); }

void CNetworkMgr::RemoveFromLayer(int tag) {
  if (CControlLayer* layer = SceneLayer()) layer->removeChildByTag(tag);
}

const char* CNetworkMgr::UiText(int id) {
  return Text(singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUIString(static_cast<unsigned short>(id)));
}
const char* CNetworkMgr::SystemText(int id) {
  return Text(singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetSystemString(static_cast<unsigned short>(id)));
}

void CNetworkMgr::ShowPopup(const char* title, const char* text, const char* second,
                            unsigned long callbackId, ICallBackHandler* handler, int style, int z) {
  CControlLayer* layer = SceneLayer();
  if (layer == nullptr) return;
  CPanelPopup* popup = CPanelPopup::create(dynamic_cast<CSceneBase*>(layer));
  if (popup == nullptr) return;
  popup->OpenPopupPanel(static_cast<CPanelPopup::ePopupStyle>(style), title, text, second,
                        callbackId, handler);
  layer->addChild(popup, z);
}

void CNetworkMgr::OpenNotice(int titleUi, int messageSystem, unsigned long layerCallback, int style,
                             int z) {
  ShowPopup(UiText(titleUi), SystemText(messageSystem), nullptr, layerCallback,
            layerCallback ? SceneLayer() : nullptr, style, z);
}

void CNetworkMgr::OpenBattleOverPopup() {
  if (BattleSink() == nullptr) return;
  ShowPopup(UiText(13267), SystemText(12920), "", kBattleOverCallback, SceneLayer());
}

void CNetworkMgr::LogReply(const char* format, int value) {
  engine::platformLog(engine::LogPriority::Info, kLogTag, FormatText(format, {value}));
}

bool CNetworkMgr::CountFailedRepeat(Net::RmiID failure, int code) {
  if (CountFailure(failure)) return true;
  OpenRestartPopup(code);
  return false;
}

void CNetworkMgr::OnReplyRefused(Net::RmiID reply) {
  UnLock();
  Net::RmiID failure = reply;
  for (const Net::RmiInterfaceDescriptor* replies : {&GS2C::g_Descriptor, &AS2C::g_Descriptor}) {
    for (int i = 0; i < replies->count; ++i) {
      if (replies->messages[i].id != reply) continue;
      const std::string request = "RQ_" + std::string(replies->messages[i].name).substr(3);
      for (const Net::RmiInterfaceDescriptor* requests : {&C2GS::g_Descriptor, &C2AS::g_Descriptor}) {
        if (const Net::RmiMessageDescriptor* found = protocol::FindMessage(*requests, request)) {
          if (const Net::RmiMessageDescriptor* onFailure = protocol::RepliesOf(*found, *replies).failure) {
            failure = onFailure->id;
          }
        }
      }
    }
  }
  if (!DispatchFailure(failure, kRefusedReplyCode)) CatchCommonProtocolError(kRefusedReplyCode);
}
