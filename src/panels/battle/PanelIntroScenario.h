#pragma once

#include <cstdint>

#include "battlescene/scene/BattlePanels.h"
#include "ui/PanelBase.h"

// The four-page story prologue of the battle's screen directing: the music stops while it
// runs, each page plays its texts and pictures for its length (27 s in all, no way to skip),
// then the battle music comes back and the panel reports its callback id once and leaves.
class CPanelIntroScenario : public CPanelBase, public IBattlePresentationPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelintroscenario.xml";
  static constexpr int kPages = 1;  // the node holding the page layers 1000 to 4000
  static constexpr float kPageSeconds[4] = {7.0f, 5.5f, 10.0f, 4.5f};
  static constexpr uint8_t kMusicAfter = 2;

  static CPanelIntroScenario* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override {}

  // IBattlePresentationPanel: no arguments.
  bool Play(ICallBackHandler* handler, unsigned long callbackId, uint16_t, uint16_t,
            uint16_t) override;
  void PlayScenario();
  uint32_t Page() const { return m_page; }
  bool IsPlaying() const { return m_playing; }

 private:
  void UpdateView();
  void PlayPresentation(uint32_t page);
  void EndScenario();

  ICallBackHandler* m_handler = nullptr;  // not owned
  unsigned long m_callbackId = 0;
  uint32_t m_page = 0;
  unsigned m_soundA = 0;  // intro sound 0 while it plays
  unsigned m_soundB = 0;  // intro sound 1
  bool m_playing = false;
};
