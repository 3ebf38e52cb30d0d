/*
 * Works out what the chosen materials give a base unit, shows it, and plays the server's result
 * step by step. Calc fills experience_, levels_ and credit_, and UpdateInfo draws them while
 * nothing plays. SetEnhanceResult takes the reply and starts EnhanceFSM, which the end of each
 * effect calls again to reach the next step. step_ is 0 at rest, and the gauge, touch and drawing
 * code test it to know what is running. During play experience_ and levels_ are reused, first for
 * the materials and then for the extra experience of the grade.
 */
#include "panels/army/PanelEnhance.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/army/ArmyRules.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/SoundManager.h"
#include "state/UnitExpTable.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"

namespace {

constexpr int kAtMaximumText = 11505;  // UI text
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kShort{239, 19, 19};
constexpr int kEffectLayer = 1260, kLoopTag = 1261, kLevelUpLayer = 1270;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

void Sound(int n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n)); }

uint32_t Credit() { return User().resource.Amounts[_sUserResourceInfo::kCredit]; }

// Zero is shown without a sign: 3 gives "+3", 0 gives "0".
std::string Plus(unsigned value) { return value ? "+" + std::to_string(value) : "0"; }

}  // namespace

CPanelEnhance* CPanelEnhance::create(CSceneBase* scene) {
  auto* panel = new CPanelEnhance;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelEnhance::initWithSceneBase(CSceneBase* scene) {
  if (!initFrame(scene, kLayout)) return false;
  Refresh();
  return true;
}

CPanelBaseUnitSelect* CPanelEnhance::MakeBaseList() {
  CPanelBaseUnitSelect* list = CPanelBaseUnitSelect::create(GetSceneBase());
  if (list) list->setTag(CPanelBaseUnitSelect::kTag);
  return list;
}

CPanelMeterialUnitSelect* CPanelEnhance::MakeMaterialList() {
  CPanelMeterialUnitSelect* list = CPanelMeterialUnitSelect::create(GetSceneBase());
  if (list) list->setTag(CPanelMeterialUnitSelect::kTag);
  return list;
}

bool CPanelEnhance::TakesMaterials(const CUnitCard& base) const { return base.GetDBInfo().Level < base.GetMaxLevel(); }

void CPanelEnhance::Calc() {
  // The sums are cleared before the test for a base, so a panel without one shows zeros and not
  // the last preview.
  experience_ = credit_ = 0;
  levels_ = 0;
  const CUnitCard* base = BaseCard();
  if (base == nullptr) return;
  std::vector<army_rules::Material> materials;
  for (const auto& [index, id] : materials_) {
    // A material whose card can no longer be found adds neither experience nor credit.
    if (const CUnitCard* card = User().GetUnitCardByDBID(id)) materials.push_back(unit_pick::MaterialOf(*card));
  }
  const army_rules::MaterialSums sums = army_rules::SumMaterials(materials);
  const army_rules::LevelGain gain =
      army_rules::GainLevels(base->GetDBInfo().Level, base->GetDBInfo().Experience, base->GetMaxLevel(), sums.experience);
  experience_ = gain.experience;
  levels_ = gain.levels;
  // The credit is the sum over all found materials, without regard to the base's maximum level;
  // only the experience is limited by it.
  credit_ = sums.credit;
}

float CPanelEnhance::RemainingFraction(uint32_t experience) const {
  const CUnitCard* base = BaseCard();
  if (base == nullptr) return 0;
  // The sum saturates, so a huge gain cannot wrap round to a small total and show the wrong fill.
  const uint32_t total = army_rules::SaturatingSum(base->GetDBInfo().Experience, experience);
  const uint8_t reached =
      army_rules::GainLevels(base->GetDBInfo().Level, base->GetDBInfo().Experience, base->GetMaxLevel(), experience).reached;
  return army_rules::ExperiencePercent(army_rules::ExperienceWithinLevel(reached, total));
}

void CPanelEnhance::UpdateInfo() {
  if (step_ != 0) return;  // the result's figures stay while it plays
  Calc();
  const CUnitCard* base = BaseCard();
  const bool atMax = base && !TakesMaterials(*base);
  const army_rules::LevelExperience now =
      base ? army_rules::ExperienceWithinLevel(base->GetDBInfo().Level, base->GetDBInfo().Experience)
           : army_rules::LevelExperience{};
  // A gain of at least one level shows the preview gauge full. A base at 40 percent that would
  // reach 70 within its level gets 70 and 40; if it would pass the level it gets 100 and 40.
  SetGauges(levels_ > 0 ? 100.0f : RemainingFraction(experience_), army_rules::ExperiencePercent(now));
  engine::Node* info = FindByTagPath(this, {1000, 1200, 1220});
  SetLabelAt(info, {1223}, atMax ? "0" : std::to_string(now.gained));
  SetLabelAt(info, {1224}, atMax ? "0" : Plus(experience_));
  SetLabelAt(info, {1225}, atMax ? UiText(kAtMaximumText) : std::to_string(now.needed));
  SetLabelAt(this, {1000, 1200, 1250, 1251}, Plus(levels_));
  // Holding exactly the needed credit is enough.
  const bool affordable = Credit() >= credit_;
  SetLabelAt(this, {2000, 2100, 2110, 2111}, std::to_string(credit_), affordable ? kWhite : kShort);
  if (auto* item = FindAs<engine::MenuItem>(this, {2000, 2100, 2110})) {
    item->setEnabled(base && !atMax && !materials_.empty() && affordable);
  }
}

void CPanelEnhance::SendRequest() { SendGameRequest(&C2GS::Proxy::RQ_EnhanceUnit, base_, RequestMap()); }

void CPanelEnhance::SetEnhanceResult(unsigned char grade, const _sDBUnitInfo& unit) {
  if (step_ != 0) return;  // one result plays at a time
  // The amounts are worked out from the base and materials as they stand before the reply is
  // taken; the first gauge run uses them.
  Calc();
  grade_ = grade;
  TakeResult(unit);
  EnhanceFSM();
}

void CPanelEnhance::EnhanceFSM() {
  // The switch works on the old value while the effects see the new one. The first gauge therefore
  // runs with step_ at 3, the bonus effect at 4 and the second gauge at 5, which are the numbers
  // tested elsewhere; leaving 5 resets everything.
  const uint8_t leaving = step_++;
  switch (leaving) {
    case 0:
      Sound(32);
      EnhanceFSM();
      break;
    case 1: FadeMaterials([this] { EnhanceFSM(); }); break;
    case 2: RunExpGaugeAction(experience_); break;
    case 3: RunBonusEffect(); break;
    case 4: RunExpGaugeAction(experience_); break;
    default: ResetFSM(); break;
  }
}

void CPanelEnhance::RunExpGaugeAction(uint32_t experience) {
  shownExperience_ = experience;
  StartLoop(kEffectLayer, kLoopTag);
  // Each level still to gain is one full fill of 100. With 2 levels and a final fill of 35 the
  // gauge runs to 235.
  AnimateGauge(RemainingFraction(experience) + 100.0f * levels_);
}

void CPanelEnhance::OnGaugeStretch() {
  if (step_ == 3 || step_ == 5) RunLevelUpEffect();
}

void CPanelEnhance::RunLevelUpEffect() {
  // With no level left, the stretch that just ended was the last partial one, so the play moves
  // on. For 2 levels the stretches take levels_ from 2 to 1, from 1 to 0, and the third one
  // arrives here.
  if (levels_ == 0) return EnhanceFSM();
  --levels_;
  if (engine::Node* layer = FindByTagPath(this, {1000, 1200, kLevelUpLayer})) {
    layer->removeAllChildren();
    for (int part : {0, 1}) {
      char name[64];
      std::snprintf(name, sizeof name, "image_common_effect_enhance_levelup_%d.png", part);
      engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
      if (sprite == nullptr) continue;
      sprite->setOpacity(0);
      // The second part starts 0.2 seconds after the first; each fades in for 0.2, stays for 0.4
      // and fades out for 0.2, so the effect lasts one second.
      sprite->runAction(engine::Sequence::create({engine::DelayTime::create(0.2f * part), engine::FadeIn::create(0.2f),
                                                  engine::DelayTime::create(0.4f), engine::FadeOut::create(0.2f)}));
      layer->addChild(sprite);
    }
  }
  SetLabelAt(this, {1000, 1200, 1250, 1251}, Plus(levels_));
  Sound(13);
  if (levels_ > 0) return;
  const float fraction = RemainingFraction(shownExperience_);
  SetAfterGauge(fraction);
  // A gauge that ends exactly on a level reports no further stretch.
  if (fraction == 0.0f) EnhanceFSM();
}

void CPanelEnhance::RunBonusEffect() {
  constexpr int kSounds[] = {14, 13, 12};
  // Grades 0, 1 and 2 play sounds 14, 13 and 12; a higher grade falls back to the first, which
  // keeps the index inside the table.
  Sound(kSounds[grade_ < 3 ? grade_ : 0]);
  StopLoop(kEffectLayer, kLoopTag);
  User().SetUnitGainExp(base_, experience_);
  // The grade's extra experience: the reply's record over the card's; none when it is lower.
  const CUnitCard* base = BaseCard();
  const uint32_t had = base ? base->GetDBInfo().Experience : 0;
  // With 500 on the card and 650 in the reply the extra is 150. With 480 in the reply the unsigned
  // difference would wrap, so it becomes 0.
  experience_ = result_.Experience > had ? result_.Experience - had : 0;
  levels_ = base ? army_rules::GainLevels(base->GetDBInfo().Level, had, base->GetMaxLevel(), experience_).levels : 0;
  // Replaces the raw difference with the part that counts up to the maximum level; the second
  // gauge run is given this value.
  if (base) experience_ = army_rules::GainLevels(base->GetDBInfo().Level, had, base->GetMaxLevel(), experience_).experience;
  SetLabelAt(this, {1000, 1200, 1250, 1251}, Plus(levels_));
  runAction(engine::Sequence::create({engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { EnhanceFSM(); })}));
}

