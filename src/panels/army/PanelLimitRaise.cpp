/*
 * Turns chosen material cards into limit-raise points for a base card, previews steps and cost,
 * sends the request and plays the reply. Calc derives the numbers from the current base and
 * materials, and UpdateInfo shows them while nothing plays. A reply goes through
 * SetLimitRaiseResult into LimitRaiseFSM, which step_ drives: it is 0 when idle and ResetFSM
 * brings it back there. During playback steps_ counts down the raises still to show, so the gauge,
 * the card and the effect all read it.
 */
#include "panels/army/PanelLimitRaise.h"

#include <algorithm>
#include <string>

#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/MenuItem.h"
#include "panels/army/ArmyRules.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/UnitCardView.h"

namespace {

constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kShort{239, 19, 19};
constexpr int kEffectLayer = 1250, kLoopTag = 1251;
constexpr unsigned kHighestRaise = 5;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

void Sound(int n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n)); }

uint32_t Credit() { return User().resource.Amounts[_sUserResourceInfo::kCredit]; }

// Gives null for a missing node as well as for one without children, so an empty slot yields no
// tutorial anchor.
engine::Node* FirstChild(engine::Node* node) {
  return node && !node->getChildren().empty() ? node->getChildren().front() : nullptr;
}

}  // namespace

