#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "app/BaseCampReplyPanels.h"
#include "panels/army/TrainingRules.h"
#include "panels/kit/KitPanel.h"

namespace engine {
class MenuItem;
}

// The training centre's missions (layout "ui/xml/paneltrainingmission.xml", tag 400037): the
// menu 1000 > 1200 > 1210 holds items 1..5 (control 1), one per list position, each with the
// lock icon 1211, title 1212, status 1213, progress gauge 1214, remaining time 1215 and
// completion badge 1216. Running trainings come first; the list redraws every second. A touch
// collects a complete training, opens the deployment (tag 400038, {slot}) of a ready or running
// one, or says which centre level opens a locked one. A deployment it opened leaves with it (and
// tells it nothing more).
class CPanelTrainingMission : public CKitPanel, public IPanelTrainingMission {
 public:
  static constexpr int kTag = IPanelTrainingMission::kTag;
  static constexpr int kDeployTag = 400038;
  static constexpr const char* kLayout = "ui/xml/paneltrainingmission.xml";
  enum eCallback : unsigned long { eHide = 3, eShow = 4 };

  static CPanelTrainingMission* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void update(float dt) override;
  void CallbackMethod(unsigned long id, void* data) override;
  engine::Node* FindChild(int id) override;

  // IPanelTrainingMission: the slot of the last touched position (the first before any).
  uint8_t GetSelectedSlot() const override { return selectedSlot_.value_or(order_[0]); }

  void OnItemSelected(engine::Ref* item);
  void UpdateMissions();

 private:
  void SetMissionStatus(engine::MenuItem* item, unsigned number,
                        training_rules::MissionState state);
  unsigned SlotCount() const;
  void OpenDeploy(uint8_t slot);
  void ExplainLock(unsigned position);

  engine::Node* menu_ = nullptr;  // not owned
  std::array<uint8_t, training_rules::kSlots> order_{0, 1, 2, 3, 4};
  std::optional<uint8_t> selectedSlot_;  // named by the last touch
};
