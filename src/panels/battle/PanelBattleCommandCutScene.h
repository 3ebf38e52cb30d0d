#pragma once

#include <cstdint>

#include "battlescene/scene/BattlePanels.h"
#include "ui/PanelBase.h"

// The battle-command cut scene (tag 600014): the command's title and art and the turn banner,
// on layers made for each play; made once per battle and hidden between plays. Each play
// reports its callback id once, when the title has run; a play whose title cannot be built
// plays nothing and answers false, so that the battle goes on at once.
class CPanelBattleCommandCutScene : public CPanelBase, public IBattlePresentationPanel {
 public:
  static constexpr int kFullLayer = 2;  // 1280 × 580: the turn banner, and everything at quality 0
  static constexpr int kHalfLayer = 3;  // 640 × 290 at scale 2: title and art at quality 1

  static CPanelBattleCommandCutScene* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}

  // IBattlePresentationPanel: a = command type, b = command index, c = side.
  bool Play(ICallBackHandler* handler, unsigned long callbackId, uint16_t a, uint16_t b,
            uint16_t c) override;
  bool PlayCutScene(uint8_t type, uint8_t index, uint8_t side);
  void EndCutScene(engine::Ref* = nullptr);

 private:
  void RemoveLayers();

  ICallBackHandler* m_handler = nullptr;  // not owned
  unsigned long m_callbackId = 0;
  bool m_playing = false;
};
