#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "panels/army/PanelMessagePopup.h"

struct _sDBUnitInfo;

// The training centre's popup (layout "ui/xml/panelpopup_trainingcenter.xml", tag 400040): a
// message or the training reward, under content node 1000 with the menu 1001, the backgrounds
// 1100 (1101, 1102), the title 1200, the contents 1300 (1: message 1; 3: card holders 1..3,
// target gauges 4..6, animated gauges 7..9, credit 10, bonus 11), the button sets 1400 (1410,
// 1420; OK control 1, Cancel control 2) and the effect holder 1500. Buttons and the back key
// report 1 or 2 once the popup has left, and do nothing while the success effect runs.
class CPanelPopup_TrainingCenter : public CPanelMessagePopup, public IPanelPopupTrainingCenter {
 public:
  static constexpr int kTag = IPanelPopupTrainingCenter::kTag;
  static constexpr const char* kLayout = "ui/xml/panelpopup_trainingcenter.xml";
  static constexpr unsigned long kGaugeRun = 3;  // an animated gauge's run ended
  static constexpr float kEffectSeconds = 1.1f;

  static CPanelPopup_TrainingCenter* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void CallbackMethod(unsigned long id, void* data) override;

  // IPanelPopupTrainingCenter: the units by DB id (at most three) as the player now holds them.
  void OpenPopupReward(const std::vector<uint64_t>& units, const std::vector<unsigned>& before,
                       const std::vector<unsigned>& after, uint32_t creditGained,
                       uint8_t grade) override;

  // The share of the credit a success grade (0 to 2, more as 2) added: credit − credit × 100 /
  // {100, 120, 150}[grade].
  static uint32_t SuccessBonus(uint32_t credit, uint8_t grade);

  bool IsEffectRunning() const { return effectRunning_; }

 protected:
  bool Answers() const override { return isVisible() && !effectRunning_; }

 private:
  void PlaySuccessEffect(uint8_t grade);
  void SuccessEffectEnd();
  void EnabledAllContents(bool enabled);
  bool effectRunning_ = false;
};
