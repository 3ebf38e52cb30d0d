#pragma once

#include <cstdint>

#include "data/Singleton.h"
#include "engine/Node.h"
#include "net/RmiContext.h"
#include "net/HostId.h"
#include "protocol/AS2C.h"
#include "protocol/GS2C.h"
#include "session/SessionCore.h"
#include "ui/ControlLayer.h"

class CEventInfoMgr;
class CUserInfoMgr;
class ILogInSceneSink;
class IBaseCampSceneSink;
class IBattleSceneSink;

// The steps that the session's reply overrides take, generated or written by hand: finding the
// running scene's sink by its layer tag, the client state, the scene layer's children and the
// replies' popups.
class CReplySteps : public CSessionCore {
 public:
  // Scene layer tags by which replies find their scene.
  static constexpr int kLogInSceneTag = 300000;
  static constexpr int kBaseCampSceneTag = 400000;
  static constexpr int kBattleSceneTag = 600000;
  // What a refused reply's failure handling receives as its code: not a common code, so the
  // common notice shows it.
  static constexpr int kRefusedReplyCode = -1;

 protected:
  ILogInSceneSink* LogInSink() const;
  IBaseCampSceneSink* BaseCampSink() const;
  IBattleSceneSink* BattleSink() const;
  static CUserInfoMgr& UserInfo();
  static CEventInfoMgr& EventInfo();

  // The scene layer's child of that tag when it fulfils the contract, else null.
  template <class Contract>
  Contract* LayerChildAs(int tag) const {
    CControlLayer* layer = SceneLayer();
    return layer ? dynamic_cast<Contract*>(layer->getChildByTag(tag)) : nullptr;
  }
  void RemoveFromLayer(int tag);
  // A popup titled by UI text titleUi with system text messageSystem; a callback id other
  // than 0 reports to the scene layer.
  void OpenNotice(int titleUi, int messageSystem, unsigned long layerCallback = 0, int style = 1,
                  int z = 0);
  void OpenBattleOverPopup();
  // A popup on the scene layer with these texts (a null second text leaves label 107 as it
  // is); skipped without a layer or when the popup cannot be made.
  void ShowPopup(const char* title, const char* text, const char* second, unsigned long callbackId,
                 ICallBackHandler* handler, int style = 1, int z = 0);
  static const char* UiText(int id);
  static const char* SystemText(int id);
  // After the player's clan join status changed: the scene refreshes, or the first time the
  // load chain goes on.
  void ContinueAfterJoinStatus();
  // The clan the player belonged to is gone.
  void ForgetMyClan();
  void OpenCannotUseWord(uint8_t bits);
  // A second-text popup reporting to the alliance-war panel when it is open.
  void OpenAllianceWarPopup(int titleUi, int messageSystem, unsigned long callbackId);
  void LogReply(const char* format, int value = 0);
  // Where a failed request is sent again by its scene: true while it may be repeated; past the
  // core's limit the restart notice of the code shows instead (false).
  bool CountFailedRepeat(Net::RmiID failure, int code);
};
