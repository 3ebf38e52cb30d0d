#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/army/UnitFeedFrame.h"

// The limit raise (tag 400010, layout "ui/xml/panellimitraise.xml"): materials give the base
// limit-raise points; each step needs 1, 3, 6, 10, 12 and the rest carries over, never past the
// spec's maximum nor 5. Beside the frame's nodes: label 1000 > 1200 > 1220 > 1223 (points still
// needed), the effect layer 1250, the confirm item 2000 > 2100 > 2110 with the cost 2111 (red
// when the player holds less). The result plays: materials fade, the gauge fills step by step,
// each step shows its effect over a modal (400022) that a touch ends. Tutorial anchors: 45 the
// base slot, 48 the first material slot, 51 the confirm item.
class CPanelLimitRaise : public CUnitFeedFrame, public IPanelLimitRaise {
 public:
  static constexpr const char* kLayout = "ui/xml/panellimitraise.xml";
  static constexpr int kModalTag = 400022;
  enum eCallback : unsigned long { eModalTouched = 1 };

  static CPanelLimitRaise* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void CallbackMethod(unsigned long id, void* data) override;
  engine::Node* FindChild(int id) override;
  void onEnterTransitionDidFinish() override;

  // IPanelLimitRaise.
  void SetLimitRaiseResult(const _sDBUnitInfo& unit) override;

  uint32_t GetPoints() const { return points_; }
  uint8_t GetSteps() const { return steps_; }
  uint32_t GetCost() const { return cost_; }
  void StopLimitRaiseEffect();

 protected:
  CPanelBaseUnitSelect* MakeBaseList() override;
  CPanelMeterialUnitSelect* MakeMaterialList() override;
  void UpdateInfo() override;
  void SendRequest() override;
  void OnGaugeStretch() override;
  bool TakesMaterials(const CUnitCard& base) const override;
  bool MaterialsNeedBase() const override { return true; }
  int BaseCardZ() const override { return 10; }
  void DecorateBaseCard(engine::Node* view) override;

 private:
  void Calc();
  void LimitRaiseFSM();
  void RunExpGaugeAction();
  void RunLevelUpEffect();
  void PlayLimitRaiseEffect();
  void ResetFSM();
  // The fill at `raises` holding `points`: full at the highest step.
  float Fill(unsigned raises, uint32_t points) const;

  uint32_t points_ = 0;  // S
  uint8_t steps_ = 0;    // G
  uint32_t cost_ = 0;    // P
  uint8_t raisesBefore_ = 0, pointsBefore_ = 0;
  uint8_t maxRaises_ = 0;
  bool showPrevious_ = false;
};
