/*
 * Ties the platform's life-cycle calls to the game. Launching sets up the view, hangs the update
 * screens, the log-in session and the scene makers on process-wide hooks, and only then runs the
 * entry scene. Some of those hooks point into the AppDelegate object itself, so its destructor
 * takes them back. Going to the background and returning switch the frame loop, music and chat,
 * then notify the running scene layer, which is found by the same look-up that places the update's
 * download modal.
 */
#include "app/AppDelegate.h"

#include "app/BaseCampBattleStart.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "app/EntryScene.h"
#include "app/ManagerSingletons.h"
#include "app/StartupShell.h"
#include "battlescene/scene/BattleScene.h"
#include "battlescene/scene/NetworkBattleSession.h"
#include "data/CallBackHandler.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/ChatHelper.h"
#include "platform/PlatformHooks.h"
#include "platform/RuntimeBridge.h"
#include "platform/popups/PanelModal.h"
#include "state/AlramRegisterMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kDownloadModalZOrder = 1000;

void TellSceneLayer(unsigned long id) {
  if (CSceneBase* layer = AppDelegate::RunningSceneLayer()) layer->CallbackMethod(id, nullptr);
}

// A battle from the base camp, over the app's managers and server session (read when the battle
// starts: the managers are made anew by a restart).
engine::Scene* MakeBattleScene(const _sBattleStartInfomation& info) {
  // Static also because the battle receives its address and goes on after this function has
  // returned.
  static CNetworkBattleSession session;  // keeps no state of its own
  BattleServices services;
  services.loader = &singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  services.user = singleton<CUserInfoMgr>::InstancePtr();
  services.settings = singleton<CSettingInfoMgr>::InstancePtr();
  services.session = &session;
  return CBattleScene::scene(info, services);
}

// The in-place update's download modal on the running scene layer; its leaving reports
// CB_UPDATE_COMPLETE to the handler. Without a scene layer (a transition) there is none.
void OpenDownloadModal(ICallBackHandler* handler) {
  CSceneBase* layer = AppDelegate::RunningSceneLayer();
  CPanelModal* modal = layer ? CPanelModal::create(layer) : nullptr;
  if (modal == nullptr) return;
  modal->setTag(kUpdaterModalTag);
  modal->SetOpacity(100);
  modal->SetEvent(CB_UPDATE_COMPLETE, handler, true);
  layer->addChild(modal, kDownloadModalZOrder);
}

void CloseDownloadModal() {
  // The layer and the modal are looked up again rather than remembered, since the modal may have
  // left by itself or gone with its scene.
  if (CSceneBase* layer = AppDelegate::RunningSceneLayer()) {
    layer->removeChildByTag(kUpdaterModalTag);
  }
}

}  // namespace

CUpdateSceneShell::Hooks WithAppUpdateScreens(CUpdateSceneShell::Hooks hooks) {
  // The opening hook decides for both modal hooks: they are replaced as a pair, so one party's
  // opener is not matched with another's closer.
  if (!hooks.openInPlaceModal) {
    hooks.openInPlaceModal = &OpenDownloadModal;
    hooks.closeInPlaceModal = &CloseDownloadModal;
  }
  if (!hooks.makeBattleScene) hooks.makeBattleScene = &BaseCampBattleStart::MakeUpdaterBattleScene;
  return hooks;
}

// updateScreens_ is built from config_, so config_ must stay declared before it in the class.
AppDelegate::AppDelegate(AppConfig config)
    : config_(std::move(config)), updateScreens_(WithAppUpdateScreens(config_.updateScreens)) {}

// The managers go first, while the hooks are still in place. A hook is then cleared only if it
// still points at this object; left set, it would dangle once the members are destroyed.
AppDelegate::~AppDelegate() {
  DeleteManagerSingletons();
  StartupShell& shell = startupShell();
  if (shell.updaterShell == &updateScreens_) shell.updaterShell = nullptr;
  if (InstalledLogInSession() == &logInSession_) SetLogInSession(nullptr);
}

bool AppDelegate::applicationDidFinishLaunching() {
  engine::Director& director = engine::Director::instance();
  director.view().setDesignResolutionSize({kDesignWidth, kDesignHeight},
                                          engine::ResolutionPolicy::FixedWidth);
  director.setContentScaleFactor(1.0f);
  director.setAnimationInterval(kFrameSeconds);

  InstallPlatformHooks();
  singleton<CRuntimeBridge>::InstancePtr()->SetEntrySceneFactory(&CEntryScene::scene);
  StartupShell& shell = startupShell();
  shell.updater.downloadHost = config_.downloadHost;
  shell.updaterShell = &updateScreens_;
  shell.useUpdater = config_.useUpdater;
  SetLogInSession(&logInSession_);
  shell.makeBaseCampScene = [] { return CBaseCampScene::scene(); };
  InstallBaseCampFactories();
  BaseCampBattleStart::InstallBattleSceneMaker(&MakeBattleScene);

  // Comes after the hooks so that the entry scene finds them installed. When no scene can be made,
  // launching reports false and nothing is run.
  engine::Scene* entry = CEntryScene::scene();
  if (!entry) return false;
  director.runWithScene(entry);
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  engine::Director::instance().stopAnimation();
  engine::AudioEngine::instance().pauseBackgroundMusic();
  singleton<CAlramRegisterMgr>::InstancePtr()->AutoRegisterNotifications();
  singleton<CChatHelper>::InstancePtr()->Disconnect();
  TellSceneLayer(CB_APP_BACKGROUND);
}

void AppDelegate::applicationWillEnterForeground() {
  engine::Director::instance().startAnimation();
  engine::AudioEngine::instance().resumeBackgroundMusic();
  singleton<CChatHelper>::InstancePtr()->Reconnect();
  TellSceneLayer(CB_APP_FOREGROUND);
}

CSceneBase* AppDelegate::RunningSceneLayer() {
  engine::Scene* running = engine::Director::instance().getRunningScene();
  // The empty check must precede front(), which is undefined on an empty container.
  if (!running || running->getChildrenCount() == 0) return nullptr;
  // Only the first child is looked at, and one of another type gives null.
  return dynamic_cast<CSceneBase*>(running->getChildren().front());
}
