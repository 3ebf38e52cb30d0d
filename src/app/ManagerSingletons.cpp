/*
 * Tears down the managers through their singleton holders; all but the network session go through
 * DestroyInstance.
 */
#include "app/ManagerSingletons.h"

#include "battlescene/view/EffectGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "session/NetworkMgr.h"
#include "state/AlramRegisterMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/TooltipMgr.h"
#include "state/UserInfoMgr.h"
#include "tutorial/TutorialMgr.h"
#include "ui/ResourceFileManager.h"
#include "update/KelmUpdater.h"

void DeleteManagerSingletons() {
  singleton<CDataFileMgr>::DestroyInstance();
  singleton<CUserInfoMgr>::DestroyInstance();
  singleton<CSettingInfoMgr>::DestroyInstance();
  // The session may be inside one of its own replies, hence DeleteSafely. The holder's pointer is
  // nulled at once, so the next use makes a new session even while the old one waits to go.
  CSessionCore::DeleteSafely(singleton<CNetworkMgr>::s_Instance);
  singleton<CNetworkMgr>::s_Instance = nullptr;
  singleton<CResourceFileManager>::DestroyInstance();
  singleton<CEffectGenerator>::DestroyInstance();
  singleton<CTutorialMgr>::DestroyInstance();
  singleton<CTooltipMgr>::DestroyInstance();
  singleton<CKelmUpdater>::DestroyInstance();
  singleton<CAlramRegisterMgr>::DestroyInstance();
}
