/*
 * Plays a timed sequence of scenes with music, driven by tables of captions and pictures.
 * UpdateView shows the layer that counter_ names, and PlayPresentation starts its script, moves
 * counter_ on and sets a timer that calls UpdateView again. After the last scene the count returns
 * to 0: with skipping enabled the panel closes and reports, otherwise the sequence starts over.
 * Because of that, RunCaption and RunPicture stop old actions and set their starting values each
 * time. OnSkipScenario is the exit for both the button and the natural end.
 */
#include "panels/battlesel/story/PanelWorldViewScenario.h"

#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/LabelProtocol.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "state/SettingInfoMgr.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr int kStage = 1;
// Nineteen ids, as many as the caption labels that the scripts of scenes 1 to 13 time.
constexpr int kFirstText = 301, kLastText = 319;
constexpr float kKeep = -1;  // a position the layout gives
constexpr float kStays = -1;  // a caption that does not fade out

// The hold of each scene before the next; 108.5 s together.
constexpr float kHolds[CPanelWorldViewScenario::kScenes] = {3, 13, 6.5f, 7.5f, 6.5f, 5.5f, 11, 6.5f,
                                                             6, 6.5f, 6.5f, 5.5f, 6.5f, 15, 3};

// A caption layer or label: from opacity 0, after the delay, fades in, holds, fades out.
struct Caption {
  int tag;
  // The value out matters only when a hold is given.
  float delay, fade, hold = kStays, out = 0;
};
// A picture: placed (scale, position in % of its scene layer), maybe from opacity 0 fading in;
// zooms by a factor and drifts, each after its delay; maybe fades out at the end.
struct Picture {
  int tag;
  float scale;
  // RunPicture tests x alone: with kKeep there, y is not read and the layout's position stays.
  float x = kKeep, y = kKeep;
  bool hidden = false;
  float fadeDelay = 0, fadeIn = 0;
  // A zoom without a time is not played, and the same goes for the drift.
  float zoomDelay = 0, zoom = 1, zoomTime = 0;
  float dx = 0, dy = 0, driftDelay = 0, driftTime = 0;
  // Counted from the start of the scene and not from the end of the fade in, since all parts of a
  // picture run side by side.
  float outDelay = 0, out = 0;
};
struct SceneScript {
  std::vector<Caption> captions;
  std::vector<Picture> pictures;
};

// The caption layer and its first label, fading in together and staying: scene 2 gives 2100 and
// 2101.
std::vector<Caption> Both(int scene, float delay, float fade) {
  return {{scene * 1000 + 100, delay, fade}, {scene * 1000 + 101, delay, fade}};
}

// Scenes 6 and 11: pins with rings growing in turn, and a formation fading in in turn.
std::vector<Picture> MapPins() {
  std::vector<Picture> pins;
  for (int k = 0; k < 14; ++k) {
    // The tag joins pin and ring: k = 0 gives 600200, which RunPicture divides by 100 to find pin
    // 6002.
    Picture ring{(6002 + k) * 100, 0.3f};
    ring.hidden = true;
    // The first ring starts at 0.2 s, the second at 1 s and the others 0.6 s apart, the last at
    // 8.2 s.
    ring.fadeDelay = ring.zoomDelay = k == 0 ? 0.2f : 1 + 0.6f * (k - 1);
    ring.fadeIn = 0.5f;
    // A factor on the starting scale of 0.3: the first ring grows to 1.5, the others to 5.1.
    ring.zoom = k == 0 ? 5 : 17;
    ring.zoomTime = k == 0 ? 1.5f : 3;
    pins.push_back(ring);
  }
  Picture overlay{6016, 1};
  overlay.hidden = true;
  // Starts with the first ring and runs until 10.2 s, within the 11 s of scene 6.
  overlay.fadeDelay = overlay.zoomDelay = overlay.driftDelay = 0.2f;
  overlay.fadeIn = 1;
  overlay.zoom = 1.2f;
  overlay.zoomTime = overlay.driftTime = 10;
  overlay.dx = 80;
  overlay.dy = -20;
  pins.push_back(overlay);
  return pins;
}
std::vector<Picture> Formation() {
  std::vector<Picture> sprites;
  for (int k = 0; k < 32; ++k) {
    Picture sprite{11001 + k, 1};
    sprite.hidden = true;
    // The fades start 0.1 s apart, the last at 3.1 s. The drift has no delay, so all 32 sprites
    // move as one while they appear.
    sprite.fadeDelay = 0.1f * k;
    sprite.fadeIn = 0.5f;
    sprite.dx = 40;
    sprite.driftTime = 5;
    sprites.push_back(sprite);
  }
  return sprites;
}

