#pragma once

// The manager singletons that the application deletes at exit and the entry scene deletes on
// every restart, so that each is made afresh on its next use. Main thread only.
//
// Deletes, in this order and only those that exist, CDataFileMgr, CUserInfoMgr,
// CSettingInfoMgr, CNetworkMgr, CResourceFileManager, CEffectGenerator, CTutorialMgr,
// CTooltipMgr, CKelmUpdater and CAlramRegisterMgr, leaving every instance pointer null. The
// session goes at the start of the next frame when this runs inside one of its replies; the
// updater cancels its outstanding requests as it goes. CSoundManager, CRuntimeBridge,
// CChatHelper and CEventInfoMgr live on.
void DeleteManagerSingletons();
