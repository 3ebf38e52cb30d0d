/*
 * Builds a full-screen result banner from a layout, fades in its dimming, plays its sprites'
 * entrance and sends a handler one callback id. Open stores the handler and id, then starts
 * PlayAnimation, which the win and lose banners build from Animate calls. Two paths lead to
 * Report, a touch that ends on the banner and the win banner's timer in an auto battle, and
 * m_reported lets just the first through.
 */
#include "panels/battle/BattleBanner.h"

#include <string>
#include <utility>
#include <vector>

#include "battlescene/scene/BattleScene.h"
#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/battle/PanelNodes.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr uint8_t kBannerOpacity = 120;

using engine::DelayTime;
using engine::FadeIn;
using engine::FadeOut;
using engine::FadeTo;
using engine::MoveBy;
using engine::RepeatForever;
using engine::RotateBy;
using engine::ScaleTo;
using engine::Spawn;

engine::FiniteTimeAction* ScaleIn(float seconds, float scale) {
  return Spawn::create({ScaleTo::create(seconds, scale), FadeIn::create(seconds)});
}

}  // namespace

// A layout that fails to load returns false before the handler is stored or an action starts.
// PlayAnimation comes last because it looks up its sprites by tag among the nodes the layout has
// just made.
bool CBattleBanner::Open(uint8_t variant, ICallBackHandler* handler, unsigned long callbackId) {
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(m_layout).c_str())) {
    return false;
  }
  ignoreAnchorPointForPosition(false);
  m_handler = handler;
  m_callbackId = callbackId;
  m_reported = false;
  setOpacity(0);  // from nothing to the banner's dimming
  runAction(FadeTo::create(0.5f, kBannerOpacity));
  PlayAnimation(variant);
  return true;
}

void CBattleBanner::onEnter() {
  CPanelBase::onEnter();
  singleton<CSoundManager>::InstancePtr()->PlayBGSound(m_music);
}

// Without a battle scene or user state this is false, and the win banner then waits for a touch.
bool CBattleBanner::InAutoBattle() const {
  const CBattleScene* scene = battle_panels::BattleSceneOf(GetSceneBase());
  return scene && scene->Services().user && scene->Services().user->GetAutoBattle().running;
}

bool CBattleBanner::ccTouchBegan(engine::Touch*, engine::Event*) {
  return isVisible() && isRunning();  // the banner covers the screen
}

// Report runs before Close because it still reads this banner's handler and id. After a report
// from the timer, a touch neither reports nor closes.
void CBattleBanner::ccTouchEnded(engine::Touch*, engine::Event*) {
  if (!ReportsOnTouch() || m_reported) return;
  Report();
  Close();
}

void CBattleBanner::Report() {
  // The flag is set before the handler is called, so a handler that leads back into Report sends
  // nothing twice.
  if (std::exchange(m_reported, true)) return;
  ReportTo(m_handler, m_callbackId, nullptr);
}

void CBattleBanner::Animate(int tag, float scaleX, float scaleY,
                            std::initializer_list<engine::FiniteTimeAction*> actions,
                            float spinDegreesPerSecond) {
  engine::Node* sprite = battle_panels::FindNode(this, tag);
  if (!sprite) return;  // the unused actions go with the frame's autorelease pool
  sprite->setOpacity(0);
  sprite->setScaleX(scaleX);
  sprite->setScaleY(scaleY);
  std::vector<engine::FiniteTimeAction*> steps(actions);
  if (spinDegreesPerSecond != 0.0f) {
    // An endless action cannot be a step of a sequence, so the last step launches the spin as a
    // second action. It starts when the listed actions are over: for tag 1100 after 0.3 + 0.7 =
    // 1.0 s.
    steps.push_back(engine::CallFunc::create([sprite, spinDegreesPerSecond] {
      sprite->runAction(RepeatForever::create(RotateBy::create(1.0f, spinDegreesPerSecond)));
    }));
  }
  sprite->runAction(engine::Sequence::create(steps));
}

