#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "state/TooltipView.h"
#include "ui/PanelBase.h"

// The screen of the day's tip while files download or a battle is prepared: the darkened
// screen (opacity 200) with a tip picture and its text (mode 1) or the adjutant's portrait and
// a tip text (mode 2). Every 15 s it asks its handler (the tooltip manager) for a new tip with
// id 1000 and itself as data; it holds (refuses to be closed by the manager) from its creation
// and from each close until the first 3-s step after it is opened.
class CPanelTooltip : public CPanelBase {
 public:
  static constexpr unsigned long kRefreshTip = 1000;
  static constexpr float kRefreshSeconds = 15.0f;
  static constexpr float kHoldingSeconds = 3.0f;
  enum eMode : uint16_t { ePicture = 1, eAdjutant = 2 };

  static CPanelTooltip* create(CSceneBase* scene, ICallBackHandler* handler);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override {}
  void keyBackClicked() override {}

  void StartTooltipSchedule();
  void scheduleRefresh(float elapsed);
  void scheduleHolding(float elapsed);
  // Hides both mode layers and builds the tip into the one of the mode; another mode shows
  // nothing.
  void SetView(uint16_t mode, uint16_t number, const std::string& text);
  // Holds again and leaves the parent, which stops the timers.
  void Close() override;
  bool IsHolding() const { return holding_; }

 private:
  explicit CPanelTooltip(ICallBackHandler* handler) : handler_(handler) {}
  void BuildPicture(engine::Node* layer, uint16_t picture, const std::string& text);
  void BuildAdjutant(engine::Node* layer, uint16_t adjutant, const std::string& text);

  ICallBackHandler* handler_;  // not owned
  bool holding_ = true;
};

// The view the client state's tooltip manager owns: a reference to the panel.
std::unique_ptr<ITooltipView> MakeTooltipView(CSceneBase* scene, ICallBackHandler* handler);
