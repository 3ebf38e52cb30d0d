/*
 * Plays the illustrated story from a table, with page_ and step_ as the position in it. UpdateView
 * lays a page out when its first step begins, and PlayPresentation then starts the fades of the
 * step and one timer on the panel. That timer ends in EnableTouches, or in the next UpdateView
 * when the page is over. A touch advances step_ only while touchEnabled_ is set, so a running
 * timetable cannot be cut short by tapping.
 */
#include "panels/battlesel/story/PanelPresentation.h"

#include <cstdio>
#include <vector>

#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/kit/TagPath.h"
#include "state/TutorialHook.h"

namespace {

constexpr int kPagesNode = 1000, kHint = 8000, kSkipNode = 9000, kSkip = 9001;
constexpr float kPageEnd = -1;

// One child's fade: in (shown at opacity 0 first) or out, after the delay, over the duration.
struct Fade {
  int tag;
  float delay, duration;
  bool in = true;
};
struct Step {
  std::vector<Fade> fades;
  float touchesAfter;  // kPageEnd: the page fades out and the next one starts
};
Fade Out(int tag, float delay, float duration) { return {tag, delay, duration, false}; }

// The timetables of all pages, built once. Pages count from 1, hence the index page - 1, and each
// ends with an empty kPageEnd step. On page 1 the last fade starts at 6 s and takes 2, so touches
// open at 8 s.
const std::vector<Step>& Steps(int page) {
  static const std::vector<Step> pages[CPanelPresentation::kPages] = {
      {{{{1001, 0, 2}, {1002, 2, 2}, {1003, 4, 2}, {1004, 6, 2}}, 8}, {{}, kPageEnd}},
      {{{{2001, 0, 1}, {2002, 1.5f, 1}, {2003, 3.5f, 1}, {2004, 8.5f, 2}, Out(2002, 5.5f, 2), Out(2003, 5.5f, 2)},
        10.5f},
       {{}, kPageEnd}},
      {{{{3002, 1.5f, 2}, {3003, 1.5f, 2}, {3004, 3.5f, 2}}, 6.5f},
       {{Out(3002, 0, 2), Out(3003, 0, 2), Out(3004, 0, 2), {3005, 4.5f, 1}, {3006, 5.5f, 2}, {3007, 7.5f, 2}}, 9.5f},
       {{}, kPageEnd}},
      {{{{4001, 0, 0.5f}, {4002, 0.5f, 1}, {4003, 1.5f, 1}, {4004, 2.5f, 1}, {4005, 4.5f, 1}, {4006, 5.5f, 1}}, 7.5f},
       {{Out(4002, 0, 2), Out(4003, 0, 2), Out(4004, 0, 2), Out(4005, 0, 2), Out(4006, 0, 2), {4007, 2, 1},
         {4008, 3.2f, 2}, {4009, 5.2f, 2}},
        7.2f},
       {{}, kPageEnd}},
      {{{{5003, 0, 1}, {5004, 1, 1}, {5005, 2, 1}}, 4},
       {{Out(5003, 0, 2), Out(5004, 0, 2), Out(5005, 0, 2), {5001, 2, 2}, {5006, 3.5f, 1}, {5002, 4.5f, 2},
         {5007, 6, 1}, {5008, 7, 1}, {5009, 8, 1}},
        9},
       {{}, kPageEnd}},
      {{{{6001, 0, 1}, {6002, 1.6f, 1}}, 2.6f}, {{}, kPageEnd}},
      {{{{7001, 0, 1}, {7002, 1.5f, 1}, {7003, 3.3f, 1}, {7004, 5.3f, 1}}, 6.3f}, {{}, kPageEnd}},
  };
  return pages[page - 1];
}

void RunFade(engine::Node* page, const Fade& fade) {
  engine::Node* child = page ? page->getChildByTag(fade.tag) : nullptr;
  if (child == nullptr) return;
  if (fade.in) {
    // UpdateView has hidden the child, so it must be made visible here; opacity 0 keeps it unseen
    // until the delay is over.
    child->setVisible(true);
    child->setOpacity(0);
    child->runAction(engine::Sequence::create(
        {engine::DelayTime::create(fade.delay), engine::FadeIn::create(fade.duration)}));
  } else {
    child->runAction(engine::Sequence::create(
        {engine::DelayTime::create(fade.delay), engine::FadeOut::create(fade.duration)}));
  }
}

}  // namespace

CPanelPresentation* CPanelPresentation::create(CSceneBase* scene) {
  auto* panel = new CPanelPresentation;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPresentation::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  setOpacity(255);
  page_ = 1;
  UpdateView();
  return true;
}

void CPanelPresentation::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPresentation::OnSkip));
}

void CPanelPresentation::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelPresentation::onExitTransitionDidStart() {
  CKitPanel::onExitTransitionDidStart();
  TutorialHook::NextStepIfRunning(1);
}

bool CPanelPresentation::ccTouchBegan(engine::Touch*, engine::Event*) {
  if (!touchEnabled_) return true;
  ++step_;
  // Cleared before the step starts, so a second tap cannot skip a step. EnableTouches sets it
  // again.
  touchEnabled_ = false;
  if (engine::Node* hint = FindByTagPath(this, {kPagesNode, kHint})) {
    // The frame animation has to stop too, since each of its ticks makes the hint visible again.
    hint->stopAllActions();
    hint->setVisible(false);
  }
  UpdateView();
  return true;
}

