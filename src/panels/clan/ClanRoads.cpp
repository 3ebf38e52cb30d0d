/*
 * Shared ways between clan screens: going back to the clan main, reading the shop level and
 * opening a member's unit sheet, with the player's data and the sound reached through singletons.
 */
#include "panels/clan/ClanRoads.h"

#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "engine/RefPtr.h"
#include "app/BaseCampPanels.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/kit/KitPopups.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/rows/ClanUserMenuItem.h"

void LeaveToClanMain(CPanelBase* screen, ICallBackHandler* opener) {
  if (screen == nullptr) return;
  // The callback may take the screen off its scene and drop the last other reference. This one
  // keeps it alive until Close has run.
  engine::RefPtr<CPanelBase> keepAlive(screen);
  if (opener) {
    opener->CallbackMethod(1, nullptr);
  } else if (CSceneBase* scene = screen->GetSceneBase()) {
    if (CPanelClanMain* main = CPanelClanMain::create(scene)) scene->addChild(main, 0, IPanelClanMain::kTag);
  }
  screen->Close();
}

unsigned ClanShopLevel() { return singleton<CUserInfoMgr>::InstancePtr()->clanMain.BuildingLevels[0]; }

void OpenMemberUnitInfo(CSceneBase* scene, const CClanUserMenuItem& row) {
  const _sClanMemberInfo& member = row.GetClanMemberInfo();
  OpenRegisteredPanel(scene, kUnitInfoTag, {member.MainUnitSpecID, member.MainUnitLevel});
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(4);
}
