#include "panels/clan/ClanRoads.h"

#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "engine/RefPtr.h"
#include "panels/clan/PanelClanMain.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

void LeaveToClanMain(CPanelBase* screen, ICallBackHandler* opener) {
  if (screen == nullptr) return;
  engine::RefPtr<CPanelBase> keepAlive(screen);
  if (opener) {
    opener->CallbackMethod(1, nullptr);
  } else if (CSceneBase* scene = screen->GetSceneBase()) {
    if (CPanelClanMain* main = CPanelClanMain::create(scene)) scene->addChild(main, 0, IPanelClanMain::kTag);
  }
  screen->Close();
}

unsigned ClanShopLevel() { return singleton<CUserInfoMgr>::InstancePtr()->clanMain.BuildingLevels[0]; }
