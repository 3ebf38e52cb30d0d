/*
 * Opens the selection panels for a scene and passes states to its bottom menu. Nothing is kept
 * here: the last battle and the player's level are read at each call. OpenLastCampaign asks
 * LastCampaignPlayable first and falls back to the camp selection when the answer is no.
 */
#include "panels/battlesel/select/SelectionOpeners.h"

#include "app/BaseCampPanels.h"
#include "data/Singleton.h"
#include "panels/battlesel/select/CampaignWalk.h"
#include "panels/kit/KitPopups.h"
#include "platform/PanelRegistry.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace battle_selection {
namespace {

constexpr int kCampSelectionTag = 400014;

// Null for a null scene or one without the menu, in which case both setters do nothing.
IPanelBottomMenu* BottomMenu(CSceneBase* scene) {
  return scene ? dynamic_cast<IPanelBottomMenu*>(scene->getChildByTag(IPanelBottomMenu::kTag)) : nullptr;
}

}  // namespace

void SetEtcMenu(CSceneBase* scene, bool visible) {
  if (IPanelBottomMenu* bottom = BottomMenu(scene)) bottom->SetEtcMenuVisible(visible);
}

void SetBattleButtonState(CSceneBase* scene, bool set) {
  if (IPanelBottomMenu* bottom = BottomMenu(scene)) bottom->SetBattleBtnState(set);
}

void OpenCampSelection(CSceneBase* scene, uint8_t difficulty) {
  OpenRegisteredPanel(scene, kCampSelectionTag, {difficulty});
}

void OpenCampaignSelection(CSceneBase* scene, uint8_t camp, uint8_t difficulty) {
  OpenRegisteredPanel(scene, IPanelSelectCampaignMission::kTag, {camp, difficulty});
}

bool LastCampaignPlayable() {
  const uint16_t last = singleton<CSettingInfoMgr>::InstancePtr()->settings.lastBattle;
  const _sCampaign_Data* row = campaign_walk::Row(last);
  // The row is tested first because the level check reads it. A level equal to the required one is
  // enough.
  return row && singleton<CUserInfoMgr>::InstancePtr()->basic.Profile.Level >= row->requiredLevel &&
         campaign_walk::Clears(last) > 0;
}

void OpenLastCampaign(CSceneBase* scene, uint8_t difficulty) {
  if (scene == nullptr) return;
  if (!LastCampaignPlayable()) {
    OpenCampSelection(scene, difficulty);
    return;
  }
  const CSettingInfoMgr::SystemSettings& settings = singleton<CSettingInfoMgr>::InstancePtr()->settings;
  // Built step by step, so that SetMission has handed over campaign and mission before the panel
  // joins the scene.
  auto* panel = CPanelRegistry::Instance().CreateAs<IPanelSelectCampaignMission>(IPanelSelectCampaignMission::kTag,
                                                                                 scene);
  // A cast of null stays null, so this one test also covers a panel that was not created.
  auto* node = dynamic_cast<CPanelBase*>(panel);
  if (node == nullptr) return;
  panel->SetMission(settings.lastBattle, settings.lastMission);
  node->setTag(IPanelSelectCampaignMission::kTag);
  scene->addChild(node);
}

}  // namespace battle_selection