void CPanelPresentation::UpdateView() {
  engine::Node* pages = getChildByTag(kPagesNode);
  // Only the first step of a page clears the view; later steps build on the pictures already
  // shown.
  if (step_ == 0 && pages) {
    for (engine::Node* child : pages->getChildren()) {
      if (child->getTag() != kSkipNode) child->setVisible(false);
    }
    if (engine::Node* page = pages->getChildByTag(page_)) {
      page->setVisible(true);
      page->setOpacity(255);
      // Each child waits hidden for its fade. One without an entry in the table stays hidden,
      // unless PlayPresentation shows it itself, as it does 3001.
      for (engine::Node* child : page->getChildren()) child->setVisible(false);
    }
  }
  PlayPresentation();
}

void CPanelPresentation::PlayPresentation() {
  engine::Node* page = FindByTagPath(this, {kPagesNode, page_});
  // The end of the story. The last page's end step sets step_ to 2 and waits 3 s for its fade;
  // this branch then waits 3 s more and closes, 6 s after the last touch.
  if (page_ == kPages && step_ == 2) {
    runAction(engine::Sequence::create({engine::DelayTime::create(3), engine::CallFunc::create([this] { Close(); })}));
    return;
  }
  const std::vector<Step>& steps = Steps(page_);
  const Step& step = steps[step_ < steps.size() ? step_ : steps.size() - 1];
  if (step.touchesAfter == kPageEnd) {
    if (page) {
      // Lets the children fade along with the page layer.
      page->setCascadeOpacityEnabled(true);
      // One second of rest and two of fading, which together match the 3 s timer below.
      page->runAction(engine::Sequence::create({engine::DelayTime::create(1), engine::FadeOut::create(2)}));
    }
    // The panel keeps the time, so that a page without its layer still moves on.
    runAction(engine::Sequence::create({engine::DelayTime::create(3), engine::CallFunc::create([this] { UpdateView(); })}));
    // The position moves on at once although the view changes 3 s later, when the timer's
    // UpdateView reads it. No touch can shift it meanwhile, because touches are off. step_ must be
    // 0 there, or the new page would not be laid out.
    if (page_ < kPages) {
      ++page_;
      step_ = 0;
    } else {
      step_ = 2;
    }
    return;
  }
  for (const Fade& fade : step.fades) RunFade(page, fade);
  // This picture is moved and not faded, so the table has no entry for it. It is null when the
  // page has no such child.
  engine::Node* travelling = page ? page->getChildByTag(3001) : nullptr;
  // During the tutorial the skip button fades in between 2 and 3 s; otherwise it stays as the
  // layout shows it.
  if (page_ == 1 && step_ == 0 && TutorialHook::IsRunning()) {
    if (engine::Node* skip = FindByTagPath(this, {kPagesNode, kSkipNode, kSkip})) {
      skip->setOpacity(0);
      skip->runAction(engine::Sequence::create({engine::DelayTime::create(2), engine::FadeIn::create(1)}));
    }
  } else if (page_ == 3 && step_ == 0 && travelling) {
    travelling->setVisible(true);
    travelling->setOpacity(255);
    travelling->runAction(engine::MoveBy::create(1, engine::Vec2{0, -446}));
  } else if (page_ == 3 && step_ == 1 && travelling) {
    // Waits 2 s, moves by -129 in y for 1 s, then makes three moves of 89.984 in x, half a second
    // each, 269.952 in all. It ends at 4.5 s, just when 3005 begins to fade in.
    travelling->runAction(engine::Sequence::create({
        engine::DelayTime::create(2),
        engine::EaseIn::create(engine::MoveBy::create(1, engine::Vec2{0, -129}), 1),
        engine::Repeat::create(engine::EaseIn::create(engine::MoveBy::create(0.5f, engine::Vec2{89.984f, 0}), 0.3f), 3),
    }));
  }
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(step.touchesAfter), engine::CallFunc::create([this] { EnableTouches(); })}));
}

void CPanelPresentation::EnableTouches() {
  // Set before the hint is looked up, so the story goes on even when the layout has no hint.
  touchEnabled_ = true;
  engine::Node* hint = FindByTagPath(this, {kPagesNode, kHint});
  if (hint == nullptr) return;
  hint->stopAllActions();
  // One frame every 0.2 s, so the four frames repeat every 0.8 s until a touch stops them.
  hint->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::CallFunc::create([this] { NextHintFrame(); }), engine::DelayTime::create(0.2f)})));
}

void CPanelPresentation::NextHintFrame() {
  auto* hint = FindAs<engine::Sprite>(this, {kPagesNode, kHint});
  if (hint == nullptr) return;
  char frame[64];
  std::snprintf(frame, sizeof frame, "image_basecamp_ui_battlelist_ui_touch_ani_%d.png", hintFrame_);
  hint->setVisible(true);
  // When a frame is not in the cache the hint keeps its last picture and the count goes on.
  if (engine::SpriteFrame* shown = engine::SpriteFrameCache::instance().getSpriteFrameByName(frame)) {
    hint->setDisplayFrame(shown);
  }
  // Runs 1, 2, 3, 4 and back to 1, as 4 % 4 + 1 is 1.
  hintFrame_ = static_cast<uint8_t>(hintFrame_ % 4 + 1);
}
