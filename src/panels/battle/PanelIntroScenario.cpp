/*
 * Plays a timed story of four pages and then reports to its handler. Play leads to UpdateView,
 * which shows one page layer and has PlayPresentation start its actions; a timer on the panel then
 * calls UpdateView for the next page. The page counter already points at the next page while one
 * is showing, and passing 3 ends the run. Actions are built fresh for each page and must be run at
 * once, because the step lists hold plain pointers to autoreleased objects.
 */
#include "panels/battle/PanelIntroScenario.h"

#include <vector>

#include "data/Singleton.h"
#include "engine/Actions.h"
#include "panels/battle/PanelNodes.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "ui/UIXmlParser.h"

namespace {

using engine::DelayTime;
using engine::FadeIn;
using engine::FadeOut;
using engine::FiniteTimeAction;
using engine::MoveBy;
using engine::Sequence;
using engine::Spawn;

// One child's actions: the fades start from opacity 0.
struct Step {
  int tag;
  // When set, the child is made transparent before its actions run; otherwise it would stay
  // visible during the delay ahead of its fade.
  bool fadesIn;
  std::vector<FiniteTimeAction*> actions;
};

// A sprite's zoom, drift and wait on the last page.
struct Drift {
  int tag;
  float wait, zoomSeconds, zoom, driftSeconds, dx, dy;
};
// Sprite 4002, for example, waits 0.2 s, then grows by 6 percent over 3 s while drifting 20 points
// to the right in 2 s.
constexpr Drift kDrifts[] = {{4002, 0.2f, 3.0f, 1.06f, 2.0f, 20, 0},
                             {4003, 0.25f, 3.5f, 1.06f, 3.0f, 30, 0},
                             {4004, 0.25f, 3.5f, 1.1f, 3.0f, 50, 0},
                             {4005, 0.25f, 3.5f, 1.06f, 3.5f, -45, 10},
                             {4006, 0.25f, 3.5f, 1.06f, 3.5f, -45, 20}};
// The shake of the last page: vertical offsets (points) and their seconds.
constexpr float kShake[][2] = {{-5, 0.2f}, {10, 0.2f}, {-10, 0.3f}, {8, 0.3f}, {-6, 0.2f},
                               {6, 0.1f},  {-6, 0.1f}, {4, 0.2f},   {-4, 0.1f}, {4, 0.1f},
                               {-2, 0.1f}, {2, 0.2f},  {-2, 0.1f},  {2, 0.1f}};

// Returns a new action on each call, since one action instance can drive only one node.
FiniteTimeAction* Shake() {
  std::vector<FiniteTimeAction*> moves;
  for (const auto& [dy, seconds] : kShake) moves.push_back(MoveBy::create(seconds, {0, dy}));
  return Sequence::create(moves);
}

// Delays count from the start of the page and have to fit kPageSeconds. On page 0 the last text
// waits 4 s and fades for 2 s, done at 6 of 7 s.
std::vector<Step> PageSteps(uint32_t page) {
  switch (page) {
    case 0:
      return {{1001, true, {FadeIn::create(2)}},
              {1002, true, {DelayTime::create(1), FadeIn::create(2)}},
              {1003, true, {DelayTime::create(2), FadeIn::create(2)}},
              {1004, true, {DelayTime::create(4), FadeIn::create(2)}}};
    case 1:
      return {{2001, true, {DelayTime::create(1), FadeIn::create(3), FadeOut::create(1)}}};
    case 2:
      // 3001 is gone at 0.5 + 3 + 2 = 5.5 s, just when 3002 begins to appear.
      return {{3001, true, {DelayTime::create(0.5f), FadeIn::create(3), FadeOut::create(2)}},
              {3002, true, {DelayTime::create(5.5f), FadeIn::create(1.5f), FadeOut::create(2)}},
              {3003, false,
               {DelayTime::create(8.5f), Spawn::create({FadeOut::create(2), MoveBy::create(2, {0, 400})})}},
              {3004, false,
               {DelayTime::create(8.5f),
                Spawn::create({FadeOut::create(2), MoveBy::create(2, {0, -400})})}}};
    default: {
      std::vector<Step> steps{{4001, false, {FadeOut::create(3)}}};
      for (const Drift& d : kDrifts) {
        // Zoom, drift and shake run side by side after the wait; the longest part sets the length,
        // at most 0.25 + 3.5 = 3.75 s of the page's 4.5 s.
        steps.push_back({d.tag, false,
                         {DelayTime::create(d.wait),
                          Spawn::create({engine::ScaleBy::create(d.zoomSeconds, d.zoom),
                                         MoveBy::create(d.driftSeconds, {d.dx, d.dy}), Shake()})}});
      }
      return steps;
    }
  }
}

}  // namespace

