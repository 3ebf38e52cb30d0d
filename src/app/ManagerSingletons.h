#pragma once

#include <functional>

// The manager singletons that the application deletes at exit and the entry scene deletes on
// every restart, so that each is made afresh on its next use. Main thread only.

// The two managers whose libraries install their own deletion (the server session and the
// tutorial engine): each hook deletes its singleton when it exists and nulls the pointer. An
// unset hook skips that manager.
struct ManagerTeardownHooks {
  std::function<void()> deleteNetworkMgr;   // singleton<CNetworkMgr>
  std::function<void()> deleteTutorialMgr;  // singleton<CTutorialMgr>
};
ManagerTeardownHooks& managerTeardownHooks();

// Deletes, in this order and only those that exist, CDataFileMgr, CUserInfoMgr,
// CSettingInfoMgr, CNetworkMgr, CResourceFileManager, CEffectGenerator, CTutorialMgr,
// CTooltipMgr, CKelmUpdater and CAlramRegisterMgr, leaving every instance pointer null. The
// updater cancels its outstanding requests as it goes. CSoundManager, CRuntimeBridge,
// CChatHelper and CEventInfoMgr live on.
void DeleteManagerSingletons();
