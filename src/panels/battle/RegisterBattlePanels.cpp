#include "panels/battle/RegisterBattlePanels.h"

#include "battle/scene/BattlePanels.h"
#include "panels/battle/PanelBattleSceneControl.h"
#include "platform/PanelRegistry.h"

void RegisterBattlePanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(kSceneControlTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelBattleSceneControl::create(scene);
  });
}
