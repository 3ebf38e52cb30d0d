/*
 * Builds the update screen, feeds its gauge and count, and works out when it may close. Once the
 * scene has entered, it starts the updater, and progress arrives through UpdateViewInfo. When the
 * downloads end, either the tip (StartTooltipSchedule) or the presentation
 * (StartWorldViewScenario) is waited for, and both ways meet in Complete. downloaded_ links these
 * steps: while it is false, modes 2 and 3 fill the gauge without real progress. init must have set
 * progress_ before the other members run.
 */
#include "update/UpdateScene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "battlescene/view/EffectGenerator.h"
#include "battlescene/view/EffectParticle.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "platform/ChatHelper.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "platform/popups/PanelPopupSimple.h"
#include "platform/popups/Placement.h"
#include "state/SettingInfoMgr.h"
#include "state/TooltipMgr.h"
#include "ui/AnimationNode.h"
#include "ui/GaugeBar.h"
#include "ui/PanelBase.h"
#include "update/KelmUpdater.h"

namespace {

constexpr float kProgressWidth = 1280;
constexpr float kProgressHeight = 200;
constexpr float kStripHeight = 60;
constexpr int kPopupZ = 10000;
constexpr float kEdgeSecondsPerFrame = 0.1f;

// The smoke at the gauge's moving edge: one puff behind the edge animation, one in front.
constexpr const char* kSmokeFile = "updater/smoke.plist";
constexpr float kSmokeScale = 0.8f;
constexpr float kSmokeSpeed = 40;
// The position is relative to the edge animation, because each puff becomes its child and moves
// with it.
struct SmokePuff {
  engine::Vec2 position;
  int z;
};
constexpr SmokePuff kSmokePuffs[] = {{{98, 40}, -1}, {{98, 12}, 1}};

// The number is padded to two digits, so frame 1 gives
// "updater_updater_progress_animation_01.png".
std::string EdgeFrameName(int frame) {
  char name[64];
  std::snprintf(name, sizeof name, "updater_updater_progress_animation_%02d.png", frame);
  return name;
}

engine::Sprite* FrameSprite(const char* name) {
  return engine::Sprite::createWithSpriteFrameName(name);
}

// A null node is skipped, so a picture that could not be made leaves a gap instead of stopping
// init.
void AddIfMade(engine::Node* node, engine::Node* parent, float xPercent, float yPercent,
               engine::Vec2 anchor, int tag) {
  if (node) PlaceInPercent(node, parent, xPercent, yPercent, anchor, tag);
}

CKelmUpdater* Updater() { return singleton<CKelmUpdater>::s_Instance; }

// Null without a data file manager; without settings the text is looked up under language index 0.
const char* LanguageString(unsigned short id) {
  auto* files = singleton<CDataFileMgr>::s_Instance;
  auto* settings = singleton<CSettingInfoMgr>::s_Instance;
  if (!files) return nullptr;
  const unsigned short language = settings ? settings->settings.languageIndex : 0;
  return files->GetDataFileLoader().GetLanguageString(language, id);
}

}  // namespace

engine::Scene* CUpdateScene::scene() { return SceneWithLayer(create(), kLayerTag); }

CUpdateScene* CUpdateScene::create() {
  auto* layer = new CUpdateScene();
  return engine::finishCreate(layer, layer->init());
}

// Fails only when the base layer or the progress layer cannot be made, since later methods use
// progress_ without a check. The gauge may be missing, which is why gauge_ is tested before use.
bool CUpdateScene::init() {
  if (!CControlLayer::init()) return false;
  engine::SpriteFrameCache::instance().addSpriteFramesWithFile("updater/updater.plist");
  if (engine::Sprite* background = FrameSprite("updater_updater_bg.png")) {
    PlaceInPercent(background, this, 50, 50, {0.5f, 0.5f}, 0);
    reorderChild(background, -1);
  }

  engine::LayerColor* progress =
      engine::LayerColor::create({0, 0, 0, 0}, kProgressWidth, kProgressHeight);
  if (!progress) return false;
  // Makes the bottom-centre anchor passed below count when the layer is placed.
  progress->ignoreAnchorPointForPosition(false);
  PlaceInPercent(progress, this, 50, 0, {0.5f, 0}, kProgressTag);
  progress_ = progress;
  AddIfMade(FrameSprite("updater_updater_gradation.png"), progress, 50, 0, {0.5f, 0},
            kGradationTag);
  AddIfMade(engine::LayerColor::create({0, 0, 0, 255}, kProgressWidth, kStripHeight), progress, 0,
            0, {0, 0}, kStripTag);
  gauge_ = CGaugeBar::create("updater_updater_progress_bg.png", "updater_updater_progress.png",
                             nullptr, false, nullptr, 0);
  AddIfMade(gauge_, progress, 50, 18, {0.5f, 0.5f}, kGaugeTag);
  AddIfMade(FrameSprite("updater_updater_progress_text_bg.png"), progress, 50, 9, {0.5f, 0.5f},
            kCountBgTag);
  engine::LabelTTF* count = engine::LabelTTF::create("", "", 18);
  if (count) count->setColor({0, 0, 0});
  AddIfMade(count, progress, 50, 9, {0.5f, 0.5f}, kCountLabelTag);

  // Starts at "0 / 1" with an empty gauge. A done count of 0 leaves downloaded_ false, and the
  // label and gauge must already exist here.
  UpdateViewInfo(0, 1);
  if (auto* tips = singleton<CTooltipMgr>::s_Instance) tips->InitTooltip(this);
  return true;
}

