/*
 * Starts the client: it empties the sprite and texture caches, resets the managers and loads the
 * packaged strings and the settings. With a language already saved it goes on to the logo scene;
 * otherwise it asks for language and then graphic quality first. The choice panels and the quit
 * popup all answer through CallbackMethod, where the id tells which step comes next.
 */
#include "app/EntryScene.h"

#include "app/ChoicePanels.h"
#include "app/LogoScene.h"
#include "app/ManagerSingletons.h"
#include "app/PackagedText.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "platform/PanelRegistry.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelPopupSimple.h"
#include "state/SettingInfoMgr.h"
#include "update/UpdateScene.h"

namespace {

constexpr unsigned short kQuitTitleText = 10;
constexpr unsigned short kQuitMessageText = 11;
constexpr unsigned short kQuitTextLanguage = 0;

// The handler's data is read as a pointer to an int result; null counts as not OK.
bool IsOk(const void* data) {
  return data && *static_cast<const int*>(data) == ePopupResult_OK;
}

}  // namespace

engine::Scene* CEntryScene::scene() { return SceneWithLayer(create(), kLayerTag); }

CEntryScene* CEntryScene::create() {
  auto* layer = new CEntryScene();
  return engine::finishCreate(layer, layer->init());
}

bool CEntryScene::init() {
  if (!CSceneBase::init()) return false;
  singleton<CSoundManager>::InstancePtr()->StopBGSound();
  return true;
}

void CEntryScene::onEnterTransitionDidFinish() {
  CSceneBase::onEnterTransitionDidFinish();
  engine::SpriteFrameCache::instance().removeSpriteFrames();
  engine::TextureCache::instance().removeAllTextures();
  // Comes before the loads below, so that no manager it deletes can take freshly loaded data with
  // it.
  InitialSinglton();
  singleton<CDataFileMgr>::InstancePtr()->LoadInternalStringFile();
  CSettingInfoMgr* settings = singleton<CSettingInfoMgr>::InstancePtr();
  settings->Load();
  // Index 0 stands for a language not chosen yet.
  if (settings->settings.languageIndex != 0) {
    NextScene();
  } else {
    SelectLanguage();
  }
}

void CEntryScene::InitialSinglton() { DeleteManagerSingletons(); }

void CEntryScene::NextScene() {
  // If the logo scene cannot be made, this scene simply stays.
  if (engine::Scene* logo = CLogoScene::scene()) engine::Director::instance().replaceScene(logo);
}

void CEntryScene::SelectLanguage() {
  auto* panel = CPanelRegistry::Instance().CreateAs<ILanguageChoicePanel>(
      ILanguageChoicePanel::kTag, this);
  if (!panel) {  // the language stays unchosen (0): the client speaks its first language
    SelectGraphicQuality();
    return;
  }
  panel->SetChoiceHandler(kLanguageChosen, this);
  // The panel interface is not a node itself, so the cast crosses to the node side of the same
  // object. The tag set next is what CallbackMethod uses to remove it.
  auto* node = dynamic_cast<engine::Node*>(panel);
  node->setTag(ILanguageChoicePanel::kTag);
  addChild(node);
}

void CEntryScene::SelectGraphicQuality() {
  auto* panel = CPanelRegistry::Instance().CreateAs<IGraphicQualityChoicePanel>(
      IGraphicQualityChoicePanel::kTag, this);
  if (!panel) {  // the saved quality stays
    NextScene();
    return;
  }
  panel->SetChoiceHandler(kQualityChosen, this, true);
  auto* node = dynamic_cast<engine::Node*>(panel);
  node->setTag(IGraphicQualityChoicePanel::kTag);
  addChild(node);
}

void CEntryScene::CallbackMethod(unsigned long id, void* data) {
  // Any other result is ignored for every id, so a cancelled quit changes nothing here.
  if (!IsOk(data)) return;
  switch (id) {
    case kLanguageChosen:
      removeChildByTag(ILanguageChoicePanel::kTag);
      SelectGraphicQuality();
      break;
    case kQualityChosen:
      // The quality panel needs no removal, since the whole scene is replaced.
      NextScene();
      break;
    case kQuitAnswered:
      CUpdateScene::EndApplication();
      break;
    default:
      break;
  }
}

void CEntryScene::keyBackClicked() {
  // The back key toggles the quit question: a second press closes it instead of stacking another
  // popup.
  if (dynamic_cast<CPanelPopupSimple*>(getChildByTag(CPanelPopupSimple::kTag))) {
    removeChildByTag(CPanelPopupSimple::kTag);
    return;
  }
  CPanelPopupSimple* popup = CPanelPopupSimple::create(this);
  if (!popup) return;
  popup->setTag(CPanelPopupSimple::kTag);
  // The texts use the fixed language 0, so the question can be asked before any language is
  // chosen.
  popup->OpenPopupMessage(CPanelPopupSimple::eBG_Plain, CPanelPopupSimple::eBtn_CancelOk, true,
                          PackagedText(kQuitTextLanguage, kQuitTitleText),
                          PackagedText(kQuitTextLanguage, kQuitMessageText), kQuitAnswered, this);
  addChild(popup);
}
