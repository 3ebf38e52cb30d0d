/*
 * Draws one battle unit, plays its actions and tells the handler when the work it was given is
 * done. An action sets state_, OnActionStart loads the number of plays, and StateProcess starts
 * the animation; its completion returns through CallbackMethod, which plays it again or ends the
 * action. working_ counts the pieces of work still running, such as an action, a hit delay or a
 * flight, and the report goes out when it falls to zero. Each IncreaseWorking therefore needs
 * exactly one matching DecreaseWorking, or a waiting node hangs or moves on too early.
 */
#include "battlescene/view/BattleUnit.h"

#include <algorithm>
#include <cmath>

#include "battlescene/view/DamagePopUp.h"
#include "battlescene/view/Effect.h"
#include "battlescene/view/EffectGenerator.h"
#include "battlescene/view/GaugePercent.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/EngineLog.h"
#include "ui/AnimationNode.h"
#include "ui/Report.h"

namespace {

constexpr float kUnitSide = 200;          // points
constexpr float kHitDelay = 0.25f;        // seconds from Hit to the hit action
constexpr float kRunEffectFactor = 40;    // move effects while running
constexpr float kDeployShift = 640;       // points, deploy mode 2
constexpr float kFlightToTarget = 720;    // points per 0.75 s
constexpr float kFlightOn = 1280;
constexpr uint8_t kFlyingType = 3;
constexpr int kHealAnimation = 6;         // of the buff animations

// Kinds 1 and 3 restore durability; other kinds take it away.
bool IsHeal(int kind) { return kind == 1 || kind == 3; }

// Fire, hit and destroy are what nodes wait for: a looping repeat there plays once.
bool IsWorkState(int state) {
  return state == eUnitActionState_Fire || state == eUnitActionState_Hit ||
         state == eUnitActionState_Destroy;
}

// Copies the unit's size, position and anchor, so those must be set before a layer is made. The
// cascade flags let a fade on main_ reach the body and the overlay.
engine::Node* MakeLayer(const engine::Node& unit) {
  engine::Node* layer = engine::Node::create();
  layer->setContentSize(unit.getContentSize());
  layer->setPosition(unit.getPosition());
  layer->setAnchorPoint(unit.getAnchorPoint());
  layer->setCascadeColorEnabled(true);
  layer->setCascadeOpacityEnabled(true);
  return layer;
}

}  // namespace

CBattleUnit* CBattleUnit::create(const _sUnit_Spec_Data* spec, uint8_t level, uint8_t limitRaise,
                                 unsigned long callbackId, ICallBackHandler* handler) {
  auto* unit = new CBattleUnit;
  const bool ready = unit->initWithSpec(spec, level, limitRaise, callbackId, handler);
  return engine::finishCreate(unit, ready);
}

CBattleUnit* CBattleUnit::create(const _sUnit_Spec_Data* spec, uint8_t level, uint8_t limitRaise,
                                 int plateMode, unsigned long callbackId,
                                 ICallBackHandler* handler, bool targetFlag) {
  auto* unit = new CBattleUnit;
  // The plate is set up only after initWithSpec has succeeded, since that builds the layers.
  const bool ready = unit->initWithSpec(spec, level, limitRaise, callbackId, handler) &&
                     unit->InitUI(plateMode, targetFlag);
  return engine::finishCreate(unit, ready);
}

bool CBattleUnit::initWithSpec(const _sUnit_Spec_Data* spec, uint8_t level, uint8_t limitRaise,
                               unsigned long callbackId, ICallBackHandler* handler) {
  if (!spec || !engine::Node::init()) return false;
  handler_ = handler;
  callbackId_ = callbackId;
  spec_ = spec;
  level_ = level;
  limitRaise_ = limitRaise;
  // The layers come first because the view data is loaded with body_ as an argument.
  InitRenderScene();
  return LoadUnitViewData(view_, spec->id, body_);
}

// The move effects carry a reference of their own, which has to be given back here.
CBattleUnit::~CBattleUnit() { StopMoveEffects(); }