void CPanelBattleWin::PlayAnimation(uint8_t variant) {
  static const char* const kPictures[3][2] = {
      {"image_battle_ui_win_1.png", "image_battle_ui_win_2.png"},
      {"image_battle_ui_win_retreat_1.png", "image_battle_ui_win_retreat_2.png"},
      {"image_battle_ui_win_timeout_1.png", "image_battle_ui_win_timeout_2.png"}};
  const auto& pictures = kPictures[variant < 3 ? variant : 0];
  for (int i = 0; i < 2; ++i) {
    auto* sprite = dynamic_cast<engine::Sprite*>(battle_panels::FindNode(this, 1600 + 100 * i));
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::instance().getSpriteFrameByName(pictures[i]);
    if (sprite && frame) sprite->setDisplayFrame(frame);
  }
  Animate(1100, 0.07f, 0.07f, {DelayTime::create(0.3f), ScaleIn(0.7f, 0.7f)}, 10.0f);
  Animate(1200, 0.1f, 0.1f, {DelayTime::create(0.1f), ScaleIn(0.9f, 1.0f)}, -15.0f);
  Animate(1300, 0.5f, 0.5f, {ScaleIn(0.5f, 1.0f)});
  Animate(1400, 1.0f, 1.0f,
          {DelayTime::create(0.1f),
           Spawn::create({FadeIn::create(0.2f), MoveBy::create(0.2f, {200, 100})})});
  Animate(1500, 1.0f, 1.0f,
          {DelayTime::create(0.1f),
           Spawn::create({FadeIn::create(0.2f), MoveBy::create(0.2f, {-200, 100})})});
  Animate(1600, 2.0f, 2.0f, {DelayTime::create(0.4f), ScaleIn(0.1f, 1.0f)});
  // The banner's end is its own timer, so that a layout without the last sprite still ends.
  runAction(engine::Sequence::create({DelayTime::create(kSeconds), engine::CallFunc::create([this] {
                                        // Auto battle is looked up when the timer fires, so
                                        // switching it off within the 1.1 s leaves the report to a
                                        // touch.
                                        if (InAutoBattle()) Report();
                                      })}));
  // This runs 0.5 + 0.1 + 0.5 = 1.1 s, which kSeconds has to match.
  Animate(1700, 1.0f, 1.0f,
          {DelayTime::create(0.5f), FadeIn::create(0.1f), FadeOut::create(0.5f)});
}

// No timer is set here, so this banner waits for a touch even in an auto battle. Sprite 1500 has
// flashed and gone at 0.2 + 0.5 = 0.7 s, just as 1300 starts to shrink into place.
void CPanelBattleLose::PlayAnimation(uint8_t) {
  Animate(1500, 0.6f, 0.9f,
          {Spawn::create({ScaleTo::create(0.2f, 1.0f, 1.1f), FadeIn::create(0.2f)}),
           Spawn::create({ScaleTo::create(0.5f, 1.2f), FadeOut::create(0.5f)})});
  Animate(1400, 1.0f, 1.0f,
          {DelayTime::create(0.9f), FadeIn::create(0.1f), FadeOut::create(0.2f)});
  Animate(1300, 2.0f, 2.0f, {DelayTime::create(0.7f), ScaleIn(0.1f, 1.0f)});
  Animate(1200, 0.96f, 0.98f,
          {DelayTime::create(0.2f), ScaleIn(0.3f, 1.0f), FadeTo::create(0.1f, 230),
           FadeTo::create(0.3f, 191), FadeTo::create(0.4f, 0), FadeTo::create(0.8f, 153),
           FadeTo::create(1.0f, 0)});
  Animate(1100, 0.96f, 0.98f, {DelayTime::create(0.2f), ScaleIn(0.3f, 1.0f)});
}
