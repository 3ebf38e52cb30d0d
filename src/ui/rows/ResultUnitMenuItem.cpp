/*
 * Builds the unit slots of a battle's result: one for a unit that took part, with card, experience
 * gauge and level-up effect, and one for a unit gained, whose card appears later. For a
 * participating unit, Init reads the player's stored record, works out the level reached and the
 * gauge's two ends, and starts the animations itself. The effect finishes by calling
 * EndLevelUpEffect, while SetMaxLevelCover has to be called from outside, once per gauge report,
 * to count down the levels. A rewarded unit's card stays hidden until RunAnimation.
 */
#include "ui/rows/ResultUnitMenuItem.h"

#include <algorithm>

#include "data/CallBackHandler.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "state/UnitExpTable.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"
#include "ui/UnitCardView.h"
#include "ui/rows/RowParts.h"

namespace {

enum eTag {
  eTag_ExpBackground = 0,
  eTag_MaxLevelCover = 10,
  eTag_Card = 100,
  eTag_Flash = 1000,
  eTag_Badge = 1001,
  eTag_Glow = 1002,
  eTag_RewardCard = 1001,
};

constexpr unsigned long kGaugeReport = 1;
constexpr const char* kSlotFrame = "image_battle_ui_result_unit_slot_bg.png";

const _sUnit_Spec_Data* specOf(uint16_t id) {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(id);
}

engine::Sprite* transparentSprite(engine::Node* row, int tag, const char* frame, float scale) {
  engine::Sprite* sprite = rows::AddSprite(row, tag, frame, {50, 50});
  if (sprite) {
    sprite->setOpacity(0);
    sprite->setScale(scale);
  }
  return sprite;
}

}  // namespace

float LevelExpPercent(uint32_t experience, unsigned level) {
  if (level >= unsigned(kUnitLevelMax)) return 100;
  const uint32_t from = UNIT_EXP_TABLE[level];
  const uint32_t to = UNIT_EXP_TABLE[level + 1];
  if (to <= from) return 100;
  // Working in double lets experience below the level's start turn negative and be clamped to 0
  // instead of wrapping. With thresholds 100 and 300, experience 150 gives 50 * 100 / 200 = 25
  // percent.
  const double share = (double(experience) - from) * 100 / (to - from);
  return float(std::clamp(share, 0.0, 100.0));
}

CParticipatedUnitMenuItem* CParticipatedUnitMenuItem::create(const _sBattleUnitExp& unit, bool empty,
                                                             engine::Ref* target, engine::MenuHandler) {
  auto* row = new CParticipatedUnitMenuItem;
  return engine::finishCreate(row, row->Init(unit, empty, target));
}