CPanelIntroScenario* CPanelIntroScenario::create(CSceneBase* scene) {
  auto* panel = new CPanelIntroScenario;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelIntroScenario::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    return false;
  }
  setOpacity(255);
  // The music stops only after the layout is built, so a failed init leaves it playing.
  singleton<CSoundManager>::InstancePtr()->StopBGSound();
  m_page = 0;
  return true;
}

bool CPanelIntroScenario::Play(ICallBackHandler* handler, unsigned long callbackId, uint16_t,
                               uint16_t, uint16_t) {
  m_handler = handler;
  m_callbackId = callbackId;
  PlayScenario();
  return true;
}

void CPanelIntroScenario::PlayScenario() {
  // A second Play during the run replaces the handler and id but does not restart the pages.
  if (!m_playing) UpdateView();
}

void CPanelIntroScenario::UpdateView() {
  m_playing = true;
  if (m_page > 3) {
    m_playing = false;
    EndScenario();
    return;
  }
  if (engine::Node* pages = getChildByTag(kPages)) {
    // Page 2 shows layer 3000, for instance. Children tagged 0 belong to no page and keep their
    // visibility.
    const int shown = 1000 * int(m_page + 1);
    for (engine::Node* layer : pages->getChildren()) {
      if (layer->getTag() != 0) layer->setVisible(layer->getTag() == shown);
    }
  }
  PlayPresentation(m_page);
}

void CPanelIntroScenario::PlayPresentation(uint32_t page) {
  CSoundManager& sound = *singleton<CSoundManager>::InstancePtr();
  if (page == 0 || page == 3) {
    m_soundA = sound.PlayIntroEffectSound(0);
  } else {
    m_soundB = sound.PlayIntroEffectSound(1);
  }
  engine::Node* layer = battle_panels::FindNode(getChildByTag(kPages), 1000 * int(page + 1));
  for (Step& step : PageSteps(page)) {
    engine::Node* child = battle_panels::FindNode(layer, step.tag);
    if (!child) continue;  // the actions go with the autorelease pool
    if (step.fadesIn) child->setOpacity(0);
    // ScaleBy multiplies the current scale, so the zoomed sprites have to start from 1.
    if (step.tag >= 4002) child->setScale(1.0f);
    child->runAction(Sequence::create(step.actions));
  }
  // The counter moves on before the timer is set, which is why the duration is read with `page`
  // and not `m_page`.
  ++m_page;
  runAction(Sequence::create({DelayTime::create(kPageSeconds[page]),
                              engine::CallFunc::create([this] { UpdateView(); })}));
}

void CPanelIntroScenario::EndScenario() {
  CSoundManager& sound = *singleton<CSoundManager>::InstancePtr();
  // An id of 0 means that sound was never started and there is nothing to stop.
  if (m_soundA) sound.StopEffectSound(m_soundA);
  if (m_soundB) sound.StopEffectSound(m_soundB);
  m_soundA = m_soundB = 0;
  sound.PlayBGSound(kMusicAfter);
  retain();  // the report may remove this panel
  ReportTo(m_handler, m_callbackId, nullptr);
  Close();
  release();
}