void CBattleUnit::InitRenderScene() {
  setContentSize(engine::Size(kUnitSide, kUnitSide));
  setPosition(kUnitSide / 2, kUnitSide / 2);
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  main_ = MakeLayer(*this);
  body_ = MakeLayer(*this);
  body_->setAnchorPoint(engine::Vec2(0.5f, 0.25f));
  overlay_ = MakeLayer(*this);
  main_->addChild(body_);
  main_->addChild(overlay_);
  addChild(main_);
}

void CBattleUnit::SetAnimationSpeed(float speed) {
  // Durations are divided by this speed, so zero and negative values are ignored and the old speed
  // stays.
  if (speed > 0.0f) s_fPlaySpeed = speed;
}

void CBattleUnit::DecreaseWorking() {
  if (working_ == 0) return;  // nothing is owed: no stray report
  // The count is already zero when the handler is told, so new work started from inside the report
  // is counted afresh.
  if (--working_ == 0) ReportToHandler(this, handler_, callbackId_, this);
}

bool CBattleUnit::Deploy(int32_t maxDurability, int32_t durability, uint8_t side, int mode,
                         bool fast) {
  if (side == 1) {
    mirrored_ = true;
    body_->setRotationY(180);
  }
  maxDurability_ = maxDurability;
  durability_ = durability;
  ShowDurability();
  hidden_ = false;
  main_->setVisible(true);
  // Held for the whole deployment: modes 1 and 2 give it back through MoveEnd, the others
  // directly.
  IncreaseWorking();
  using namespace engine;
  switch (mode) {
    case 1:
      Move(false);
      main_->setOpacity(0);
      main_->runAction(FadeIn::create(1.0f));
      MoveEnd();
      break;
    case 2: {
      Move(true);
      // The unit starts 640 points outside its place, to the right for side 1 and to the left
      // otherwise, and the opposite move brings it back exactly. This takes 1 s at speed 1 and 0.5
      // s at speed 2, but 0.2 s at any speed when fast.
      const float shift = side == 1 ? kDeployShift : -kDeployShift;
      main_->setPosition(main_->getPosition() + Vec2(shift, 0));
      const float seconds = fast ? 0.2f : 1.0f / s_fPlaySpeed;
      main_->runAction(Sequence::create({MoveBy::create(seconds, Vec2(-shift, 0)),
                                         CallFunc::create([this] { MoveEnd(); })}));
      break;
    }
    case 3:
      StandBy();
      if (spec_->deployLook == 0) {
        main_->setOpacity(0);
        // A fade of length zero makes the unit appear at once after the 1 s delay. The report does
        // not wait for it.
        main_->runAction(Sequence::create({DelayTime::create(1.0f), FadeIn::create(0)}));
      }
      DecreaseWorking();
      break;
    default:
      DecreaseWorking();
      break;
  }
  return true;
}

void CBattleUnit::MoveEnd() {
  StandBy();
  DecreaseWorking();
}

void CBattleUnit::StandBy() {
  state_ = eUnitActionState_Standby;
  // Standby and movement are not counted, so no node waits for them.
  OnActionStart(false);
}

void CBattleUnit::Move(bool run) {
  state_ = eUnitActionState_Move;
  run_ = run;
  OnActionStart(false);
}

void CBattleUnit::Fire(CBattleUnit* target) {
  state_ = eUnitActionState_Fire;
  // The flight takes its own piece of work before the action starts. If the fire animation is
  // missing and ends at once, the count stays above zero and the report still waits for the flight
  // to return.
  if (spec_->unitType == kFlyingType && target) FlyThrough(target);
  OnActionStart(true);
}

