#pragma once

#include "data/records/BaseCampRecords.h"
#include "panels/kit/KitPanel.h"

// The operation area's box that starts a PvP battle outside the grid (tag 400064, layout
// "ui/xml/paneloperationstartexpandedpvpbattle.xml"): the cost label 1000 > 100 > 100 and the
// start button, control 1. The operation area adds it as its child and shows or hides it.
class CPanelOperationStartExpandedPvpBattle : public CKitPanel {
 public:
  static constexpr int kTag = 400064;
  static constexpr const char* kLayout = "ui/xml/paneloperationstartexpandedpvpbattle.xml";
  static constexpr int kCommandPointCost = 10;
  // One past the last row and column of the 23 × 20 grid: no cell.
  static constexpr _sOperationAreaIndex kExpandedArea{23, 20};

  static CPanelOperationStartExpandedPvpBattle* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}

  // Short of the cost: the top menu offers CP; otherwise the start is asked for under the
  // request lock (a press while it is held is lost). The reply starts the battle in the base camp.
  void StartExpendedPVPBattle(engine::Ref*);
};
