/*
 * Drives the start-up loading screen as a small step machine. Entering the scene runs the first
 * step; each later one begins when a poll finds the updater's HTTP side ready or the scene is
 * entered again. The HTTP probe must answer before the updater is asked for its status, and that
 * status decides between a download, the app-update popup and the login scene. The CKelmUpdater
 * singleton carries the update state between steps, while the scene keeps the step number and the
 * time since the last probe.
 */
#include "app/LogoScene.h"

#include <array>
#include <cstdio>

#include "app/LogInScene.h"
#include "app/PackagedText.h"
#include "app/StartupShell.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "platform/RuntimeBridge.h"
#include "platform/popups/PanelPopupSimple.h"
#include "platform/popups/Placement.h"
#include "state/SettingInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "update/UpdateScene.h"

namespace {

constexpr int kOldLoadingTag = 1000;
constexpr int kLoadingTextTag = 1001;
constexpr unsigned short kNewAppText = 2;

struct LoadingSprite {
  const char* frame;
  float yPercent;
  int tag;
};
constexpr std::array<LoadingSprite, 4> kLoadingSprites = {{
    {"updater_updater_bg.png", 50, 0},
    {"updater_updater_title.png", 72, 0},
    {"updater_updater_touch_bg.png", 20, kLoadingTextTag},
    {"updater_updater_loading_text.png", 20, kLoadingTextTag},
}};

// The folders whose due files are fetched before the login, in this order; the unit folders
// stand between "sound" and "ui".
constexpr std::array<const char*, 6> kLeadingFolders = {"campaign", "data",  "string",
                                                        "useterms", "battle", "sound"};
constexpr std::array<uint16_t, 30> kStartUnits = {
    51, 299, 265, 365, 72, 332, 59, 331, 54, 409, 71, 407, 377, 53, 368,
    369, 382, 290, 340, 41, 383, 349, 255, 317, 363, 385, 82, 10, 327, 442};

}  // namespace

engine::Scene* CLogoScene::scene() { return SceneWithLayer(create(), kLayerTag); }

CLogoScene* CLogoScene::create() {
  auto* layer = new CLogoScene();
  return engine::finishCreate(layer, layer->init());
}

void CLogoScene::onEnterTransitionDidFinish() {
  CSceneBase::onEnterTransitionDidFinish();
  PlayLogo();
}

void CLogoScene::PlayLogo() {
  // From 0 the first call computes 1 and raises it to 2. Past 127 the cast wraps to -128, and the
  // return below leaves step_ as it was.
  int8_t next = static_cast<int8_t>(step_ + 1);
  if (next == 0 || next == 1) next = 2;  // the first steps show nothing of their own
  if (next < 2) return;                  // a wrapped step does nothing
  step_ = next;
  switch (next) {
    case 2:
      ShowLoadingScreen();
      // step_ was stored before the switch, so this nested call goes on to step 3 instead of
      // repeating step 2.
      PlayLogo();
      break;
    case 3:
      CheckHTTPStatus();
      break;
    case 4:
      if (startupShell().useUpdater) {
        RunUpdater();
      } else {
        NextScene();
      }
      break;
    case 5:
      NextScene();
      break;
    default:
      break;
  }
}

void CLogoScene::ShowLoadingScreen() {
  CResourceFileManager* resources = singleton<CResourceFileManager>::InstancePtr();
  // The frames below are looked up by name, so their sheet has to be loaded first. It is a
  // packaged one, since no download has run at this point of the chain.
  resources->LoadSpriteCache("updater/updater.plist", eSheetSource::Packaged,
                             eSheetKeep::Temporary);
  if (getChildByTag(kOldLoadingTag)) removeChildByTag(kOldLoadingTag);
  for (const LoadingSprite& sprite : kLoadingSprites) {
    if (engine::Sprite* node = resources->GetSprite(sprite.frame)) {
      PlaceInPercent(node, this, 50, sprite.yPercent, {0.5f, 0.5f}, sprite.tag);
    }
  }
}

void CLogoScene::NextScene() {
  // If the login scene cannot be made, the current scene stays.
  if (engine::Scene* login = CLogInScene::scene()) engine::Director::instance().replaceScene(login);
}

