/*
 * Ties the tags of the army panels to functions that create them, so that other code can open a
 * panel by number without including its class. Registering builds nothing; a panel is made when
 * its function is called with a scene. Most entries need just the scene, while a few take a list
 * of whole numbers, check its length and ranges, and return null for a list they can't use.
 */
#include "panels/army/RegisterArmyPanels.h"

#include "panels/army/PanelEnhance.h"
#include "panels/army/PanelIntelligenceAgency.h"
#include "panels/army/PanelLimitRaise.h"
#include "panels/army/PanelMainUnitChange.h"
#include "panels/army/PanelMuseum.h"
#include "panels/army/PanelPopupTrainingCenter.h"
#include "panels/army/PanelPopupUnitUpgrade.h"
#include "panels/army/PanelTrainingMission.h"
#include "panels/army/PanelRecruitUnitPopup.h"
#include "panels/army/PanelResearchUnit.h"
#include "panels/army/PanelUnitDetailInfo.h"
#include "panels/army/PanelUnitInfo.h"
#include "panels/army/PanelUnitList.h"
#include "panels/army/PanelUnitTypeDetailInfo.h"
#include "panels/army/PanelUnitTypeInfoList.h"
#include "panels/army/PanelUnitSell.h"
#include "panels/army/TrainingUnitDeploy.h"
#include "platform/PanelRegistry.h"

// Has to run before one of these tags is opened. Each function spells out CPanelBase* as its
// result, so every entry has the same signature and a null can be returned beside a panel pointer.
void RegisterArmyPanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  // The stat sheet of a unit kind at a level: {spec id, level}.
  registry.RegisterWithArguments(CPanelUnitInfo::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
    // The length is tested first, so no missing element is read. The ranges protect the casts
    // below: a spec id of 65536 would turn into 0 and a level of 256 into 0. A spec id must be at
    // least 1, while level 0 is accepted.
    if (arguments.size() != 2 || arguments[0] <= 0 || arguments[0] > 0xFFFF || arguments[1] < 0 || arguments[1] > 0xFF) {
      return nullptr;
    }
    return CPanelUnitInfo::create(scene, static_cast<uint16_t>(arguments[0]), static_cast<uint8_t>(arguments[1]));
  });
  // Made without a unit: the opener names it (ShowUnit).
  registry.Register(IPanelUnitDetailInfo::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelUnitDetailInfo::create(scene, 0); });
  // Made without content: CPanelUnitUpgrade, which creates this popup directly, fills it through
  // OpenPopup or OpenPopup_ImpossibleUpgrade before adding it to the scene.
  registry.Register(IPanelPopupUnitUpgrade::kRegistryTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPopup_UnitUpgrade::create(scene); });
  registry.Register(CPanelUnitList::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelUnitList::create(scene); });
  // Made without units: the opener presents them (Present).
  registry.Register(IPanelRecruitUnitPopup::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelRecruitUnitPopup::create(scene); });
  // The list opens a sub type's page through its own kDetailTag, which must stay equal to
  // CPanelUnitTypeDetailInfo::kTag or the buttons would miss the entry below.
  registry.Register(CPanelUnitTypeInfoList::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelUnitTypeInfoList::create(scene); });
  // The page of a sub type: {sub type}; none or a negative one shows the layout only.
  registry.RegisterWithArguments(
      CPanelUnitTypeDetailInfo::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
        // An empty list becomes -1, {7} opens sub type 7, and {256} or two numbers give null.
        // Negative numbers pass on purpose, as they ask for the bare layout.
        if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0] > 0xFF)) return nullptr;
        return CPanelUnitTypeDetailInfo::create(scene, arguments.empty() ? -1 : arguments[0]);
      });
  registry.Register(IPanelMainUnitChange::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelMainUnitChange::create(scene); });
  registry.Register(IPanelUnitSell::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelUnitSell::create(scene); });
  registry.Register(IPanelEnhance::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelEnhance::create(scene); });
  registry.Register(IPanelLimitRaise::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelLimitRaise::create(scene); });
  registry.Register(IPanelMuseum::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelMuseum::create(scene); });
  registry.Register(CPanelSeasonUnitList::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelSeasonUnitList::create(scene); });
  registry.Register(CPanelPopup_TrainingCenter::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPopup_TrainingCenter::create(scene); });
  registry.Register(CPanelIntelligenceAgency::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelIntelligenceAgency::create(scene); });
  registry.Register(CPanelResearchUnit::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelResearchUnit::create(scene); });
  registry.Register(CPanelTrainingMission::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelTrainingMission::create(scene); });
  // The deployment of a training slot: {slot 0..4}.
  registry.RegisterWithArguments(CTrainingUnitDeploy::kTag, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
    // The check comes before the cast to uint8_t, where -1 would turn into 255. Exactly one number
    // is needed; unlike the sub type page, there is no default for an empty list.
    if (arguments.size() != 1 || arguments[0] < 0 || arguments[0] > 4) return nullptr;
    return CTrainingUnitDeploy::create(scene, static_cast<uint8_t>(arguments[0]));
  });
}
