#include "app/ManagerSingletons.h"

#include "battle/view/EffectGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "state/AlramRegisterMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/TooltipMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "update/KelmUpdater.h"

namespace {

void RunHook(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

ManagerTeardownHooks& managerTeardownHooks() {
  static ManagerTeardownHooks hooks;
  return hooks;
}

void DeleteManagerSingletons() {
  const ManagerTeardownHooks& hooks = managerTeardownHooks();
  singleton<CDataFileMgr>::DestroyInstance();
  singleton<CUserInfoMgr>::DestroyInstance();
  singleton<CSettingInfoMgr>::DestroyInstance();
  RunHook(hooks.deleteNetworkMgr);
  singleton<CResourceFileManager>::DestroyInstance();
  singleton<CEffectGenerator>::DestroyInstance();
  RunHook(hooks.deleteTutorialMgr);
  singleton<CTooltipMgr>::DestroyInstance();
  singleton<CKelmUpdater>::DestroyInstance();
  singleton<CAlramRegisterMgr>::DestroyInstance();
}