Picture Zoomed(int tag, float scale, float x, float y, float zoom, float time, float dx = 0, float dy = 0,
               float delay = 0) {
  Picture picture{tag, scale, x, y};
  picture.zoom = zoom;
  picture.zoomTime = time;
  // One delay serves zoom and drift; Drifting replaces the drift's share when the two must differ.
  picture.zoomDelay = picture.driftDelay = delay;
  picture.dx = dx;
  picture.dy = dy;
  // Without a distance the time stays 0, so RunPicture adds no move.
  picture.driftTime = dx != 0 || dy != 0 ? time : 0;
  return picture;
}
Picture FadingIn(Picture picture, float delay, float fade) {
  picture.hidden = true;
  picture.fadeDelay = delay;
  picture.fadeIn = fade;
  return picture;
}
// The drift on a timing of its own.
Picture Drifting(Picture picture, float delay, float time) {
  picture.driftDelay = delay;
  picture.driftTime = time;
  return picture;
}

// The scripts by scene number, counted from 0. The first and the last are empty: those scenes only
// hold for their time and start or stop the music.
const SceneScript& Script(int scene) {
  static const SceneScript scripts[CPanelWorldViewScenario::kScenes] = {
      {},
      {{{1100, 0, 2}, {1101, 0, 2, 5, 1}, {1102, 7, 2}},
       {FadingIn(Zoomed(1001, 1.545f, 50, 50, 1.15f, 5, -30, 0, 6.5f), 4.5f, 2),
        FadingIn(Zoomed(1002, 1.545f, 51.5f, 50, 1.19f, 5, 0, 0, 6.5f), 4.5f, 2),
        FadingIn(Zoomed(1003, 1.545f, kKeep, kKeep, 1.15f, 5, 0, 0, 6.5f), 4.5f, 2),
        FadingIn(Zoomed(1004, 1.545f, kKeep, kKeep, 1.1f, 4.5f, 0, 0, 7), 4.5f, 2)}},
      {Both(2, 1.5f, 3), {Zoomed(2001, 1.5f, 50, 50, 1.1f, 5, 43, 0), Zoomed(2002, 1.5f, 50, 50, 1.2f, 5, 73, 10)}},
      {Both(3, 0.5f, 3),
       {Drifting(Zoomed(3001, 2.6f, 32, 65, 0.75f, 7, 300, -100), 0.8f, 6.2f),
        Drifting(Zoomed(3002, 2.7f, 30, 70, 0.7f, 7, 350, -120), 0.8f, 6.2f)}},
      {Both(4, 0.5f, 3),
       {Zoomed(4001, 1.34f, kKeep, kKeep, 1.06f, 5), Zoomed(4002, 1.34f, kKeep, kKeep, 1.15f, 5),
        Zoomed(4003, 1.34f, kKeep, kKeep, 1.1f, 5)}},
      {{{5100, 0, 0.5f}, {5101, 0, 0.5f, 1, 0.2f}, {5102, 1.5f, 1}},
       {Zoomed(5001, 2.15f, kKeep, kKeep, 1.15f, 5), Zoomed(5002, 2.15f, 50, 50, 1.2f, 5, 7, 0)}},
      {{{6100, 0, 1}, {6101, 0, 1, 4, 0.5f}, {6102, 5, 1}}, MapPins()},
      {Both(7, 0, 2), {Zoomed(7001, 1.944f, 45, 65, 1.5f, 5, 266, -147, 0.5f)}},
      {Both(8, 0, 2),
       {Drifting(Zoomed(8001, 1.646f, 47, 50, 1.15f, 3.5f, -31, 0), 0.5f, 4.5f),
        Drifting(Zoomed(8002, 1.646f, 47, 50, 1.2f, 3.5f, 15, 0), 0, 5)}},
      {Both(9, 0, 2),
       {Zoomed(9001, 1.6375f, 50, 47, 1.05f, 5, 20, -10), Zoomed(9002, 1.703f, 55, 50, 1.1f, 5, 50, 0),
        Zoomed(9003, 1.7685f, 50, 50, 1.2f, 5)}},
      {Both(10, 0, 2),
       {Zoomed(10001, 2.2f, 30, 80, 0.65f, 5, 270, -166, 1), Zoomed(10002, 2.692f, 30, 80, 0.6f, 5, 245, -178, 1)}},
      {{{11100, 0, 1}, {11101, 0, 1, 1, 0.5f}, {11102, 2.5f, 1}}, Formation()},
      {Both(12, 0, 2.5f), {Zoomed(12001, 1.7175f, 50, 70, 1.15f, 5), Zoomed(12002, 1.374f, 43, 54, 1.5f, 5)}},
      {{{13100, 0, 2, 9, 1}, {13101, 0, 2, 1, 1}, {13102, 3, 2, 1, 1}, {13103, 6, 2, 1, 1}},
       {[] {
         // Fades in and zooms from 8.8 to 12.8 s, rests, and fades out from 13.8 to 14.8 s, just
         // inside the scene's 15 s.
         Picture picture{13001, 1};
         picture.hidden = true;
         picture.fadeDelay = picture.zoomDelay = 8.8f;
         picture.fadeIn = picture.zoomTime = 4;
         picture.zoom = 1.3f;
         picture.outDelay = 13.8f;
         picture.out = 1;
         return picture;
       }()}},
      {},
  };
  return scripts[scene];
}

