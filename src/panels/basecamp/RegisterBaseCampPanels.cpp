#include "panels/basecamp/RegisterBaseCampPanels.h"

#include "panels/basecamp/PanelPlayerInfo.h"
#include "platform/PanelRegistry.h"

void RegisterBaseCampPanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(CPanelPlayerInfo::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPlayerInfo::create(scene); });
}
