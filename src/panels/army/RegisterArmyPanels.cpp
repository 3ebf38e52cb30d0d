#include "panels/army/RegisterArmyPanels.h"

#include "panels/army/PanelPopupTrainingCenter.h"
#include "panels/army/PanelPopupUnitUpgrade.h"
#include "panels/army/PanelUnitDetailInfo.h"
#include "panels/army/PanelUnitInfo.h"
#include "panels/army/PanelUnitList.h"
#include "platform/PanelRegistry.h"

void RegisterArmyPanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  // The stat sheet of a unit kind at a level: {spec id, level}.
  registry.RegisterWithArguments(CPanelUnitInfo::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
    if (arguments.size() != 2 || arguments[0] <= 0 || arguments[0] > 0xFFFF || arguments[1] < 0 || arguments[1] > 0xFF) {
      return nullptr;
    }
    return CPanelUnitInfo::create(scene, static_cast<uint16_t>(arguments[0]), static_cast<uint8_t>(arguments[1]));
  });
  // Made without a unit: the opener names it (ShowUnit).
  registry.Register(IPanelUnitDetailInfo::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelUnitDetailInfo::create(scene, 0); });
  registry.Register(IPanelPopupUnitUpgrade::kRegistryTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPopup_UnitUpgrade::create(scene); });
  registry.Register(CPanelUnitList::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelUnitList::create(scene); });
  registry.Register(CPanelPopup_TrainingCenter::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPopup_TrainingCenter::create(scene); });
}
