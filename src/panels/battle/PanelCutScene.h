#pragma once

#include <cstdint>

#include "battlescene/scene/BattlePanels.h"
#include "ui/PanelBase.h"

class CBattleScene;

// The unit cut scene (on screen tag 2): the unit's large card slides in on one of two holders
// and out again; it reports its callback id once and leaves. A unit without a spec record
// plays nothing and answers false, so that the battle goes on at once.
class CPanelCutScene : public CPanelBase, public IBattlePresentationPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelcutscene.xml";
  enum eNode : int { eRoot = 1000, eHolders = 1200, eFirstHolder = 1300, eSecondHolder = 1400 };

  static CPanelCutScene* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override {}

  // IBattlePresentationPanel: a = unit spec id, b = non-zero for the first holder.
  bool Play(ICallBackHandler* handler, unsigned long callbackId, uint16_t a, uint16_t b,
            uint16_t c) override;
  bool InitCutScene(uint16_t unitSpecId, bool firstHolder);
  void EndCutScene(engine::Ref* = nullptr);

 private:
  CBattleScene* m_scene = nullptr;        // not owned
  ICallBackHandler* m_handler = nullptr;  // not owned
  unsigned long m_callbackId = 0;
  bool m_playing = false;
};