void CBattleUnit::FlyThrough(CBattleUnit* target) {
  engine::Node* parent = getParent();
  const engine::Node* slot = target->getParent();
  const engine::Node* group = slot ? slot->getParent() : nullptr;
  // Without a parent, or a target held two levels deep, there is no flight and no work is taken;
  // the unit fires from its place.
  if (!parent || !group) return;
  const engine::Vec2 hitWorld = target->GetWorldPosition();
  engine::Vec2 edgeWorld = group->convertToWorldSpace(
      engine::Vec2(group->getContentSize().width * group->getAnchorPoint().x, 0));
  // The end point takes the target's height, so the second leg runs level in world space.
  edgeWorld.y = hitWorld.y;
  const engine::Vec2 hit = parent->convertToNodeSpace(hitWorld);
  const engine::Vec2 edge = parent->convertToNodeSpace(edgeWorld);
  const engine::Vec2 home = getPosition();
  // At speed 1, 480 points to the target take 480 * 0.75 / 720 = 0.5 s, and 640 points beyond it
  // take 640 * 0.75 / 1280 = 0.375 s. Speed 2 halves both.
  const float toTarget = (hit - home).length() * 0.75f / kFlightToTarget / s_fPlaySpeed;
  const float on = (edge - hit).length() * 0.75f / kFlightOn / s_fPlaySpeed;
  IncreaseWorking();
  using namespace engine;
  // The unit jumps back to its starting position before the work is given back, so a report sent
  // from here finds it at home.
  runAction(Sequence::create({MoveTo::create(toTarget, hit), MoveTo::create(on, edge),
                              Place::create(home), CallFunc::create([this] { DecreaseWorking(); })}));
}

void CBattleUnit::Hit(int kind, int32_t amount, int attackerEffect) {
  ApplyDamage(kind, amount, attackerEffect, false);
}

void CBattleUnit::PersistentDmg(int kind, int32_t amount) {
  ApplyDamage(kind, amount, 0, true);
}

void CBattleUnit::PersistentDmg(int kind, int32_t amount, int buffAnimation) {
  RunBuffAnimation(buffAnimation);
  PersistentDmg(kind, amount);
}

// The node waits from now: the work is taken before the delay so that nothing else ending in
// the meantime reports for it.
void CBattleUnit::ApplyDamage(int kind, int32_t amount, int attackerEffect, bool persistent) {
  // A persistent amount is subtracted whatever its kind.
  const bool heal = IsHeal(kind) && !persistent;
  if (heal) RunBuffAnimation(kHealAnimation);
  // The sum is made in 64 bits so that it cannot overflow before it is clamped. With 90 of 100,
  // healing 30 gives 100 and damage of 120 gives 0. The new value counts from now on, while the
  // gauge follows after the hit delay.
  const int64_t changed = heal
                              ? std::min<int64_t>(int64_t{durability_} + amount, maxDurability_)
                              : std::max<int64_t>(int64_t{durability_} - amount, 0);
  durability_ = static_cast<int32_t>(changed);
  hitKind_ = kind;
  hitAmount_ = amount;
  attackerEffect_ = attackerEffect;
  engine::engineLog("[%s DamageType:%d, Damage:%d, CurrentDP:%d]\n",
                    persistent ? "PersistentDmg" : "Hit", kind, amount,
                    durability_);
  IncreaseWorking();
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(kHitDelay), engine::CallFunc::create([this] { HitActionDelay(); })}));
}

void CBattleUnit::HitActionDelay() {
  ShowDurability(true);
  state_ = eUnitActionState_Hit;
  // The second true says that ApplyDamage already took the work for this action; counting it again
  // would leave one piece that never ends.
  OnActionStart(true, true);
}

void CBattleUnit::Destroy() {
  state_ = eUnitActionState_Destroy;
  OnActionStart(true);
}

void CBattleUnit::WaitRealignment(bool report) {
  main_->setVisible(false);
  // This report bypasses working_, so it goes out even while other work is running.
  if (report) ReportToHandler(this, handler_, callbackId_, this);
}

void CBattleUnit::Look(int facing) {
  // Units of other types keep the direction they were deployed with.
  if (spec_->unitType != 1 && spec_->unitType != kFlyingType) return;
  facing_ = facing;
  // Facing is relative to the side: a mirrored unit is turned by 180 degrees for facing 0 and by 0
  // for facing 1, an unmirrored one the other way round.
  const bool left = (facing == 0 && mirrored_) || (facing == 1 && !mirrored_);
  body_->setRotationY(left ? 180 : 0);
}

