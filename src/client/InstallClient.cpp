#include "client/InstallClient.h"

#include <optional>

#include "app/AppDelegate.h"
#include "app/BaseCampScene.h"
#include "app/BaseCampSession.h"
#include "app/EntryScene.h"
#include "app/LogInSession.h"
#include "app/NetworkMgrLogInSession.h"
#include "app/StartupShell.h"
#include "battlescene/scene/BaseCampReturn.h"
#include "battlescene/scene/BattleScene.h"
#include "battlescene/scene/NetworkBattleSession.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/basecamp/RegisterBaseCampPanels.h"
#include "panels/battle/RegisterBattlePanels.h"
#include "panels/options/RegisterOptionPanels.h"
#include "panels/battlesel/RegisterBattleSelectionPanels.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/KitPanel.h"
#include "panels/shop/RegisterShopPanels.h"
#include "panels/social/RegisterSocialPanels.h"
#include "panels/shop/ShopPurchases.h"
#include "platform/JavaPlatform.h"
#include "platform/PanelRegistry.h"
#include "platform/PlatformHooks.h"
#include "platform/RuntimeBridge.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "update/BattleSceneMaker.h"

namespace {

// The session objects keep no state of their own: each reaches singleton<CNetworkMgr>, which a
// restart makes anew.
CNetworkMgrLogInSession& LogInSession() {
  static CNetworkMgrLogInSession session;
  return session;
}

CUpdateSceneShell& UpdateScreens() {
  static CUpdateSceneShell screens;
  return screens;
}

engine::Scene* MakeBaseCamp(const std::optional<BattleReturn>& from) {
  if (!from) return CBaseCampScene::scene();
  return CBaseCampScene::scene(from->mode, from->subKind, from->campaign, from->mission);
}

// A battle over the app's managers and server session, read when the battle starts (a restart
// makes the managers anew).
engine::Scene* MakeBattle(const _sBattleStartInfomation& info) {
  static CNetworkBattleSession session;
  BattleServices services;
  services.loader = &singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  services.user = singleton<CUserInfoMgr>::InstancePtr();
  services.settings = singleton<CSettingInfoMgr>::InstancePtr();
  services.session = &session;
  return CBattleScene::scene(info, services);
}

}  // namespace

void InstallClient(const ClientWiring& wiring) {
  // The platform: the app's Java part, then the hooks of the lower layers over it (UI sound,
  // music and notifications, tooltip and unit card views, the store).
  InstallJavaPlatform(wiring.javaPlatform);
  InstallPlatformHooks();

  // The start-up chain: the restart path's entry scene, the updater's host and screens.
  singleton<CRuntimeBridge>::InstancePtr()->SetEntrySceneFactory(&CEntryScene::scene);
  UpdateScreens().SetHooks(WithAppUpdateScreens(wiring.updateScreens));
  StartupShell& shell = startupShell();
  shell.updater.downloadHost = wiring.downloadHost;
  shell.updaterShell = wiring.updaterShell ? wiring.updaterShell : &UpdateScreens();
  shell.useUpdater = wiring.useUpdater;

  // The server session as the login and the base camp reach it (the battle's is its maker's).
  SetLogInSession(&LogInSession());
  InstallBaseCampSession(nullptr);

  // The scenes that lower layers open: the base camp after the login or a battle, the battle
  // after a base camp start or a battle-mode update.
  InstallBaseCampFactory(&MakeBaseCamp);
  InstallBattleSceneMaker(&MakeBattle);

  // The panels of every built family, by the tags the scenes and panels open.
  RegisterBaseCampPanels();
  RegisterBattlePanels();
  RegisterOptionPanels();
  RegisterArmyPanels();
  RegisterBattleSelectionPanels();
  RegisterShopPanels();
  RegisterClanPanels();
  RegisterSocialPanels();
}

void UninstallClient() {
  CPanelRegistry::Instance().Clear();
  UninstallPurchaseKeeper();
  CKitPanel::SetEtcRowSwitch(nullptr);
  InstallBattleSceneMaker(nullptr);
  InstallBaseCampFactory(nullptr);
  InstallBaseCampSession(nullptr);
  SetLogInSession(nullptr);
  startupShell() = StartupShell{};
  UpdateScreens().SetHooks({});
  if (singleton<CRuntimeBridge>::s_Instance) {
    singleton<CRuntimeBridge>::s_Instance->SetEntrySceneFactory(nullptr);
  }
  UninstallPlatformHooks();
  InstallJavaPlatform(nullptr);
}