bool CParticipatedUnitMenuItem::Init(const _sBattleUnitExp& unit, bool empty, engine::Ref* target) {
  rows::LoadSheets({"ui/image/battle/ui/result.plist"});
  engine::Sprite* look = rows::FrameSprite(kSlotFrame);
  if (!look) return false;
  const engine::Size own = look->getContentSize();
  look->setContentSize({own.width, own.height * 1.1f});
  if (!initWithNormalSprite(look, look, look, nullptr, nullptr)) return false;
  // An empty slot is finished before `unit` is read; its level and percents keep their zero
  // defaults.
  if (empty) {
    look->setPositionY(look->getPositionY() + 15.5f);
    return true;
  }
  CUserInfoMgr& player = *singleton<CUserInfoMgr>::InstancePtr();
  const _sDBUnitInfo* record = player.GetUnitDBInfoByID(unit.UnitDBID);
  const _sUnit_Spec_Data* spec = record ? specOf(record->SpecID) : nullptr;
  if (!spec) return false;
  const _sDBUnitInfo info = *record;  // the player state may replace its records
  const uint8_t maxLevel = player.GetUnitMaxLevel(&info);

  rows::LoadSheets({"ui/image/common/gauge/gauge.plist", "ui/image/basecamp/building/trainingcenter.plist"});
  rows::AddSprite(this, eTag_ExpBackground, "image_basecamp_building_trainingcenter_xp_bg.png", {50, -0.1f, 50, 0});
  const char* cover = "image_common_gauge_gauge_training_exp_current_cover.png";
  CGaugeBar* current = CGaugeBar::create(cover, "image_common_gauge_gauge_training_exp_current_bar.png", cover,
                                         false, nullptr, 0);
  // Only this second gauge is given the panel and so reports; the cast yields null for a target
  // that is no callback handler, or for no target.
  CGaugeBar* next = CGaugeBar::create(cover, "image_common_gauge_gauge_training_exp_next_bar.png", cover, true,
                                      dynamic_cast<ICallBackHandler*>(target), kGaugeReport);
  const unsigned oldLevel = info.Level;
  // Added in 64 bits, so a sum above 4,294,967,295 does not wrap to a small value; it is cut to
  // that limit before the percent is taken.
  const uint64_t total = uint64_t(info.Experience) + unit.Experience;
  newLevel_ = player.GetUnitLevelWithGainExp(unit.UnitDBID, unit.Experience);
  if (current && next) {
    if (CUnitCardSmallView* view = CUnitCardSmallView::create()) {
      view->Update(info.SpecID, spec->unitType, spec->nation, newLevel_, spec->grade, info.LimitRaise,
                   spec->supplyCost);
      view->setAnchorPoint({0.5f, 0.5f});
      view->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.55f);
      addChild(view, 0, eTag_Card);
    }
    auto* card = dynamic_cast<CUnitCardView*>(getChildByTag(eTag_Card));
    // A rise from level 5 to 8 adds 3 to the count. When the rise reaches the maximum, the cover
    // is held back so that it can follow the gauge.
    if (oldLevel < newLevel_) {
      maxLevelCoverPending_ = newLevel_ >= maxLevel;
      levelUpCount_ += newLevel_ - int(oldLevel);
      RunLevelUpEffect();
      player.SetStatusChangeUnit(eChangeUnitStatus_Level, unit.UnitDBID, true);
    } else if (card) {
      card->SetIsLevelUp(false);
    }
    start_ = LevelExpPercent(info.Experience, oldLevel);
    const uint32_t reached = uint32_t(std::min<uint64_t>(total, UINT32_MAX));
    // A unit starting 40 percent into level 5 and ending 25 percent into level 7 gets start_ 40
    // and end_ 25 + 2 * 100 = 225. The comparison avoids an unsigned wrap should the new level be
    // lower.
    end_ = LevelExpPercent(reached, newLevel_) + float(newLevel_ > oldLevel ? newLevel_ - oldLevel : 0) * 100;
    next->setAnchorPoint({0, 0});
    next->setPosition(35, 7.5f);
    next->initGauage(start_);
    next->setCurrent(end_);
    addChild(next);
    current->setCascadeColorEnabled(true);
    current->setCascadeOpacityEnabled(true);
    current->setAnchorPoint({0, 0});
    current->setPosition(35, 7.5f);
    current->initGauage(start_);
    addChild(current);
    // When the run reaches a level's end, the bar of the old share vanishes after (100 - start_) /
    // 100 seconds, 0.6 for a start of 40; cascading opacity takes its children along.
    if (end_ >= 100) {
      current->runAction(engine::Sequence::create(
          {engine::DelayTime::create(std::abs((100 - start_) / 100)), engine::FadeTo::create(0, 0)}));
    }
  }
  if (newLevel_ >= maxLevel) {
    if (engine::Sprite* coverSprite =
            rows::AddSprite(this, eTag_MaxLevelCover, "image_battle_ui_result_cover_maxlevel.png", {98, -2, 100, 0})) {
      // A unit that was already at its maximum shows the cover at once; one that got there in this
      // battle waits for SetMaxLevelCover.
      coverSprite->setVisible(!maxLevelCoverPending_);
    }
  }
  return true;
}

