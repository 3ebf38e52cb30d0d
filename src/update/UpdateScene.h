#pragma once

#include <cstdint>

#include "ui/SceneBase.h"

namespace engine {
class Scene;
}
class CGaugeBar;

// What the scene needs of the world-view presentation panel (registered under
// CUpdateScene::kPresentationTag by the panel that builds it; it reports
// CUpdateScene::kPresentationEnded to the scene when its cycle ends or is skipped).
class IWorldViewPresentation {
 public:
  virtual ~IWorldViewPresentation() = default;
  virtual void setSkipEnable(bool enable) = 0;
};

// The screen shown while the patch updater downloads in modes 0, 2 and 3: a background, a
// progress bar with the count of done and total files, and the loading tips (modes 0 and 2) or
// the world-view presentation (mode 3). It decides when the display may end and then hands back
// to the updater (CKelmUpdater::StartFunctionUpdateComplete); it also shows the failure popups.
class CUpdateScene : public CSceneBase {
 public:
  static constexpr int kLayerTag = 2;             // in its engine scene
  static constexpr int kProgressTag = 2;          // in the layer
  static constexpr int kGradationTag = 1005;      // in the progress layer
  static constexpr int kStripTag = 2;
  static constexpr int kGaugeTag = 1004;
  static constexpr int kCountBgTag = 1002;
  static constexpr int kCountLabelTag = 1003;
  static constexpr int kPresentationTag = 500001;  // the world-view presentation panel
  static constexpr unsigned long kFailureCallback = 1;
  static constexpr unsigned long kPresentationEnded = 2;
  static constexpr float kBattleFillSeconds = 3;

  // An engine scene holding a new update scene layer (tag 2); null when it cannot be made.
  static engine::Scene* scene();
  static CUpdateScene* create();

  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;

  // A done count above 0 marks that something was downloaded; "done / total" and the gauge.
  void UpdateViewInfo(uint32_t done, uint32_t total);
  // Ends at once when the tip may close; else kind 1 polls every second (modes 0), kind 2
  // fills the gauge over 3 s while nothing was downloaded (mode 2).
  void StartTooltipSchedule(uint8_t kind);
  void scheduleUpdate(float dt);
  void scheduleBattle(float dt);
  // Kind 1: the connection failed (language texts 100 and 200); kind 2: a file cannot be
  // written (100 and 201). Any answer of the popup (OK or the back key) ends the app.
  void UpdateFailed(int kind);
  // The same popup on the running scene for any handler (mode 1 has no update scene).
  static void OpenFailurePopup(int kind, ICallBackHandler* handler);
  // The failure popup's OK: the platform is told to kill the app, and the engine ends.
  static void EndApplication();
  void CallbackMethod(unsigned long id, void* data) override;
  void setWorldViewScenarioPanelSkipEnable(bool enable);
  // The downloads of mode 3 are over: the count hidden when nothing came, skip enabled.
  void StartWorldViewScenario();
  void InitProgressEffect();

  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
  void keyBackClicked() override {}  // the back key does nothing while files download

  bool IsDownloaded() const { return downloaded_; }
  bool IsPresentationFinished() const { return presentationFinished_; }
  bool IsSkipEnabled() const { return skipEnabled_; }
  engine::Node* GetProgressLayer() const { return progress_; }
  CGaugeBar* GetGauge() const { return gauge_; }

 private:
  void HideCount();
  void Complete();

  engine::Node* progress_ = nullptr;  // children
  CGaugeBar* gauge_ = nullptr;
  float battleTime_ = 0;
  bool downloaded_ = false;
  bool presentationFinished_ = false;
  bool skipEnabled_ = false;
};