engine::Vec2 CBattleUnit::GetWorldPosition() const {
  const engine::Node* parent = main_->getParent();
  // Based on main_, so the shift of a running deployment is included.
  return parent ? parent->convertToWorldSpace(main_->getPosition()) : main_->getPosition();
}

int CBattleUnit::GetEffectInfo() const { return spec_->targetHitEffect; }

// A counted action cut short by a new one ends first, so that its node still hears of it.
void CBattleUnit::OnActionStart(bool counted, bool preCounted) {
  if (actionCounted_) {
    actionCounted_ = false;
    DecreaseWorking();
  }
  _sUnitAnimation& a = view_.animation[state_];
  const bool loops = a.repeat == -1 && !IsWorkState(state_);
  // A repeat of 0, missing or below −1 plays once.
  a.remaining = loops ? 1 : std::max(a.repeat, 1);
  if (counted) {
    if (!preCounted) IncreaseWorking();
    // Set before StateProcess, which may end the action within the same call when the animation is
    // missing.
    actionCounted_ = true;
  }
  StateProcess();
}

bool CBattleUnit::StateProcess() {
  _sUnitAnimation& a = view_.animation[state_];
  // All plays are done. A destroyed unit stays as it is, and a finished standby is not restarted;
  // the other states fall back to standby.
  if (a.remaining <= 0) {
    if (state_ != eUnitActionState_Destroy && state_ != eUnitActionState_Standby) StandBy();
    return false;
  }
  if (!a.node) {
    engine::engineLog("unit %s has no animation for state %d\n", view_.name.c_str(), state_);
    a.remaining = 0;
    // Standby is left out because a unit without a standby animation would otherwise call itself
    // here without end.
    if (state_ != eUnitActionState_Destroy && state_ != eUnitActionState_Standby) StandBy();
    // An action that cannot play ends at once, so that the node waiting for it is not held up.
    ActionEnded();
    return false;
  }
  RunAction();
  return true;
}

void CBattleUnit::RunAction() {
  _sUnitAnimation& a = view_.animation[state_];
  const bool loops = a.repeat == -1 && !IsWorkState(state_);
  // Counted down as the play starts: a repeat of 2 goes to 1, then to 0, and the second completion
  // finds nothing left.
  if (!loops) --a.remaining;
  switch (state_) {
    case eUnitActionState_Standby:
      StopMoveEffects();
      break;
    case eUnitActionState_Move:
      ActionMoveEffects();
      break;
    case eUnitActionState_Fire:
      PlayStateEffects(eUnitActionState_Fire, 0);
      break;
    case eUnitActionState_Hit:
      // An effect base of 7 and an attacker effect of 2 give type 7 + 200 = 207. Heals play no hit
      // effect.
      if (!IsHeal(hitKind_))
        PlayStateEffects(eUnitActionState_Hit,
                         static_cast<uint16_t>(spec_->ownHitEffectBase + 100 * attackerEffect_));
      if (CDamagePopUp* popUp = CDamagePopUp::create()) {
        popUp->OnDamage(hitAmount_, hitKind_);
        popUp->setPosition(overlay_->getContentSize().width / 2,
                           overlay_->getContentSize().height / 2);
        overlay_->addChild(popUp);
      }
      break;
    case eUnitActionState_Destroy: {
      const float effects = PlayStateEffects(eUnitActionState_Destroy, 0);
      // With 20 frames of 0.05 s at speed 1, the body holds for 0.5 s and darkens and fades for
      // 0.5 s; effects lasting 1.6 s add a wait of 0.6 s before the unit is hidden. The handler
      // does not wait for this sequence: its report follows the animation's own completion.
      const float seconds = a.frameCount * a.frameDelay / s_fPlaySpeed;
      using namespace engine;
      std::vector<FiniteTimeAction*> steps = {
          DelayTime::create(seconds / 2),
          Spawn::create({FadeOut::create(seconds / 2), TintTo::create(seconds / 2, 0, 0, 0)})};
      if (effects - seconds > 0) steps.push_back(DelayTime::create(effects - seconds));
      steps.push_back(CallFunc::create([this] { DestoryEnd(); }));
      a.node->runAction(Sequence::create(steps));
      break;
    }
    default:
      break;
  }
  SelectAnimation();
}

