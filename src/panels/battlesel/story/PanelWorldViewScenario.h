#pragma once

#include "panels/kit/KitPanel.h"
#include "update/UpdateScene.h"

// The introduction of the game's world (tag 500001, the packaged layout
// "updater/panelworldviewscenario.xml", readable before any download): fifteen timed scenes
// (0..14, 108.5 s a cycle) of pictures and captions under the stage 1 (scene s's layer
// s × 1000; captions in its layer s × 1000 + 100, labels + 101, + 102, … from the packaged
// language strings 301..319), with music, looping while the update scene downloads. Once the
// skip is enabled the skip button 1 > 21000 (control 1) shows and the cycle's end finishes;
// finishing reports the callback id to the handler once and removes the panel.
class CPanelWorldViewScenario : public CKitPanel, public IWorldViewPresentation {
 public:
  static constexpr int kTag = CUpdateScene::kPresentationTag;
  static constexpr const char* kLayout = "updater/panelworldviewscenario.xml";
  static constexpr int kScenes = 15;
  static constexpr int kSkipButton = 21000;
  static constexpr uint8_t kMusicTrack = 5;

  static CPanelWorldViewScenario* create(CSceneBase* scene, ICallBackHandler* handler, unsigned long callbackId);
  bool initWithSceneBase(CSceneBase* scene, ICallBackHandler* handler, unsigned long callbackId);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void onEnterTransitionDidFinish() override;

  // On: the introduction is not forced again (saved) and the skip button shows.
  void setSkipEnable(bool enable) override;
  void OnSkipScenario(engine::Ref*);

  int GetSceneCounter() const { return counter_; }
  bool IsSkipEnabled() const { return skipEnabled_; }

 private:
  void LoadWorldViewTextText();
  void UpdateView();
  void PlayPresentation(int scene);

  ICallBackHandler* handler_ = nullptr;
  unsigned long callbackId_ = 0;
  int counter_ = 0;
  bool skipEnabled_ = false;
};