// Without a delay the action is returned as it is, not wrapped in a sequence.
engine::FiniteTimeAction* After(float delay, engine::FiniteTimeAction* action) {
  return delay > 0 ? engine::Sequence::create({engine::DelayTime::create(delay), action}) : action;
}

void RunCaption(engine::Node* layer, const Caption& caption) {
  // A tag ending in 100 is the caption layer itself. For a label the integer division gives its
  // layer: 1102 / 100 * 100 is 1100.
  engine::Node* node = caption.tag % 1000 == 100 ? layer->getChildByTag(caption.tag)
                                                 : FindByTagPath(layer, {caption.tag / 100 * 100, caption.tag});
  if (node == nullptr) return;
  node->stopAllActions();
  node->setOpacity(0);
  // The parts run one after another. Label 1101 fades in until 2 s, holds until 7 s and is gone at
  // 8 s, while 1102 starts to appear at 7 s.
  std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(caption.delay),
                                               engine::FadeIn::create(caption.fade)};
  if (caption.hold != kStays) {
    steps.push_back(engine::DelayTime::create(caption.hold));
    steps.push_back(engine::FadeOut::create(caption.out));
  }
  node->runAction(engine::Sequence::create(steps));
}

void RunPicture(engine::Node* layer, const Picture& picture) {
  // Rings sit in their pins: tag pin × 100 names the pin's ring 6200.
  engine::Node* node = picture.tag >= 100000 ? FindByTagPath(layer, {picture.tag / 100, 6200})
                                             : layer->getChildByTag(picture.tag);
  if (node == nullptr) return;
  node->stopAllActions();
  // An absolute value, so that the relative zoom of a second run does not add to the first.
  node->setScale(picture.scale);
  if (picture.x != kKeep) {
    const engine::Size size = layer->getContentSize();
    // Percent of the layer: an x of 32 on a layer 1000 wide is 320.
    node->setPosition(size.width * picture.x / 100, size.height * picture.y / 100);
  }
  node->setOpacity(picture.hidden ? 0 : 255);
  std::vector<engine::FiniteTimeAction*> parts;
  if (picture.hidden) parts.push_back(After(picture.fadeDelay, engine::FadeIn::create(picture.fadeIn)));
  if (picture.zoomTime > 0) parts.push_back(After(picture.zoomDelay, engine::ScaleBy::create(picture.zoomTime, picture.zoom)));
  if (picture.driftTime > 0) {
    parts.push_back(After(picture.driftDelay, engine::MoveBy::create(picture.driftTime, {picture.dx, picture.dy})));
  }
  if (picture.out > 0) parts.push_back(After(picture.outDelay, engine::FadeOut::create(picture.out)));
  // Spawn runs the parts together, each with its own delay. A picture with no parts is simply
  // placed.
  if (!parts.empty()) node->runAction(engine::Spawn::create(parts));
}

}  // namespace

CPanelWorldViewScenario* CPanelWorldViewScenario::create(CSceneBase* scene, ICallBackHandler* handler,
                                                         unsigned long callbackId) {
  auto* panel = new CPanelWorldViewScenario;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, handler, callbackId));
}