// The order matters: the gauge effect and the panel or tip are in place before RunUpdater, so an
// update that ends quickly finds them ready. Without an updater the mode counts as startup and
// only the tip opens.
void CUpdateScene::onEnterTransitionDidFinish() {
  CSceneBase::onEnterTransitionDidFinish();
  InitProgressEffect();
  CKelmUpdater* updater = Updater();
  const eUpdateMode mode = updater ? updater->GetUpdateMode() : eUpdateMode_Startup;
  if (mode == eUpdateMode_Presentation) {
    if (CPanelBase* panel = CPanelRegistry::Instance().Create(kPresentationTag, this)) {
      // The tag is how setWorldViewScenarioPanelSkipEnable finds the panel again.
      progress_->addChild(panel, 10, kPresentationTag);
    } else {
      // Nothing to report its end: the update ends with its downloads, and the presentation,
      // never seen, stays due for the next start.
      presentationFinished_ = true;
    }
  } else if (auto* tips = singleton<CTooltipMgr>::s_Instance) {
    tips->OpenTooltip(progress_, 2);
  }
  if (updater) updater->RunUpdater();
  if (mode == eUpdateMode_Battle || mode == eUpdateMode_Presentation) {
    singleton<CEffectGenerator>::InstancePtr()->Initialize();
  }
}

void CUpdateScene::onExit() {
  downloaded_ = false;
  if (auto* tips = singleton<CTooltipMgr>::s_Instance) tips->CloseTooltip();
  CSceneBase::onExit();
}

// With 3 of 12 files the label reads "3 / 12" and the gauge stands at 25. Once set, downloaded_
// stays true until onExit. The count's background is shown again here because HideCount may have
// hidden it.
void CUpdateScene::UpdateViewInfo(uint32_t done, uint32_t total) {
  if (done > 0) downloaded_ = true;
  if (engine::Node* background = progress_->getChildByTag(kCountBgTag)) background->setVisible(true);
  char text[32];
  std::snprintf(text, sizeof text, "%u / %u", done, total);
  SetChildLabel(progress_, kCountLabelTag, text);
  // Working in float keeps the fraction (1 of 3 gives about 33.3), and a total of 0 gives 0
  // instead of a division by zero.
  if (gauge_) gauge_->setPercentage(total ? static_cast<float>(done) * 100.0f / total : 0.0f);
}

void CUpdateScene::HideCount() {
  if (engine::Node* background = progress_->getChildByTag(kCountBgTag)) {
    background->setVisible(false);
  }
  SetChildLabel(progress_, kCountLabelTag, "");
}

void CUpdateScene::Complete() {
  if (CKelmUpdater* updater = Updater()) updater->StartFunctionUpdateComplete();
}

namespace {
// Asking is also the attempt to close: the result of CloseTooltip is the answer. Without a tooltip
// manager there is nothing to wait for.
bool TooltipMayClose() {
  auto* tips = singleton<CTooltipMgr>::s_Instance;
  return !tips || tips->CloseTooltip();
}
}  // namespace

void CUpdateScene::StartTooltipSchedule(uint8_t kind) {
  if (TooltipMayClose()) {
    // With no download the gauge has not moved, so it is filled before the battle follows.
    if (kind == 2 && !downloaded_ && gauge_) gauge_->setPercentage(100);
    Complete();
    return;
  }
  if (kind == 1) {
    schedule(&CUpdateScene::scheduleUpdate, 1.0f);
  } else if (kind == 2) {
    // Without files the count has nothing to tell, and scheduleBattle uses the gauge as a clock
    // instead.
    if (!downloaded_) HideCount();
    schedule(&CUpdateScene::scheduleBattle, 1.0f);
  }
}

// Keeps the chat helper updated on each tick while the tip holds the screen open.
void CUpdateScene::scheduleUpdate(float) {
  singleton<CChatHelper>::InstancePtr()->Update();
  if (TooltipMayClose()) {
    // Unscheduled before Complete, so that no later tick can report the end a second time.
    unschedule(&CUpdateScene::scheduleUpdate);
    Complete();
  }
}

