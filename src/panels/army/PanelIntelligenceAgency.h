#pragma once

#include <array>
#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/army/AgencyRules.h"
#include "panels/army/PanelAnalysisPopup.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

// The intelligence agency (layout "ui/xml/panelintelligenceagency.xml", tag 400041): the
// blueprint count in label 100 and five positions showing the blueprint slots, highest grade
// first. Position p has the lock node 201 + p (its lock button, control 2, tagged p + 1) and the
// slot node 301 + p: the holder 1000 > p + 1 (the slot button, control 1, tagged p + 1) takes
// the large card (tag 1600); the groups 1100 (waiting), 1200 (analysing: countdown 1201,
// progress sprite 1202), 1300 (finished) and 1400 (empty), the attempts label 1500, the extra
// node 1700 (finished) and the two gauges made at run time (3000, 3001).
class CPanelIntelligenceAgency : public CKitPanel,
                                 public IPanelIntelligenceAgency,
                                 public IIntelligenceAgencySlots {
 public:
  static constexpr int kTag = IPanelIntelligenceAgency::kTag;
  static constexpr const char* kLayout = "ui/xml/panelintelligenceagency.xml";
  static constexpr int kCardTag = 1600, kStepGaugeTag = 3000, kFailureGaugeTag = 3001;
  enum eCallback : unsigned long {
    eRetry = 3,
    eSuccess = 4,
    eFailure = 5,
    eNoAttempts = 6,
    eSlotsFull = 7,
    eCreditShortage = 8,
    eGoldShortage = 9,
  };

  static CPanelIntelligenceAgency* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void onEnterTransitionDidFinish() override;
  // The popups answering to the agency leave with it.
  void onExitTransitionDidStart() override;
  void keyBackClicked() override;
  engine::Node* FindChild(int id) override;

  // IPanelIntelligenceAgency: the replies.
  void OpenedBluePrint(unsigned short unit, unsigned int blueprints) override;
  void AnalyzeBluePrintStartComplete(unsigned char attemptsLeft, long long endTime) override;
  void AnalyzeComplete(unsigned char result, const _sDBUnitInfo& unit,
                       const _sUpgradeResourceInfo& resource) override;

  // IIntelligenceAgencySlots: what the blueprint popups ask.
  uint8_t GetSelectedSlot() const override;
  void SetAdvanced(bool advanced) override { advanced_ = advanced; }
  void RefreshAllSlot() override;

  void SetBluePrintCount(uint32_t count);
  void SetSlotInfo(uint8_t position, uint8_t state);
  uint8_t GetPositionState(uint8_t position) const;
  uint8_t GetPositionSlot(uint8_t position) const;

  void OnSlotSelected(engine::Ref* sender);
  void OnLockSlotClicked(engine::Ref* sender);

 private:
  void SlotSorting();
  void InitSlot();
  void UpdateBluePrintInfo();
  void SetSlotUnitInfo(engine::Node* slotNode, uint8_t position);
  void SetCurrentAnalysisInfo(engine::Node* slotNode, uint8_t position);
  void StartAnalysisProgress(engine::Node* slotNode, uint8_t position);
  void StopAnalysisProgress(engine::Node* slotNode, uint8_t position);
  void SetAnalysisSlotInfo(uint8_t position);
  void NextProgressFrame(uint8_t position);
  void OfferRetry();
  void OpenAnalysisPopup(uint8_t position);
  void OpenShop(uint8_t category);
  int PositionOfSlot(uint8_t slot) const;
  agency_rules::AnalysisSlot* Slot(uint8_t slot);

  std::array<agency_rules::Position, agency_rules::kPositions> order_{};
  std::array<uint8_t, agency_rules::kPositions> states_{};
  std::array<uint8_t, agency_rules::kPositions> frames_{};
  uint8_t selectedPosition_ = 0;
  uint16_t openedUnit_ = 0;  // the blueprint just opened, until its popup shows
  bool advanced_ = false;
  CUnitArtGate art_{this};
};
