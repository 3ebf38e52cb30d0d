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

template <class T>
void DeleteSingleton() {
  delete singleton<T>::s_Instance;
  singleton<T>::s_Instance = nullptr;
}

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
  DeleteSingleton<CDataFileMgr>();
  DeleteSingleton<CUserInfoMgr>();
  DeleteSingleton<CSettingInfoMgr>();
  RunHook(hooks.deleteNetworkMgr);
  DeleteSingleton<CResourceFileManager>();
  DeleteSingleton<CEffectGenerator>();
  RunHook(hooks.deleteTutorialMgr);
  DeleteSingleton<CTooltipMgr>();
  DeleteSingleton<CKelmUpdater>();
  DeleteSingleton<CAlramRegisterMgr>();
}
