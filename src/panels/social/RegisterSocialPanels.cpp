#include "panels/social/RegisterSocialPanels.h"

#include "panels/social/PanelAchievement.h"
#include "panels/social/PanelDailyQuest.h"
#include "panels/social/PanelPostBox.h"
#include "platform/PanelRegistry.h"

void RegisterSocialPanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(IPanelPostBox::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelPostBox::create(scene); });
  registry.Register(IPanelDailyQuest::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelDailyQuest::create(scene); });
  registry.Register(IPanelAchievement::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelAchievement::create(scene); });
}
