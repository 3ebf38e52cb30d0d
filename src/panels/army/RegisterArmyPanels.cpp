#include "panels/army/RegisterArmyPanels.h"

#include "panels/army/PanelUnitList.h"
#include "platform/PanelRegistry.h"

void RegisterArmyPanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(CPanelUnitList::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelUnitList::create(scene); });
}
