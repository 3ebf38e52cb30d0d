#include "panels/clan/RegisterClanPanels.h"

#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelPopupClan.h"
#include "platform/PanelRegistry.h"

void RegisterClanPanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(IPanelPopupClan::kRegistryTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelPopup_Clan::create(scene, 0, nullptr);
  });
  registry.Register(IPanelClanMain::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelClanMain::create(scene); });
}
