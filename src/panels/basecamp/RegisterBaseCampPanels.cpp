/*
 * Fills the panel registry with the factories of the base camp panels, so that code holding only a
 * tag and a scene can have a panel built. Nothing is created here: the factories are merely stored
 * and run when a panel is asked for. Two panels are registered with argument-taking functions
 * instead of scene-only lambdas. It also hands CKitPanel a callback that reaches the bottom menu.
 */
#include "panels/basecamp/RegisterBaseCampPanels.h"

#include "panels/basecamp/PanelArguments.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/basecamp/PanelBuildingInformation.h"
#include "panels/basecamp/PanelDevelopment.h"
#include "panels/basecamp/PanelLevelUp.h"
#include "panels/basecamp/PanelNationPopups.h"
#include "panels/basecamp/PanelOperationArea.h"
#include "panels/basecamp/PanelOperationInfo.h"
#include "panels/basecamp/PanelPopupOperationArea.h"
#include "panels/basecamp/PanelNationSelect.h"
#include "panels/basecamp/PanelNationalBonus.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/basecamp/PanelResourceFarming.h"
#include "panels/basecamp/PanelRightMenu.h"
#include "panels/basecamp/PanelSupplyDepotConvert.h"
#include "panels/basecamp/PanelSupplyDepotPopup.h"
#include "panels/basecamp/PanelSupplyDepotReceive.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "platform/PanelRegistry.h"
#include "ui/SceneBase.h"

void RegisterBaseCampPanels() {
  CPanelRegistry& registry = CPanelRegistry::Instance();
  // The top menu's OnOpenPlayerInfo asks for the sheet by this same constant, so the two must stay
  // in step.
  registry.Register(CPanelPlayerInfo::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPlayerInfo::create(scene); });
  // The return type is spelled out because create gives a CPanelTopMenu*, while the factories
  // share the base type.
  registry.Register(CPanelTopMenu::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelTopMenu::create(scene); });
  registry.Register(CPanelRightMenu::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelRightMenu::create(scene); });
  registry.Register(CPanelBottomMenu::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelBottomMenu::create(scene); });
  registry.Register(CPanelBuildingInformation::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelBuildingInformation::create(scene); });
  // The bottom menu is looked up in the scene on each call instead of being held by pointer, so
  // the switch never refers to a menu that is gone.
  CKitPanel::SetEtcRowSwitch([](CSceneBase* scene, bool visible) {
    // A null scene, a missing child and a child of another type all end in a null pointer, and the
    // call then does nothing.
    if (auto* bottom = scene ? dynamic_cast<CPanelBottomMenu*>(scene->getChildByTag(CPanelBottomMenu::kTag)) : nullptr) {
      bottom->SetEtcMenuVisible(visible);
    }
  });
  // A scene-only factory has no further values to pass on, so the other two arguments of create
  // are fixed at 0 and null.
  registry.Register(CPanelLevelUp::kBattleTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelLevelUp::create(scene, 0, nullptr);
  });
  // These two go through RegisterWithArguments, with named functions in place of lambdas.
  registry.RegisterWithArguments(CPanelDevelopment::kTag, CreateDevelopmentFor);
  registry.RegisterWithArguments(CPanelResourceFarming::kTag, CreateResourceFarmingFor);
  registry.Register(CPanelSupplyDepotReceive::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelSupplyDepotReceive::create(scene); });
  registry.Register(CPanelNationalBonus::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelNationalBonus::create(scene); });
  registry.Register(CPanelNationSelect::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelNationSelect::create(scene); });
  registry.Register(CPanelOperationArea::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelOperationArea::create(scene); });
  registry.Register(CPanelOperationInfo::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelOperationInfo::create(scene); });
  registry.Register(CPanelPopup_OperationArea::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPopup_OperationArea::create(scene); });
  // The two nation popups are filed under constants of their own instead of a kTag of their class.
  registry.Register(kEnableNationPopupKey,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPopup_EnableNation::create(scene); });
  registry.Register(kDisableNationPopupKey,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelPopup_DisableNation::create(scene); });
  registry.Register(CPanelSupplyDepotConvert::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelSupplyDepotConvert::create(scene); });
  registry.Register(CPanelSupplyDepotPopup::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelSupplyDepotPopup::create(scene); });
}
