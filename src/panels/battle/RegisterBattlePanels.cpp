#include "panels/battle/RegisterBattlePanels.h"

#include "battle/scene/BattlePanels.h"
#include "engine/Ref.h"
#include "panels/battle/BattleBanner.h"
#include "panels/battle/PanelBattleDashboard.h"
#include "panels/battle/PanelBattleResult.h"
#include "panels/battle/PanelBattleSceneControl.h"
#include "panels/battle/PanelOrderOfBattle.h"
#include "platform/PanelRegistry.h"

namespace {

// The panels that load their layout when they are opened: made and bound to the scene here.
template <class Panel>
CPanelRegistry::Creator OpenedLater() {
  return [](CSceneBase* scene) -> CPanelBase* {
    auto* panel = new Panel;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  };
}

}  // namespace

void RegisterBattlePanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(kSceneControlTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelBattleSceneControl::create(scene);
  });
  registry.Register(kDashboardTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelBattleDashboard::create(scene);
  });
  registry.Register(kWinTag, OpenedLater<CPanelBattleWin>());
  registry.Register(kLoseTag, OpenedLater<CPanelBattleLose>());
  registry.Register(kResultTag, OpenedLater<CPanelBattleResult>());
  registry.Register(kOrderOfBattleTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelOrderOfBattle::create(scene);
  });
}