void CLogoScene::CheckHTTPStatus() {
  CKelmUpdater& updater = PreparedUpdater();
  // PreparedUpdater has already set the host and the screens, so InitUpdater runs with them in
  // place.
  updater.InitUpdater();
  updater.CheckHTTPStatus();
  pollSeconds_ = 0;
  schedule(&CLogoScene::CheckHTTPReady, kPollSeconds);
}

void CLogoScene::CheckHTTPReady(float dt) {
  CKelmUpdater& updater = *singleton<CKelmUpdater>::InstancePtr();
  if (updater.IsHTTPReady()) {
    // Polling stops before PlayLogo moves on; a further tick would otherwise advance the step a
    // second time.
    unschedule(&CLogoScene::CheckHTTPReady);
    PlayLogo();
    return;
  }
  pollSeconds_ += dt;
  // At one poll per 0.5 s, about ten unanswered polls pass before the probe is sent again.
  if (pollSeconds_ >= kProbeRepeatSeconds) {
    pollSeconds_ = 0;
    updater.CheckHTTPStatus();
  }
}

void CLogoScene::RunUpdater() {
  singleton<CKelmUpdater>::InstancePtr()->ReadyToUpdater();
  schedule(&CLogoScene::CheckUpdateReady, kPollSeconds);
}

void CLogoScene::CheckUpdateReady(float) {
  CKelmUpdater& updater = *singleton<CKelmUpdater>::InstancePtr();
  // A stopped updater is handled before its status is read, so no download or popup is started
  // after a failure.
  if (updater.IsStopped()) {
    // The updater's failure popup is up; its OK ends the app.
    unschedule(&CLogoScene::CheckUpdateReady);
    return;
  }
  switch (updater.GetUpdateStatus()) {
    case CKelmUpdater::eStatus_Updatable:
      unschedule(&CLogoScene::CheckUpdateReady);
      DownloadDueFiles();
      break;
    case CKelmUpdater::eStatus_NewAppRequired:
      unschedule(&CLogoScene::CheckUpdateReady);
      OpenNewAppPopup();
      break;
    // With any other status the schedule stays on and the next tick asks again.
    default:
      break;
  }
}

void CLogoScene::DownloadDueFiles() {
  CKelmUpdater& updater = *singleton<CKelmUpdater>::InstancePtr();
  // Just the first call passes false; the unit folders and "ui" pass true, so the run asks for one
  // combined list.
  bool append = false;
  for (const char* folder : kLeadingFolders) {
    updater.CreateUFL(folder, append);
    append = true;
  }
  for (uint16_t unit : kStartUnits) {
    char folder[32];
    // Unit 51 gives "unit/unit_00051". A uint16_t has at most five digits, so the 32 bytes always
    // suffice.
    std::snprintf(folder, sizeof folder, "unit/unit_%05u", static_cast<unsigned>(unit));
    updater.CreateUFL(folder, true);
  }
  // The result of this last, appended call alone decides: 0 skips the download and goes straight
  // to the login scene.
  if (updater.CreateUFL("ui", true) == 0) {
    NextScene();
    return;
  }
  const bool presentation = singleton<CSettingInfoMgr>::InstancePtr()->settings.playWorldViewScenario;
  updater.StartUpdate(presentation ? eUpdateMode_Presentation : eUpdateMode_Startup, nullptr);
}

void CLogoScene::OpenNewAppPopup() {
  // PackagedText gives null without a CDataFileMgr, so the manager is made here and its internal
  // strings loaded. The check reads s_Instance because InstancePtr would create the manager and
  // hide that it was absent.
  if (!singleton<CDataFileMgr>::s_Instance) {
    singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile();
  }
  CPanelPopupSimple* popup = CPanelPopupSimple::create(this);
  if (!popup) return;
  // The id and the receiver given here bring the player's answer back to CallbackMethod.
  popup->OpenPopupMessage(CPanelPopupSimple::eBG_Alert, CPanelPopupSimple::eBtn_Confirm, false, "",
                          PackagedTextInSavedLanguage(kNewAppText), kAppUpdateAnswered, this);
  popup->setTag(CPanelPopupSimple::kTag);
  addChild(popup, kNewAppPopupZ);
}

void CLogoScene::CallbackMethod(unsigned long id, void*) {
  if (id == kAppUpdateAnswered) UpdateNewAppVersion();
}

void CLogoScene::UpdateNewAppVersion() {
  singleton<CRuntimeBridge>::InstancePtr()->ClientApkUpdate();
  CUpdateScene::EndApplication();
}
