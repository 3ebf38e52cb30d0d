#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/army/UnitFeedFrame.h"

// The enhancement (tag 400007, layout "ui/xml/panelenhance.xml"): materials give the base their
// experience (only what reaches its maximum level counts) for credit. Beside the frame's nodes:
// labels 1000 > 1200 > 1220 > 1223 (experience within the level), 1224 (what the materials add),
// 1225 (what the level needs), the level-up layer 1250 (label 1251, the levels gained), the
// effect layers 1260 and 1270, the confirm item 2000 > 2100 > 2110 with the credit 2111 (red when
// the player holds less). The result plays: materials fade, the gauge fills by T level by level,
// the grade's success effect, the gauge fills by the grade's extra experience; a touch skips to
// the last level while two or more are left.
class CPanelEnhance : public CUnitFeedFrame, public IPanelEnhance {
 public:
  static constexpr const char* kLayout = "ui/xml/panelenhance.xml";

  static CPanelEnhance* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // IPanelEnhance.
  void SetEnhanceResult(unsigned char grade, const _sDBUnitInfo& unit) override;

  uint32_t GetExperience() const { return experience_; }
  uint8_t GetLevelGain() const { return levels_; }
  uint32_t GetCredit() const { return credit_; }
  void SkipExpGaugeAction();

 protected:
  CPanelBaseUnitSelect* MakeBaseList() override;
  CPanelMeterialUnitSelect* MakeMaterialList() override;
  void UpdateInfo() override;
  void SendRequest() override;
  void OnGaugeStretch() override;
  bool TakesMaterials(const CUnitCard& base) const override;

 private:
  void Calc();
  void EnhanceFSM();
  void RunExpGaugeAction(uint32_t experience);
  void RunLevelUpEffect();
  void RunBonusEffect();
  void ResetFSM();
  // The fill of the level the base reaches with `experience` more.
  float RemainingFraction(uint32_t experience) const;

  uint32_t experience_ = 0;  // T
  uint8_t levels_ = 0;       // G
  uint32_t credit_ = 0;      // P
  uint8_t grade_ = 0;
  uint32_t shownExperience_ = 0;  // what the running gauge fills by
};