bool CPanelWorldViewScenario::initWithSceneBase(CSceneBase* scene, ICallBackHandler* handler,
                                                unsigned long callbackId) {
  if (!CKitPanel::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromBuffer(this, CMacro::GetFileFullPath(kLayout).c_str())) return false;
  handler_ = handler;
  callbackId_ = callbackId;
  // Needs the layout above, as it fills labels that the layout has created.
  LoadWorldViewTextText();
  setOpacity(255);
  // Hides the button; a false does not touch the saved settings.
  setSkipEnable(false);
  counter_ = 0;
  return true;
}

void CPanelWorldViewScenario::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelWorldViewScenario::OnSkipScenario));
}

// Hands out the text ids in one run over all scenes: 1101 gets 301, 1102 gets 302 and 2101 gets
// 303. An added or removed label therefore shifts the texts of all labels after it.
void CPanelWorldViewScenario::LoadWorldViewTextText() {
  const CDataFileMgr* files = singleton<CDataFileMgr>::InstancePtr();
  const uint16_t language = singleton<CSettingInfoMgr>::InstancePtr()->settings.languageIndex;
  int id = kFirstText;
  for (int scene = 1; scene < kScenes && id <= kLastText; ++scene) {
    engine::Node* captions = FindByTagPath(this, {kStage, scene * 1000, scene * 1000 + 100});
    // Ends the whole loading, so labels of later scenes keep the text of the layout.
    if (captions == nullptr) return;
    for (int label = scene * 1000 + 101; id <= kLastText; ++label, ++id) {
      auto* text = dynamic_cast<engine::LabelProtocol*>(captions->getChildByTag(label));
      // The first missing label ends the scene without using up an id; the next scene continues
      // with it.
      if (text == nullptr) break;
      const char* string = files->GetDataFileLoader().GetLanguageString(language, static_cast<unsigned short>(id));
      text->setString(string ? string : "");
    }
  }
}

// Shows or hides the skip button. Enabling also clears playWorldViewScenario and saves it at once;
// disabling does not set it back.
void CPanelWorldViewScenario::setSkipEnable(bool enable) {
  skipEnabled_ = enable;
  if (enable) {
    CSettingInfoMgr& settings = *singleton<CSettingInfoMgr>::InstancePtr();
    settings.settings.playWorldViewScenario = false;
    settings.Save();
  }
  if (engine::Node* skip = FindByTagPath(this, {kStage, kSkipButton})) skip->setVisible(enable);
}

void CPanelWorldViewScenario::OnSkipScenario(engine::Ref*) {
  // The button and the end of the sequence both lead here, and the handler must be told only once.
  if (HasReported()) return;
  singleton<CSoundManager>::InstancePtr()->StopBGSound();
  // Drops the pending scene timer, which would otherwise call UpdateView on a panel that is
  // closing.
  stopAllActions();
  CloseAndReport(handler_, callbackId_, nullptr);
}

void CPanelWorldViewScenario::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  // Started here and not in the initialisation, so music and timers begin when the panel has
  // entered.
  UpdateView();
}

void CPanelWorldViewScenario::UpdateView() {
  // Reached with 15, after scene 14 has had its time.
  if (counter_ > 14) {
    counter_ = 0;
    if (skipEnabled_) {
      OnSkipScenario(nullptr);
      return;
    }
  }
  if (engine::Node* stage = getChildByTag(kStage)) {
    for (engine::Node* child : stage->getChildren()) {
      const int tag = child->getTag();
      // Scene 3 shows the layer 3000 and hides the others. In scene 0 no layer matches, because
      // tag 0 is passed over, so every tagged layer but the skip button is hidden.
      if (tag != 0 && tag != kSkipButton) child->setVisible(tag == counter_ * 1000);
    }
  }
  PlayPresentation(counter_);
}

void CPanelWorldViewScenario::PlayPresentation(int scene) {
  if (scene == 0) singleton<CSoundManager>::InstancePtr()->PlayBGSound(kMusicTrack);
  if (scene == 14) singleton<CSoundManager>::InstancePtr()->StopBGSound();
  // A missing layer loses only its own script; the timer below still runs and the sequence goes
  // on.
  if (engine::Node* layer = FindByTagPath(this, {kStage, scene * 1000}); layer && scene > 0) {
    const SceneScript& script = Script(scene);
    for (const Caption& caption : script.captions) RunCaption(layer, caption);
    for (const Picture& picture : script.pictures) RunPicture(layer, picture);
  }
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(kHolds[scene]), engine::CallFunc::create([this] { UpdateView(); })}));
  // Already names the next scene while this one plays; the timer's UpdateView reads it when the
  // hold is over.
  counter_ = scene + 1;
}
