#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"

// What the blueprint popups ask of the intelligence agency beneath them (tag 400041).
class IIntelligenceAgencySlots {
 public:
  virtual ~IIntelligenceAgencySlots() = default;
  virtual uint8_t GetSelectedSlot() const = 0;
  // Set before an advanced analysis is asked for: its reply finishes the position at once.
  virtual void SetAdvanced(bool advanced) = 0;
  virtual void RefreshAllSlot() = 0;
};

// The blueprint's unit and its analyses (layout "ui/xml/panelanalysispopup.xml", tag 400042
// given by the agency): the stat sheet 2 > 1000 of the unit at level 1 and, in 2 > 2000 > 2100,
// the discard button 2110 and the normal and advanced analyses 2120 and 2130 with their costs
// in 2121 and 2131. Controls: 1 close, 2 discard, 3 normal, 4 advanced.
class CPanelAnalysisPopup : public CKitPanel, public IPanelAnalysisPopup {
 public:
  static constexpr int kTag = IPanelAnalysisPopup::kTag;
  static constexpr const char* kLayout = "ui/xml/panelanalysispopup.xml";
  enum eCallback : unsigned long {
    eDiscard = 1,
    eNormal = 2,
    eAdvanced = 3,
    eCreditShortage = 8,
    eGoldShortage = 9,
  };
  static constexpr uint8_t kAnalysing = 4;  // the agency position's state

  static CPanelAnalysisPopup* create(CSceneBase* scene, uint8_t position, uint8_t state,
                                     uint16_t unitId, uint8_t attemptsLeft);
  bool initWithSceneBase(CSceneBase* scene, uint8_t position, uint8_t state, uint16_t unitId,
                         uint8_t attemptsLeft);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void keyBackClicked() override { Close(); }
  engine::Node* FindChild(int id) override;

  // IPanelAnalysisPopup: the blueprint was discarded.
  void DiscardBluePrint() override;

  void SetMenuState(uint8_t state);
  void OnClose(engine::Ref*) { Close(); }
  void OnDisCard(engine::Ref*);
  void OnAnalysisNormal(engine::Ref*);
  void OnAnalysisAdvanced(engine::Ref*);

 private:
  IIntelligenceAgencySlots* Agency() const;
  void OpenShop(uint8_t category);
  uint16_t unitId_ = 0;
  uint8_t position_ = 0;
  uint8_t slot_ = 0;
  uint8_t attemptsLeft_ = 0;
  uint8_t grade_ = 0;
  bool known_ = false;  // the unit has a spec record
};