void CPanelEnhance::ResetFSM() {
  if (engine::Node* effects = FindByTagPath(this, {1000, 1200, kEffectLayer})) effects->removeAllChildren();
  experience_ = credit_ = 0;
  levels_ = grade_ = 0;
  // The step goes back to 0 before Refresh, because UpdateInfo returns without drawing while a
  // step is under way.
  step_ = 0;
  CommitResult();
  SetMenusEnabled(true);
  Refresh();
}

void CPanelEnhance::SkipExpGaugeAction() {
  if ((step_ != 3 && step_ != 5) || levels_ < 2) return;
  // One level is left on purpose: the next stretch then goes through RunLevelUpEffect, which ends
  // the level count in the usual way. From 5 levels and a final fill of 35 the target becomes 135.
  levels_ = 1;
  const float target = RemainingFraction(shownExperience_) + 100.0f;
  if (auto* after = FindAs<CGaugeBar>(this, {1000, 1200, 1220, 1221})) after->initGauage(target);
  if (auto* now = FindAs<CGaugeBar>(this, {1000, 1200, 1220, 1222}); now && now->getBar()) now->setCurrent(target);
}

bool CPanelEnhance::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
  // The conditions of SkipExpGaugeAction are repeated here so that a touch is consumed only when
  // there is something to skip; any other touch goes to the frame.
  if ((step_ == 3 || step_ == 5) && levels_ >= 2 && CPanelBase::ccTouchBegan(touch, event)) {
    SkipExpGaugeAction();
    return true;
  }
  return CUnitFeedFrame::ccTouchBegan(touch, event);
}
