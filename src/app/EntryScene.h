#pragma once

#include "ui/SceneBase.h"

namespace engine {
class Scene;
}

// The first scene of every start and restart: it empties the sprite-frame and texture caches,
// deletes every manager singleton, loads the packaged strings and setting.xml, and on the first
// run (no language saved) lets the player choose the language and then the graphic quality
// before the logo scene takes over. Its layout is built in code.
class CEntryScene : public CSceneBase {
 public:
  static constexpr int kLayerTag = 100000;
  // Callback ids of the panels and the popup it opens.
  static constexpr unsigned long kLanguageChosen = 1;
  static constexpr unsigned long kQualityChosen = 2;
  static constexpr unsigned long kQuitAnswered = 3;

  // An engine scene holding a new entry scene layer; null when it cannot be made.
  static engine::Scene* scene();
  static CEntryScene* create();

  // The base layer's init; the music stops.
  bool init() override;
  // The start sequence.
  void onEnterTransitionDidFinish() override;

  static void InitialSinglton();
  // To the logo scene.
  void NextScene();
  // The language panel (tag 400109), then, on its OK, the graphic-quality panel (400110). A
  // panel that cannot be made is skipped (logged): the next step runs at once.
  void SelectLanguage();
  void SelectGraphicQuality();
  // 1 language chosen, 2 quality chosen, 3 the quit popup; each acts on result 1 only.
  void CallbackMethod(unsigned long id, void* data) override;
  // Opens the quit popup (tag 400112), or closes it when it is open.
  void keyBackClicked() override;

  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
};
