/*
 * Times two pairs of benchmarks: eighteen battle units driven through fire, hit, destroy and
 * redeploy beside bare sprites running similar actions, and single effects made and dropped beside
 * one plain sprite. Field comes first in each, because it writes the art, points the file system
 * at it and starts the scene from which the catalogue and sheets are then used. The cycle pair
 * passes a callable to RunCycles, which steps the director and reports the counters; the creation
 * pair passes one to RunCreations. The director and the singletons are shared by the whole
 * process, so Field tears them down before the next benchmark builds its own.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "battlescene/view/BattleUnit.h"
#include "battlescene/view/Effect.h"
#include "battlescene/view/EffectGenerator.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/TempDir.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "support/CountingAllocator.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"

namespace {

using namespace engine;

constexpr int kUnits = 18;
constexpr int kFramesPerPhase = 60;  // one second at 60 frames: every action and pop-up ends
constexpr int kPhases = 4;           // fire, hit, destroy, deploy again
constexpr int kKinds[] = {2, 4, 0};  // hit, critical hit, miss
constexpr uint16_t kSpriteEffect = 1;
constexpr uint16_t kParticleEffect = 2;

// The art of one unit kind whose fire and destroy start a sprite and a particle effect and
// whose hit starts a sprite effect, the overlay's sheets and the effect catalogue (without
// sounds: the audio stand-in logs every call), in a writable folder.
struct Field {
  Field() {
    test_support::UnitArt unit;
    unit.states = {{"fire", {{kSpriteEffect}, {kParticleEffect}}},
                   {"hit", {{kSpriteEffect}}},
                   {"destroy", {{kSpriteEffect}, {kParticleEffect}}}};
    test_support::writeUnitArt(folder, unit);
    test_support::EffectArt effects;
    effects.spriteId = kSpriteEffect;
    effects.particleId = kParticleEffect;
    effects.spriteSound.clear();
    effects.soundOnlySound.clear();
    test_support::writeEffectArt(folder, effects);
    test_support::writeBattleUnitUiArt(folder, {});
    test_support::writeBattleUiArt(folder, {});
    FileUtils::instance().setWritableRoot(folder.path());
    director.reset();
    scene = Scene::create();
    director.runWithScene(scene);
    director.step();
    spec.id = unit.specId;
  }
  // The director goes first, then the singletons. Members are destroyed after this body, in
  // reverse order of declaration, so the folder outlasts both the teardown and the log capture.
  ~Field() {
    director.reset();
    singleton<CEffectGenerator>::DestroyInstance();
    singleton<CResourceFileManager>::DestroyInstance();
  }
  // A copy would run the teardown of the shared director and singletons a second time.
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  // Nodes of 200 × 200 side by side, as the slots of a battle.
  Node* Slot(int index) {
    // Nine slots to a row: index 10 lands at x = (10 % 9) * 200 = 200 and y = (10 / 9) * 300 =
    // 300.
    Node* slot = Node::create();
    slot->setContentSize(Size(200, 200));
    slot->setPosition(static_cast<float>(index % 9) * 200, static_cast<float>(index / 9) * 300);
    scene->addChild(slot);
    return slot;
  }

  test_support::TempDir folder;
  LogCapture quiet;  // the hit's log line
  Director& director = Director::instance();
  Scene* scene = nullptr;
  _sUnit_Spec_Data spec{};
};

// Runs whole cycles of the phases: `act` (phase, unit, kind) starts every unit's action, then
// the clock runs the phase; time and allocations per frame are reported as counters.
template <class Act>
void RunCycles(benchmark::State& state, Field& field, Act act) {
  int cycle = 0;
  // Read after the caller's setup, so that building the units isn't counted.
  const int64_t allocationsBefore = test_support::AllocationCount();
  for (auto _ : state) {
    for (int phase = 0; phase < kPhases; ++phase) {
      // The kind rotates with unit and cycle: in cycle 0 unit 0 gets kind 2, in cycle 1 kind 4, in
      // cycle 2 kind 0. With 18 units each kind falls on six of them in every phase.
      for (int unit = 0; unit < kUnits; ++unit) act(phase, unit, kKinds[(unit + cycle) % 3]);
      // Simulated time, not wall time: 60 steps advance the actions by one second however fast the
      // machine is.
      for (int frame = 0; frame < kFramesPerPhase; ++frame) field.director.step(1.0f / 60);
    }
    ++cycle;
    // Emptied once per cycle so the captured log doesn't grow with the number of iterations.
    field.quiet.clear();
  }
  // One iteration is a whole cycle, 4 * 60 = 240 frames.
  const double frames = static_cast<double>(state.iterations()) * kPhases * kFramesPerPhase;
  // An inverted rate is time divided by frames, held in seconds: 240 frames in 0.024 s give
  // 0.0001, which the console prints with a micro suffix as 100u.
  state.counters["frame_us"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(test_support::AllocationCount() - allocationsBefore) / frames;
}

void BM_EighteenBattleUnits(benchmark::State& state) {
  Field field;
  if (!singleton<CEffectGenerator>::InstancePtr()->Initialize()) {
    state.SkipWithError("no effect catalogue");
    return;
  }
  // Plain pointers, used in every later cycle: the units must stay children of their slots, even
  // through Destroy.
  std::vector<CBattleUnit*> units;
  for (int i = 0; i < kUnits; ++i) {
    CBattleUnit* unit = CBattleUnit::create(&field.spec, 1, 0, 1, nullptr);
    if (unit == nullptr || !unit->InitUI(0, false)) {
      state.SkipWithError("no unit art");
      return;
    }
    field.Slot(i)->addChild(unit);
    // The third argument is 0 for the first nine units and 1 for the other nine, matching the two
    // rows of slots.
    unit->Deploy(1000, 1000, static_cast<uint8_t>(i / 9), 0, false);
    units.push_back(unit);
  }
  RunCycles(state, field, [&](int phase, int index, int kind) {
    CBattleUnit* unit = units[index];
    if (phase == 0) unit->Fire(nullptr);
    if (phase == 1) unit->Hit(kind, 10, 0);
    if (phase == 2) unit->Destroy();
    // The same arguments as the first deployment, so every cycle starts from the same state.
    if (phase == 3) unit->Deploy(1000, 1000, static_cast<uint8_t>(index / 9), 0, false);
  });
}
BENCHMARK(BM_EighteenBattleUnits)->Unit(benchmark::kMicrosecond);

// CallFuncN hands over the node that runs the action. Put last in a sequence, this keeps finished
// effects and numbers from piling up in the scene.
FiniteTimeAction* RemoveSelf() {
  return CallFuncN::create([](Node* node) { node->removeFromParent(); });
}

// The reference: per unit a bare sprite playing the same frame animations, the effects as bare
// sprites playing their frames, the pop-up as one sprite running the number's run, and the
// destroy's fade and tint.
class BareUnit {
 public:
  // The sheets must be in the frame cache already: with no frames found, front() below would be
  // taken from an empty list. The order of the states matters too, since Act picks an animation by
  // phase + 1.
  BareUnit(Node* slot, const std::string& unit) {
    for (const char* state : {"standby", "fire", "hit", "destroy"})
      animations_.push_back(Frames(unit + "_" + state + "_%02d.png", 1, 0.15f));
    effect_ = Frames("effect_001_%03d.png", 0, 0.05f);
    body_ = Sprite::createWithSpriteFrame(animations_[0]->getFrames().front().get());
    slot->addChild(body_);
    StandBy();
  }

  // Fire, hit and destroy replace the standby loop with a sequence. Fire and hit return to standby
  // when theirs ends, while destroy leaves the body hidden until phase 3.
  void Act(int phase, int kind) {
    if (phase == 3) {
      // Undoes what destroy left behind: the hidden body, the zero opacity and the black tint.
      body_->setVisible(true);
      body_->setOpacity(255);
      body_->setColor(Color3B{255, 255, 255});
      StandBy();
      return;
    }
    // Matches the art written by Field: one effect for a hit, two for fire and destroy.
    const int effects = phase == 1 ? 1 : 2;
    for (int e = 0; e < effects; ++e) {
      Sprite* sprite = Sprite::createWithSpriteFrame(effect_->getFrames().front().get());
      body_->addChild(sprite);
      sprite->runAction(Sequence::create({Animate::create(effect_.get()), RemoveSelf()}));
    }
    // The standby loop never ends by itself and would go on setting frames against the new
    // animation. The effects are child nodes with actions of their own, so they play on.
    body_->stopAllActions();
    if (phase == 1) PopUp(kind);
    std::vector<FiniteTimeAction*> steps;
    // The same 0.25 s that the pop-up waits, so hit animation and number start together.
    if (phase == 1) steps.push_back(DelayTime::create(0.25f));
    steps.push_back(Animate::create(animations_[phase + 1].get()));
    // The callback keeps a bare `this`, so a BareUnit mustn't move or die while the director can
    // still step its actions.
    steps.push_back(CallFunc::create([this] { StandBy(); }));
    if (phase == 2) {
      // Replaces the steps gathered above. The fade and tint start at 0.45 s and end at 0.9 s,
      // within the phase's one second; the body is hidden once both they and the animation are
      // over.
      steps = {Spawn::create({Animate::create(animations_[3].get()),
                              Sequence::create({DelayTime::create(0.45f),
                                                Spawn::create({FadeOut::create(0.45f),
                                                               TintTo::create(0.45f, 0, 0, 0)})})}),
               CallFunc::create([this] { body_->setVisible(false); })};
    }
    body_->runAction(Sequence::create(steps));
  }

 private:
  // Counts up from `first` until a name isn't in the cache, so a gap in the numbering ends the
  // animation there. With "unit_00001_fire_%02d.png" and 1 it asks for unit_00001_fire_01.png,
  // then _02. The pattern goes to snprintf as its format and must hold exactly one integer
  // conversion. The RefPtr keeps the animation alive when the autorelease pool is drained.
  static RefPtr<Animation> Frames(const std::string& pattern, int first, float delay) {
    std::vector<SpriteFrame*> frames;
    for (int i = first;; ++i) {
      char name[96];
      std::snprintf(name, sizeof name, pattern.c_str(), i);
      SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
      if (frame == nullptr) break;
      frames.push_back(frame);
    }
    return RefPtr<Animation>(Animation::create(frames, delay));
  }

  // Stops nothing itself: callers make sure that no other animation is still running on the body.
  void StandBy() {
    body_->runAction(RepeatForever::create(Animate::create(animations_[0].get())));
  }

  // The number is added beside the body, not under it, so destroy's fade, tint and hiding don't
  // touch it.
  void PopUp(int kind) {
    Sprite* number = Sprite::create();
    body_->getParent()->addChild(number);
    number->runAction(Sequence::create(
        {DelayTime::create(0.25f),
         Spawn::create({ScaleTo::create(0.2f, 0.33f), FadeIn::create(0.2f)}),
         MoveTo::create(0.07f, Vec2(0, 1.5f)), MoveTo::create(0.07f, Vec2(0, -2.5f)),
         MoveTo::create(0.07f, Vec2(0, 1)), MoveTo::create(0.07f, Vec2(0, -0.5f)),
         DelayTime::create(kind == 0 ? 0.22f : 0.15f),
         Spawn::create({FadeOut::create(0.3f), MoveTo::create(0.3f, Vec2(0, 20))}),
         RemoveSelf()}));
  }

  std::vector<RefPtr<Animation>> animations_;  // standby, fire, hit, destroy
  RefPtr<Animation> effect_;
  Sprite* body_ = nullptr;  // a child of the slot
};

void BM_EighteenBareSprites(benchmark::State& state) {
  Field field;
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  // Loaded by path because no effect catalogue is set up here; both sheets must be in before the
  // first BareUnit looks up its frames.
  sheets.LoadSpriteCache("unit/unit_00001/unit_animation.plist", eSheetSource::External,
                         eSheetKeep::Kept);
  sheets.LoadSpriteCache("battle/effect/unit/effect_001.plist", eSheetSource::External,
                         eSheetKeep::Kept);
  // Held by pointer so that each unit keeps its address when the vector grows; the queued
  // callbacks refer to it.
  std::vector<std::unique_ptr<BareUnit>> units;
  for (int i = 0; i < kUnits; ++i)
    units.push_back(std::make_unique<BareUnit>(field.Slot(i), "unit_00001"));
  RunCycles(state, field,
            [&](int phase, int index, int kind) { units[index]->Act(phase, kind); });
}
BENCHMARK(BM_EighteenBareSprites)->Unit(benchmark::kMicrosecond);

// Effects made and dropped, as a state's action makes them; the autorelease pool is drained
// every 64, as a frame would.
template <class Make>
void RunCreations(benchmark::State& state, Field& field, Make make) {
  Node* parent = Node::create();
  field.scene->addChild(parent);
  int made = 0;
  for (auto _ : state) {
    Node* node = make(parent);
    if (node == nullptr) {
      state.SkipWithError("nothing made");
      return;
    }
    node->removeFromParent();
    // A step of zero seconds ends a frame without advancing any action.
    if (++made % 64 == 0) field.director.step(0);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CreateEffect(benchmark::State& state) {
  Field field;
  CEffectGenerator& catalogue = *singleton<CEffectGenerator>::InstancePtr();
  // Done before the loop, so reading the catalogue isn't part of the time per effect.
  if (!catalogue.Initialize()) {
    state.SkipWithError("no effect catalogue");
    return;
  }
  RunCreations(state, field, [&](Node* parent) -> Node* {
    return catalogue.CreateEffect(parent, kSpriteEffect, 10, 20, 1, 1, 1);
  });
}
BENCHMARK(BM_CreateEffect);

// The reference: a bare sprite of the effect's first frame, placed and added.
void BM_CreateBareSprite(benchmark::State& state) {
  Field field;
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      "battle/effect/unit/effect_001.plist", eSheetSource::External, eSheetKeep::Kept);
  RunCreations(state, field, [](Node* parent) -> Node* {
    // The lookup by name is repeated for every sprite and so belongs to the measured cost.
    Sprite* sprite = Sprite::createWithSpriteFrameName("effect_001_000.png");
    if (sprite == nullptr) return nullptr;
    sprite->setPosition(10, 20);
    parent->addChild(sprite, 1);
    return sprite;
  });
}
BENCHMARK(BM_CreateBareSprite);

}  // namespace
