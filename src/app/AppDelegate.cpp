#include "app/AppDelegate.h"

#include "app/BaseCampPanels.h"
#include "app/EntryScene.h"
#include "app/ManagerSingletons.h"
#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/ChatHelper.h"
#include "platform/popups/PanelModal.h"
#include "state/AlramRegisterMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kDownloadModalZOrder = 1000;

void TellSceneLayer(unsigned long id) {
  if (CSceneBase* layer = AppDelegate::RunningSceneLayer()) layer->CallbackMethod(id, nullptr);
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
  if (CSceneBase* layer = AppDelegate::RunningSceneLayer()) {
    layer->removeChildByTag(kUpdaterModalTag);
  }
}

}  // namespace

CUpdateSceneShell::Hooks WithAppUpdateScreens(CUpdateSceneShell::Hooks hooks) {
  if (!hooks.openInPlaceModal) {
    hooks.openInPlaceModal = &OpenDownloadModal;
    hooks.closeInPlaceModal = &CloseDownloadModal;
  }
  return hooks;
}

AppDelegate::~AppDelegate() { DeleteManagerSingletons(); }

bool AppDelegate::applicationDidFinishLaunching() {
  engine::Director& director = engine::Director::instance();
  director.view().setDesignResolutionSize({kDesignWidth, kDesignHeight},
                                          engine::ResolutionPolicy::FixedWidth);
  director.setContentScaleFactor(1.0f);
  director.setAnimationInterval(kFrameSeconds);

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
  if (!running || running->getChildrenCount() == 0) return nullptr;
  return dynamic_cast<CSceneBase*>(running->getChildren().front());
}
