/*
 * Ties the battle panels' tags to functions that build them from a scene. No panel is made during
 * registration; a creator does its work when it is called with a scene. Two templates cover the
 * usual cases, and the remaining entries spell out the same call to a panel's own create.
 */
#include "panels/battle/RegisterBattlePanels.h"

#include "battlescene/scene/BattlePanels.h"
#include "engine/Ref.h"
#include "panels/battle/BattleBanner.h"
#include "panels/battle/PanelBattleCommand.h"
#include "panels/battle/PanelBattleCommandCutScene.h"
#include "panels/battle/PanelBattleDashboard.h"
#include "panels/battle/PanelBattleResult.h"
#include "panels/battle/PanelBattleSceneControl.h"
#include "panels/battle/PanelCutScene.h"
#include "panels/battle/PanelIntroScenario.h"
#include "panels/battle/PanelOrderOfBattle.h"
#include "panels/battle/PanelUnitBriefInfo.h"
#include "platform/PanelRegistry.h"

namespace {

// The panels that load their layout when they are opened: made and bound to the scene here.
template <class Panel>
CPanelRegistry::Creator OpenedLater() {
  // Needs a default constructor and an initWithSceneBase taking just the scene; finishCreate
  // receives the new object together with the result of its initialisation.
  return [](CSceneBase* scene) -> CPanelBase* {
    auto* panel = new Panel;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  };
}

// The panels made whole by their own create.
template <class Panel>
CPanelRegistry::Creator Made() {
  // The wrapper gives differing create functions one signature, turning the concrete panel pointer
  // into CPanelBase*.
  return [](CSceneBase* scene) -> CPanelBase* { return Panel::create(scene); };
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
  registry.Register(kCommandPanelTag, Made<CPanelBattleCommand>());
  registry.Register(kBriefInfoTag, Made<CPanelUnitBriefInfo>());
  registry.Register(kCommandCutSceneTag, Made<CPanelBattleCommandCutScene>());
  registry.Register(kUnitCutScenePanelKey, Made<CPanelCutScene>());
  registry.Register(kIntroScenarioKey, Made<CPanelIntroScenario>());
  registry.Register(kWinTag, OpenedLater<CPanelBattleWin>());
  registry.Register(kLoseTag, OpenedLater<CPanelBattleLose>());
  registry.Register(kResultTag, OpenedLater<CPanelBattleResult>());
  registry.Register(kOrderOfBattleTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelOrderOfBattle::create(scene);
  });
}
