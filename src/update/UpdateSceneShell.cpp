/*
 * Turns the updater's requests into scene changes and calls on the running update scene. That
 * scene is looked up afresh for each request rather than stored, so a request that finds none is
 * dropped or gets a default answer. BeginUpdate and EndUpdate must be given the same mode, because
 * a pushed scene is popped while a replaced one is replaced again.
 */
#include "update/UpdateSceneShell.h"

#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "update/BattleSceneMaker.h"
#include "update/KelmUpdater.h"
#include "update/UpdateScene.h"

// The cast is needed because another scene's layer may carry the same tag.
CUpdateScene* CUpdateSceneShell::RunningUpdateScene() {
  engine::Scene* running = engine::Director::instance().getRunningScene();
  return running ? dynamic_cast<CUpdateScene*>(running->getChildByTag(CUpdateScene::kLayerTag))
                 : nullptr;
}

void CUpdateSceneShell::BeginUpdate(eUpdateMode mode, ICallBackHandler* handler) {
  if (mode == eUpdateMode_InPlace) {
    if (hooks_.openInPlaceModal) hooks_.openInPlaceModal(handler);
    return;
  }
  engine::Scene* scene = CUpdateScene::scene();
  if (!scene) return;
  engine::Director& director = engine::Director::instance();
  if (mode == eUpdateMode_Battle) {
    director.replaceScene(scene);
  } else {
    director.pushScene(scene);
  }
}

void CUpdateSceneShell::ShowProgress(uint32_t done, uint32_t total) {
  if (CUpdateScene* scene = RunningUpdateScene()) scene->UpdateViewInfo(done, total);
}

void CUpdateSceneShell::DownloadsEnded(eUpdateMode mode) {
  CUpdateScene* scene = RunningUpdateScene();
  if (!scene) return;
  if (mode == eUpdateMode_Presentation) {
    scene->StartWorldViewScenario();
  } else {
    // Kind 2 lets the gauge run as a clock before a battle; kind 1 only waits for the tip.
    scene->StartTooltipSchedule(mode == eUpdateMode_Battle ? 2 : 1);
  }
}

bool CUpdateSceneShell::IsPresentationFinished() {
  CUpdateScene* scene = RunningUpdateScene();
  // Without an update scene nothing could report the end, so it counts as finished.
  return !scene || scene->IsPresentationFinished();
}

void CUpdateSceneShell::EndUpdate(eUpdateMode mode) {
  engine::Director& director = engine::Director::instance();
  switch (mode) {
    case eUpdateMode_InPlace:
      if (hooks_.closeInPlaceModal) hooks_.closeInPlaceModal();
      break;
    case eUpdateMode_Battle:
      // The battle scene is made first, and the running scene stays if that gives null.
      if (engine::Scene* battle =
              MakeBattleScene(singleton<CKelmUpdater>::InstancePtr()->GetBattleStartInfo())) {
        director.replaceScene(battle);
      }
      break;
    case eUpdateMode_Startup:
    case eUpdateMode_Presentation:
      // Pops only while the update scene is on top, so that no other scene is removed.
      if (RunningUpdateScene()) director.popScene();
      break;
  }
}

void CUpdateSceneShell::ShowFailure(eUpdateFailure failure) {
  const int kind = failure == eUpdateFailure::Write ? 2 : 1;
  if (CUpdateScene* scene = RunningUpdateScene()) {
    scene->UpdateFailed(kind);
  } else {
    // The handler is a member, so the shell must live until the popup is answered.
    CUpdateScene::OpenFailurePopup(kind, &failureAnswer_);
  }
}

void CUpdateSceneShell::FailureAnswer::CallbackMethod(unsigned long id, void*) {
  if (id == CUpdateScene::kFailureCallback) CUpdateScene::EndApplication();
}

void CUpdateSceneShell::ExcludeDownloadsFromBackup() {
  if (hooks_.excludeFromBackup) hooks_.excludeFromBackup();
}
