#include "panels/basecamp/RegisterBaseCampPanels.h"

#include "panels/basecamp/PanelArguments.h"
#include "panels/basecamp/PanelDevelopment.h"
#include "panels/basecamp/PanelLevelUp.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/basecamp/PanelResourceFarming.h"
#include "panels/basecamp/PanelRightMenu.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "platform/PanelRegistry.h"

void RegisterBaseCampPanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(CPanelPlayerInfo::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPlayerInfo::create(scene); });
  registry.Register(CPanelTopMenu::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelTopMenu::create(scene); });
  registry.Register(CPanelRightMenu::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelRightMenu::create(scene); });
  registry.Register(CPanelLevelUp::kBattleTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelLevelUp::create(scene, 0, nullptr);
  });
  registry.RegisterWithArguments(CPanelDevelopment::kTag, CreateDevelopmentFor);
  registry.RegisterWithArguments(CPanelResourceFarming::kTag, CreateResourceFarmingFor);
}
