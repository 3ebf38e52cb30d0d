#pragma once

#include <cstdint>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

struct _sToolEventInfo;

// The missions of one event battle (tag 400096, layout "ui/xml/panelselecteventmission.xml"):
// labels 1000 > 1100 the campaign's name and 1101 the clears of the limit, the mission list
// 1000 > 1102 (tag the mission, control 1), the label 2000. A mission fetches its reward units'
// art and opens the briefing (400016) in event mode. The panel keeps the event's index and looks
// the event up when it acts: an event no longer running takes it back to the event list.
class CPanelSelectEventMission : public CKitPanel, public IPanelSelectEventMission {
 public:
  static constexpr int kTag = 400096;
  static constexpr const char* kLayout = "ui/xml/panelselecteventmission.xml";
  static constexpr int kEventBattleTag = 400095;
  static constexpr int kBriefingTag = 400016;

  // The event by index (0: none yet, SetMission picks it) and the mission a replay plays.
  static CPanelSelectEventMission* create(CSceneBase* scene, uint16_t eventIndex, uint16_t mission);
  bool initWithSceneBase(CSceneBase* scene, uint16_t eventIndex, uint16_t mission);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override;

  // Back from a battle of the campaign: the running event of that campaign and the mission.
  void SetMission(uint16_t campaign, uint16_t mission) override;
  // CB_UPDATE_COMPLETE: the briefing of the chosen mission.
  void CallbackMethod(unsigned long id, void* data) override;

  void OnMission(engine::Ref* sender);
  void OnNothing(engine::Ref*) {}

  uint16_t GetEventIndex() const { return eventIndex_; }
  uint16_t GetMission() const { return mission_; }

 private:
  // The event, or null (and back to the list) when it no longer runs.
  const _sToolEventInfo* EventOrBack();
  void InitPanel();
  void PrepareBriefing(uint16_t mission);

  uint16_t eventIndex_ = 0;
  uint16_t mission_ = 0;
  CUnitArtGate art_{this};
};