void CBattleUnit::SelectAnimation() {
  // Stopping and hiding come first because a repeat uses the same node, which must end up visible
  // and playing.
  if (current_) {
    current_->Stop();
    current_->setVisible(false);
  }
  _sUnitAnimation& a = view_.animation[state_];
  const bool loops = a.repeat == -1 && !IsWorkState(state_);
  // Passing this as the receiver brings the completion back to CallbackMethod.
  a.node->Play(a.frameDelay / s_fPlaySpeed, this, loops);
  a.node->setVisible(true);
  current_ = a.node;
}

void CBattleUnit::CallbackMethod(unsigned long eventId, void*) {
  if (eventId != eEvent_CompleteAction) return;
  // When the unit falls back to standby, OnActionStart has already ended the counted action and
  // ActionEnded does nothing; after a destroy, the work is given back here.
  if (!StateProcess()) ActionEnded();
}

void CBattleUnit::ActionEnded() {
  if (!actionCounted_) return;
  // Cleared before the report, so that an action started by the handler cannot end this one a
  // second time.
  actionCounted_ = false;
  DecreaseWorking();
}

void CBattleUnit::DestoryEnd() {
  hidden_ = true;
  main_->setVisible(false);
}

void CBattleUnit::StopMoveEffects() {
  for (CEffect* effect : moveEffects_) {
    effect->Stop();
    effect->release();
  }
  moveEffects_.clear();
}

float CBattleUnit::PlayStateEffects(eUnitActionState state, uint16_t typeBase) {
  CEffectGenerator* catalogue = singleton<CEffectGenerator>::InstancePtr();
  float playTime = 0;
  for (const TransformArgs& t : view_.transforms[state]) {
    // A type of 0 means that each transform brings its own effect; any other value replaces it for
    // all of them.
    const uint16_t type = typeBase != 0 ? typeBase : t.effectTypeId;
    CEffect* effect = catalogue->CreateEffect(body_, type, t.position.x, t.position.y,
                                              static_cast<int>(t.zOrder), t.scale.x, t.scale.y);
    if (!effect) continue;
    effect->setVisible(true);
    effect->setRotation(t.degree);
    effect->Play(false, t.delay / s_fPlaySpeed, true);
    if (const float time = catalogue->GetEffectPlayTime(effect->GetNodeId()); time > 0)
      playTime = time;
  }
  return playTime;
}

void CBattleUnit::ActionMoveEffects() {
  const std::vector<TransformArgs>& transforms = view_.transforms[eUnitActionState_Move];
  const float factor = run_ ? kRunEffectFactor : 1.0f;
  // Effects that already match the transforms in number are kept and only change speed. The stored
  // speed is without the factor, so calls do not add up: a base of 1 becomes 40 when running and 1
  // again when walking. If some were skipped, the numbers differ and the set is rebuilt.
  if (!moveEffects_.empty() && moveEffects_.size() == transforms.size()) {
    for (CEffect* effect : moveEffects_) effect->SetPlaySpeed(moveEffectSpeed_ * factor);
    return;
  }
  StopMoveEffects();
  CEffectGenerator* catalogue = singleton<CEffectGenerator>::InstancePtr();
  for (const TransformArgs& t : transforms) {
    if (!t.used) continue;
    CEffect* effect = catalogue->CreateEffect(body_, t.effectTypeId, t.position.x, t.position.y,
                                              static_cast<int>(t.zOrder), t.scale.x, t.scale.y);
    if (!effect) continue;
    moveEffectSpeed_ = effect->GetPlaySpeed();
    effect->SetPlaySpeed(moveEffectSpeed_ * factor);
    const float angle = effect->getRotation() + body_->getRotationY();
    effect->setRotation(angle);
    effect->setRotationY(angle);
    effect->Play(true, 0, moveEffects_.empty());
    // This reference belongs to moveEffects_ and is released in StopMoveEffects; it keeps the
    // listed pointer valid if the effect leaves the body earlier.
    effect->retain();
    moveEffects_.push_back(effect);
  }
}