CPanelLimitRaise* CPanelLimitRaise::create(CSceneBase* scene) {
  auto* panel = new CPanelLimitRaise;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelLimitRaise::initWithSceneBase(CSceneBase* scene) {
  if (!initFrame(scene, kLayout)) return false;
  Refresh();
  return true;
}

void CPanelLimitRaise::onEnterTransitionDidFinish() {
  CUnitFeedFrame::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

CPanelBaseUnitSelect* CPanelLimitRaise::MakeBaseList() {
  CPanelBaseUnitSelect* list = CPanelLimitRaiseBaseUnitSelect::create(GetSceneBase());
  if (list) list->setTag(CPanelLimitRaiseBaseUnitSelect::kTag);
  return list;
}

// Without a base the list gets 0 needed points.
CPanelMeterialUnitSelect* CPanelLimitRaise::MakeMaterialList() {
  const CUnitCard* base = BaseCard();
  const unsigned needed =
      base ? army_rules::LimitRaisePointsStillNeeded(base->GetDBInfo().LimitRaise, base->GetDBInfo().LimitRaiseProgress)
           : 0;
  CPanelMeterialUnitSelect* list =
      CPanelLimitRaiseMaterialUnitSelect::create(GetSceneBase(), base_, static_cast<uint8_t>(needed));
  if (list) list->setTag(CPanelLimitRaiseMaterialUnitSelect::kTag);
  return list;
}

// The cap is the lower of the card's own maximum and 5: a card allowing 3 stops at 3, one allowing
// 7 would stop at 5.
bool CPanelLimitRaise::TakesMaterials(const CUnitCard& base) const {
  return base.GetDBInfo().LimitRaise < std::min<unsigned>(base.GetMaxLimitRaise(), kHighestRaise);
}

// Reads maxRaises_, so Calc must have run for the current base first.
float CPanelLimitRaise::Fill(unsigned raises, uint32_t points) const {
  if (raises >= std::min<unsigned>(maxRaises_, kHighestRaise)) return 100.0f;
  return army_rules::LimitRaisePercent(points, raises);
}

// Without a base the totals are zero, but raisesBefore_, pointsBefore_ and maxRaises_ keep their
// old values, so callers must check the base before using them. Materials whose card is no longer
// found add nothing.
void CPanelLimitRaise::Calc() {
  points_ = cost_ = 0;
  steps_ = 0;
  const CUnitCard* base = BaseCard();
  if (base == nullptr) return;
  for (const auto& [index, id] : materials_) {
    if (const CUnitCard* card = User().GetUnitCardByDBID(id)) {
      points_ = army_rules::SaturatingSum(points_, unit_pick::PointsOf(*card));
    }
  }
  raisesBefore_ = base->GetDBInfo().LimitRaise;
  pointsBefore_ = base->GetDBInfo().LimitRaiseProgress;
  maxRaises_ = base->GetMaxLimitRaise();
  steps_ = static_cast<uint8_t>(army_rules::StepsFromPoints(raisesBefore_, pointsBefore_, points_, maxRaises_).steps);
  cost_ = army_rules::LimitRaiseCost(raisesBefore_, base->GetGrade(), points_);
}

void CPanelLimitRaise::UpdateInfo() {
  if (step_ != 0) return;
  Calc();
  const CUnitCard* base = BaseCard();
  const bool raisable = base && TakesMaterials(*base);
  // Guards against the stale values Calc leaves when there is no base; a base at its cap also
  // shows an empty gauge.
  const float now = raisable ? army_rules::LimitRaisePercent(pointsBefore_, raisesBefore_) : 0.0f;
  const float after = raisable ? army_rules::LimitRaisePercent(pointsBefore_ + points_, raisesBefore_) : 0.0f;
  // With base raise 2 (next step 6), 2 points held and 3 added, the preview stands at 5 of 6; once
  // a step is gained it is simply full.
  SetGauges(steps_ > 0 ? 100.0f : after, now);
  const unsigned needed = raisable ? army_rules::LimitRaisePointsStillNeeded(raisesBefore_, pointsBefore_) : 0;
  SetLabelAt(this, {1000, 1200, 1220, 1223}, std::to_string(needed));
  const bool affordable = Credit() >= cost_;
  SetLabelAt(this, {2000, 2100, 2110, 2111}, std::to_string(cost_), affordable ? kWhite : kShort);
  // Confirming takes both enough credit and at least one material.
  if (auto* item = FindAs<engine::MenuItem>(this, {2000, 2100, 2110})) item->setEnabled(affordable && !materials_.empty());
}

void CPanelLimitRaise::SendRequest() { SendGameRequest(&C2GS::Proxy::RQ_LimitRaiseUnit, base_, RequestMap()); }

void CPanelLimitRaise::SetLimitRaiseResult(const _sDBUnitInfo& unit) {
  if (step_ != 0) return;
  // Records the raise and points from before the result, which the playback starts from. They hold
  // until the end because UpdateInfo skips Calc while step_ is not 0.
  Calc();
  TakeResult(unit);
  LimitRaiseFSM();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelLimitRaise::LimitRaiseFSM() {
  // step_ moves on before the work starts, so a nested call already runs the next stage: leaving 0
  // goes straight on to the fade, and leaving 3 runs ResetFSM before its own StopLoop.
  const uint8_t leaving = step_++;
  switch (leaving) {
    case 0:
      Sound(32);
      LimitRaiseFSM();
      break;
    case 1: FadeMaterials([this] { LimitRaiseFSM(); }); break;
    case 2: RunExpGaugeAction(); break;
    case 3:
      LimitRaiseFSM();
      StopLoop(kEffectLayer, kLoopTag);
      break;
    default: ResetFSM(); break;
  }
}

void CPanelLimitRaise::RunExpGaugeAction() {
  // The gauge runs through the steps gained and ends on the carried points' share of the next.
  const army_rules::LimitRaiseSteps gained = army_rules::StepsFromPoints(raisesBefore_, pointsBefore_, points_, maxRaises_);
  // Each gained step is worth 100. From raise 0 with no points, 5 points pay 1 and 3, leaving 1 of
  // the next 6, so the target is 200 plus that share. At the cap nothing is added, since Fill
  // would return 100 and count a step too many: 4 to 5 ends at 100, not 200.
  const float target = 100.0f * steps_ + (steps_ && raisesBefore_ + gained.steps >= std::min<unsigned>(maxRaises_, kHighestRaise)
                                                ? 0.0f
                                                : Fill(raisesBefore_ + gained.steps, gained.carried));
  StartLoop(kEffectLayer, kLoopTag);
  // Cleared only after the gain and the target have been worked out from it.
  points_ = 0;
  CommitResult();
  AnimateGauge(target);
}

// Stretches reported outside the gauge stage are ignored.
void CPanelLimitRaise::OnGaugeStretch() {
  if (step_ == 3) RunLevelUpEffect();
}

// Runs once per gauge stretch. Finding steps_ at 0 means the stretch was the partial fill at the
// end, so the sequence moves on; otherwise one raise is used up and shown.
void CPanelLimitRaise::RunLevelUpEffect() {
  if (steps_ == 0) return LimitRaiseFSM();
  // Set before the effect starts, because the card refresh in PlayLimitRaiseEffect uses it up.
  showPrevious_ = true;
  --steps_;
  PlayLimitRaiseEffect();
  Sound(13);
  // While raises remain, the next stretch continues the countdown.
  if (steps_ > 0) return;
  const float fill = Fill(result_.LimitRaise, result_.LimitRaiseProgress);
  SetAfterGauge(fill);
  // A gauge that ends on a whole step reports no further stretch.
  if (fill == 0.0f || fill >= 100.0f) LimitRaiseFSM();
}

void CPanelLimitRaise::DecorateBaseCard(engine::Node* view) {
  auto* card = dynamic_cast<CUnitCardView*>(view);
  const CUnitCard* base = BaseCard();
  if (!showPrevious_ || card == nullptr || base == nullptr) return;
  // Applies to one refresh only, so the next one shows the card without this override.
  showPrevious_ = false;
  // The step being shown: the raise before it.
  const unsigned shown = base->GetDBInfo().LimitRaise > steps_ ? base->GetDBInfo().LimitRaise - steps_ - 1 : 0;
  card->Update(base->GetSpecID(), base->GetType(), 0, base->GetDBInfo().Level, base->GetGrade(),
               static_cast<uint8_t>(shown), base->GetSupplyPoint());
}

void CPanelLimitRaise::PlayLimitRaiseEffect() {
  UpdateBaseUnit();
  // A further step can arrive while the last effect is still up; only one modal stays under this
  // tag.
  if (engine::Node* old = getChildByTag(kModalTag)) removeChild(old);
  CPanelModal* modal = CPanelModal::create(GetSceneBase());
  if (modal == nullptr) return;
  modal->SetEvent(eModalTouched, this, false);
  addChild(modal, 10, kModalTag);
  if (engine::Node* frames = FrameAnimation("image_common_effect_limitraise_a_%02d.png", 24, 0.05f, false)) {
    modal->addChild(frames);
  }
  // The new step's card after a second; the effect ends with its second title.
  modal->runAction(engine::Sequence::create({engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                               UpdateBaseUnit();
                                             }),
                                             engine::DelayTime::create(0.5f),
                                             engine::CallFunc::create([this] { StopLimitRaiseEffect(); })}));
}

// Reached by a touch or by the end of the modal's own sequence. Stopping that sequence keeps its
// later callbacks from running after an early touch, and the refresh here shows the new card at
// once instead.
void CPanelLimitRaise::StopLimitRaiseEffect() {
  stopAllActions();
  UpdateBaseUnit();
  if (engine::Node* modal = getChildByTag(kModalTag)) {
    modal->stopAllActions();
    removeChild(modal);
  }
}

void CPanelLimitRaise::CallbackMethod(unsigned long id, void* data) {
  if (id == eModalTouched) return StopLimitRaiseEffect();
  CUnitFeedFrame::CallbackMethod(id, data);
}

void CPanelLimitRaise::ResetFSM() {
  if (engine::Node* effects = FindByTagPath(this, {1000, 1200, kEffectLayer})) effects->removeAllChildren();
  points_ = cost_ = 0;
  steps_ = 0;
  // Must be 0 before Refresh, as UpdateInfo does nothing during playback.
  step_ = 0;
  CommitResult();
  SetMenusEnabled(true);
  Refresh();
  TutorialHook::NextStepIfRunning(1);
}

engine::Node* CPanelLimitRaise::FindChild(int id) {
  constexpr int kBaseSlot = 45, kFirstMaterial = 48, kConfirmItem = 51;
  switch (id) {
    case kBaseSlot: return FirstChild(FindByTagPath(this, {1000, 1200, 1210}));
    case kFirstMaterial: return FirstChild(FindByTagPath(this, {1000, 1200, 1230}));
    case kConfirmItem: return unit_pick::ConfirmItem(this);
    default: return nullptr;
  }
}