// The tip decides when this ends; the gauge only shows the time waited. With ticks one second
// apart it reads about 33, 67 and 100.
void CUpdateScene::scheduleBattle(float dt) {
  singleton<CChatHelper>::InstancePtr()->Update();
  battleTime_ += dt;
  if (TooltipMayClose()) {
    unschedule(&CUpdateScene::scheduleBattle);
    if (!downloaded_ && gauge_) gauge_->setPercentage(100);
    // A later schedule has to count from zero again.
    battleTime_ = 0;
    Complete();
  } else if (!downloaded_ && gauge_) {
    gauge_->setPercentage(battleTime_ * 100 / kBattleFillSeconds);
  }
}

void CUpdateScene::UpdateFailed(int kind) { OpenFailurePopup(kind, this); }

// Works without an update scene: the popup hangs on the running scene's CSceneBase layer if there
// is one, else on the scene itself. The answer goes to handler, not to that layer. Without a
// running scene or a popup, nothing is shown. A kind other than 2 reads as a connection failure.
void CUpdateScene::OpenFailurePopup(int kind, ICallBackHandler* handler) {
  engine::Scene* running = engine::Director::instance().getRunningScene();
  if (!running) return;
  auto* host = dynamic_cast<CSceneBase*>(running->getChildByTag(kLayerTag));
  engine::Node* parent = host ? static_cast<engine::Node*>(host) : running;
  CPanelPopupSimple* popup = CPanelPopupSimple::create(host);
  if (!popup) return;
  popup->OpenPopupMessage(CPanelPopupSimple::eBG_Alert, CPanelPopupSimple::eBtn_Confirm, false,
                          LanguageString(100), LanguageString(kind == 2 ? 201 : 200),
                          kFailureCallback, handler);
  popup->setTag(CPanelPopupSimple::kTag);
  parent->addChild(popup, kPopupZ);
}

void CUpdateScene::CallbackMethod(unsigned long id, void*) {
  if (id == kFailureCallback) {
    // The popup has only OK; its back key answers too, and nothing can follow a stopped update.
    EndApplication();
  } else if (id == kPresentationEnded) {
    presentationFinished_ = true;
    // skipEnabled_ is set once the downloads are over. If the presentation ends earlier, only the
    // flag is kept and StartWorldViewScenario completes the update; if it ends later, it is
    // completed here.
    if (skipEnabled_) Complete();
  }
}

void CUpdateScene::EndApplication() {
  singleton<CRuntimeBridge>::InstancePtr()->setApplicationKill();
  engine::Director::instance().end();
}

// The flag is kept even when no panel exists, as CallbackMethod reads it. The panel is reached
// through its interface, so the scene need not know its class.
void CUpdateScene::setWorldViewScenarioPanelSkipEnable(bool enable) {
  skipEnabled_ = enable;
  if (auto* panel = dynamic_cast<IWorldViewPresentation*>(progress_->getChildByTag(kPresentationTag))) {
    panel->setSkipEnable(enable);
  }
}

void CUpdateScene::StartWorldViewScenario() {
  if (!downloaded_) {
    HideCount();
    if (gauge_) gauge_->setPercentage(100);
  }
  // Enabled before the check below, so that an end reported from now on completes the update
  // through CallbackMethod.
  setWorldViewScenarioPanelSkipEnable(true);
  // A presentation that ended while files still came reports no second time.
  if (presentationFinished_) Complete();
}

// Puts the animated edge and its smoke on the gauge. It relies on the frames init loaded into the
// cache, and parts that cannot be made are left out.
void CUpdateScene::InitProgressEffect() {
  if (!gauge_) return;
  gauge_->setPercentage(0);
  std::vector<engine::SpriteFrame*> frames;
  for (int frame = 1; frame <= 3; ++frame) {
    if (engine::SpriteFrame* cached =
            engine::SpriteFrameCache::instance().getSpriteFrameByName(EdgeFrameName(frame))) {
      frames.push_back(cached);
    }
  }
  // Frame 0 is the sprite the node starts from; frames 1 to 3, as far as the cache holds them, are
  // the animation.
  CAnimationNode* edge = CAnimationNode::createWithSprite(FrameSprite(EdgeFrameName(0).c_str()), frames);
  if (!edge) return;
  // These limits lie just outside 0 to 100, so an empty and a full gauge both fall within them.
  gauge_->SetEdgeMinMaxIgnoreLimit(-1, 101);
  gauge_->SetEdge(edge);
  edge->setPosition({0, -2});
  edge->Play(kEdgeSecondsPerFrame, nullptr, true);
  for (const SmokePuff& puff : kSmokePuffs) {
    CEffectParticle* smoke = CEffectParticle::create(kSmokeFile);
    if (!smoke) continue;
    smoke->setScale(kSmokeScale);
    smoke->SetPlaySpeed(kSmokeSpeed);
    smoke->setPosition(puff.position);
    // The z of -1 or 1 places the puff behind or in front of the edge sprite.
    edge->addChild(smoke, puff.z);
    smoke->Play(true, 0, false);
  }
}