// Three sprites run side by side. The badge grows in by 0.3 s, settles by 0.4, rests until 0.8,
// then shrinks and moves until 1.0, when the callback fires as it fades. Flash and glow both begin
// at 0.3; the flash ends at 0.8, the glow at 0.5.
void CParticipatedUnitMenuItem::RunLevelUpEffect() {
  rows::LoadSheets({"ui/image/common/icon/animation.plist", "ui/image/common/unit/smallslot.plist"});
  using namespace engine;
  if (Sprite* flash = transparentSprite(this, eTag_Flash, "image_common_unit_smallslot_levelup_effect.png", 1)) {
    flash->runAction(Sequence::create({DelayTime::create(0.3f),
                                       Spawn::create({FadeIn::create(0.1f), RotateTo::create(0.1f, 45)}),
                                       RotateTo::create(0.3f, 135),
                                       Spawn::create({FadeOut::create(0.1f), RotateTo::create(0.1f, 180)})}));
  }
  if (Sprite* badge = transparentSprite(this, eTag_Badge, "image_common_unit_smallslot_levelup_a_0.png", 0.1f)) {
    badge->runAction(Sequence::create(
        {Spawn::create({ScaleTo::create(0.3f, 1), FadeIn::create(0.3f)}), ScaleTo::create(0.1f, 0.96f),
         DelayTime::create(0.4f), Spawn::create({ScaleTo::create(0.2f, 0.5f), MoveBy::create(0.2f, Vec2(-31, -35))}),
         Spawn::create({FadeOut::create(0.1f), CallFunc::create([this] { EndLevelUpEffect(); })})}));
  }
  if (Sprite* glow = transparentSprite(this, eTag_Glow, "image_common_unit_smallslot_levelup_a_1.png", 0.96f)) {
    glow->runAction(Sequence::create({DelayTime::create(0.3f), FadeIn::create(0.1f), FadeOut::create(0.1f)}));
  }
}

void CParticipatedUnitMenuItem::EndLevelUpEffect() {
  auto* card = dynamic_cast<CUnitCardView*>(getChildByTag(eTag_Card));
  if (!card) return;
  card->SetIsLevelUp(true);
  if (engine::Node* badge = card->getChildByTag(10)) {
    badge->setOpacity(0);
    badge->runAction(engine::FadeIn::create(0.1f));
  }
}

// The test uses the count from before the decrement: with a count of 2, the first two calls lower
// it to 1 and 0, and the third finds 0 and shows the cover. Clearing the pending flag keeps later
// calls from starting the fade again.
void CParticipatedUnitMenuItem::SetMaxLevelCover() {
  const int count = levelUpCount_;
  levelUpCount_ = count - 1;
  if (!maxLevelCoverPending_ || count != 0) return;
  maxLevelCoverPending_ = false;
  if (engine::Node* cover = getChildByTag(eTag_MaxLevelCover)) {
    cover->setVisible(true);
    cover->setOpacity(0);
    cover->runAction(engine::Sequence::create({engine::DelayTime::create(2.0f), engine::FadeIn::create(1.0f)}));
  }
}

CBattleRewardUnitMenuItem* CBattleRewardUnitMenuItem::create(uint16_t specId) {
  auto* row = new CBattleRewardUnitMenuItem;
  return engine::finishCreate(row, row->Init(specId));
}

bool CBattleRewardUnitMenuItem::Init(uint16_t specId) {
  rows::LoadSheets({"ui/image/battle/ui/result.plist"});
  if (!rows::InitImages(this, kSlotFrame, kSlotFrame, kSlotFrame, nullptr, nullptr)) return false;
  setEnabled(false);
  if (specId == 0) return true;
  const _sUnit_Spec_Data* spec = specOf(specId);
  CUnitCardSmallView* view = spec ? CUnitCardSmallView::create() : nullptr;
  if (!view) return false;
  view->Update(specId, spec->unitType, spec->nation, 1, spec->grade, 0, spec->supplyCost);
  view->setVisible(false);
  view->setPosition(view->getPosition() + engine::Vec2(5, 5));
  view->SetIsNew(true);
  addChild(view, 1, eTag_RewardCard);
  return true;
}

void CBattleRewardUnitMenuItem::RunAnimation(float delaySeconds) {
  engine::Node* card = getChildByTag(eTag_RewardCard);
  if (!card) return;
  // Opacity goes to 0 as the card turns visible, so it does not show during the delay. With a
  // delay of 0.5 it shrinks from 1.5 to full size while fading in and is complete at 0.8 s.
  card->setVisible(true);
  card->setOpacity(0);
  card->setScale(1.5f);
  card->runAction(engine::Sequence::create(
      {engine::DelayTime::create(delaySeconds),
       engine::Spawn::create({engine::ScaleTo::create(0.3f, 1), engine::FadeIn::create(0.3f)})}));
}
