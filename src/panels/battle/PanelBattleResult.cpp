/*
 * Fills the screen shown after a battle, animates it in stages and leads the player out of the
 * battle scene. Open loads the layout and fills the reward rows, gained units, restart button and
 * participants from the calculator's result and the user's state. Gauge reports arriving in
 * CallbackMethod end the first stage, OnParticipatedUnitEffectEnd starts the second and
 * OnRewardUnitEffectEnd the third, with m_stage keeping each from starting twice. Both buttons go
 * through LeaveTo, where m_left lets a single scene change pass.
 */
#include "panels/battle/PanelBattleResult.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battlescene/scene/BaseCampReturn.h"
#include "battlescene/scene/BattleScene.h"
#include "battlescene/scene/BattleStartInfo.h"
#include "data/DataFileLoader.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "data/tables/OperationAreaRecords.h"
#include "data/tables/ShopRecords.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "panels/battle/PanelNodes.h"
#include "platform/Macro.h"
#include "platform/RuntimeBridge.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/Gauge.h"
#include "ui/GaugeBar.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/UIXmlParser.h"
#include "ui/rows/ResultUnitMenuItem.h"

namespace {

constexpr int kNoticeStyle = 1;
constexpr unsigned short kNoSlotTitle = 2;
constexpr unsigned short kNoSlotText = 50012;
constexpr uint8_t kVersusMode = _sBattleStartInfomation::kDeckSubKind;
constexpr engine::Color3B kCappedColour{255, 190, 16};
constexpr float kRowStep = 0.2f;  // seconds between one row's animation and the next
constexpr const char* kExperienceIcon = "image_common_icon_icon_xp.png";
constexpr const char* kCreditIcon = "image_common_icon_icon_credit.png";
constexpr uint8_t kEventMode = 1;
constexpr uint8_t kChallengeMode = 2;

using engine::DelayTime;
using engine::FadeIn;
using engine::FadeOut;
using engine::ScaleTo;
using engine::Sequence;
using engine::Spawn;

// A sprite of the frame, or an empty one when the art is missing (the timing stays).
engine::Sprite* PictureOrBlank(const char* frame) {
  // When no units were gained, OnParticipatedUnitEffectEnd hangs the step to the next stage on
  // such a sprite, so a blank node must exist to carry the callback.
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  return sprite ? sprite : engine::Sprite::create();
}

// The animated gauge of a participating row; null when the row has none that runs (a gauge
// without its bar never runs).
CGaugeBar* RunningGauge(engine::Node* row) {
  // Looks at direct children only and takes the first gauge that qualifies; SetParticipatedUnit
  // counts on a null here to expect no report from the row.
  for (engine::Node* child : row->getChildren()) {
    auto* gauge = dynamic_cast<CGaugeBar*>(child);
    if (gauge && gauge->isAnimated() && gauge->getBar()) return gauge;
  }
  return nullptr;
}

// Shown at the opacity and scale, then after the delay the actions in order.
void Reveal(engine::Node* node, uint8_t opacity, float scale, float delay,
            std::initializer_list<engine::FiniteTimeAction*> actions) {
  // The starting look is applied at once, not after the delay. Callers pass opacity 0, so the node
  // is visible to the engine yet unseen until its fade begins. A null node is skipped, which lets
  // callers pass lookups straight in.
  if (!node) return;
  node->setVisible(true);
  node->setOpacity(opacity);
  node->setScale(scale);
  std::vector<engine::FiniteTimeAction*> steps{DelayTime::create(delay)};
  steps.insert(steps.end(), actions.begin(), actions.end());
  node->runAction(Sequence::create(steps));
}

}  // namespace

// Walks the tool events until one matches the place, kind, campaign and time window and still has
// room for this user. A matching event that is used up does not end the search, as a later one may
// still allow the replay.
bool EventReplayAllowed(const CEventInfoMgr& events, const CUserInfoMgr& user, uint16_t campaign,
                        int64_t now) {
  constexpr uint8_t kEventBattleList = 4;
  constexpr int32_t kEventBattle = 8;
  // Locations are 16-bit and start at 1, so the count is capped at 65535; the wider loop variable
  // can then pass the cap and end the loop.
  const std::size_t count = std::min<std::size_t>(events.GetToolEventCount(), UINT16_MAX);
  for (std::size_t n = 1; n <= count; ++n) {
    const _sToolEventInfo* event = events.GetToolEventInfoByLoc(uint16_t(n));
    // Both ends of the window count as running: a time equal to StartTime or EndTime still
    // matches.
    if (!event || event->Location != kEventBattleList || event->Kind != kEventBattle ||
        event->EventBattle != campaign || now < event->StartTime || event->EndTime < now) {
      continue;
    }
    // A user without a record for the event counts as 0 clears. With MaxCount 3, a count of 1
    // gives 2 < 3 and allows the replay, while a count of 2 gives 3 < 3 and does not. The sum is
    // taken in 64 bits so it cannot wrap.
    const _sUserEventInfo* mine = user.GetMyUserEventInfoByIndex(event->EventIndex);
    if (uint64_t(mine ? mine->Count : 0) + 1 < event->MaxCount) return true;
  }
  return false;
}

// With 5 daily entries, 3 played gives 4 >= 5 and leaves one, while 4 played gives 5 >= 5 and
// counts as used.
bool ChallengeAllowanceUsed(uint8_t playedToday, const _sVIPBenefits* vip) {
  return !vip || int(playedToday) + 1 >= vip->dailyChallengeEntries;
}

// The division drops the remainder before 1 is added, so an exact multiple gains a whole block of
// empty rows: 15 units give (3 + 1) * 5 = 20.
std::size_t ParticipatingRows(std::size_t units) { return std::max<std::size_t>(10, (units / 5 + 1) * 5); }

// Campaign 203 numbered by achievement gives 3 + 24 = 27; campaign 4 without that numbering gives
// 4 + 15 = 19.
int CampaignAchievement(uint16_t campaign, bool achievementNumbering) {
  return achievementNumbering ? campaign % 100 + 24 : campaign + 15;
}

// With 3 clears and 10 missions, playing mission 4 leads to mission 5 and, when clears count, a
// clear count of 4. Replaying mission 2 stays on 2 and leaves the count at 3.
CampaignReturn ReturnAfterCampaign(uint16_t played, uint8_t clearCount, uint16_t lastMission,
                                   bool countsClears) {
  CampaignReturn next;
  // The last mission has no successor, so the same mission is shown again. Completion is reported
  // while the old clear count is still below it: 9 clears and mission 10 complete the campaign, 10
  // clears do not complete it again.
  if (played == lastMission) {
    next.mission = played;
    next.campaignComplete = clearCount < played;
  } else {
    next.mission = played == clearCount + 1 ? uint16_t(played + 1) : played;
  }
  // The count never goes down, and it stops at 255 because it is stored in one byte.
  next.clearCount = countsClears && played >= clearCount ? uint8_t(std::min<uint16_t>(played, 255))
                                                         : clearCount;
  return next;
}

CBattleScene* CPanelBattleResult::Scene() const { return battle_panels::BattleSceneOf(GetSceneBase()); }

bool CPanelBattleResult::Open(uint8_t, ICallBackHandler*, unsigned long) {
  CBattleScene* scene = Scene();
  // The Init methods below use the scene and the user without checking them, so opening is refused
  // before anything is built.
  if (!scene || !scene->Services().user) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    return false;
  }
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  scene->removeChildByTag(kBriefInfoTag);
  const _sBattleStartInfomation& info = scene->StartInfo();
  CSettingInfoMgr* settings = scene->Services().settings;
  // Only campaign battles of mode 0 played outside the tutorial are remembered as the last battle
  // and mission.
  if (!TutorialHook::IsRunning() && info.BattleKind == eBattleKind_Campaign && info.SubKind == 0 &&
      settings) {
    settings->settings.lastBattle = info.CampaignId;
    settings->settings.lastMission = info.MissionId;
    settings->Save();
  }
  // The order matters. Both reward methods read the auto-battle series, which InitReStartBattle
  // ends. SetParticipatedUnit may start the next stages at once when no gauge runs, and these need
  // the reward rows, gained units and blueprints already in place.
  InitRewardResources();
  InitRewardUnit();
  InitReStartBattle();
  SetParticipatedUnit();
  UnlockAchievements();
  TutorialHook::NextStepIfRunning(1);
  return true;
}

void CPanelBattleResult::InitRewardUnit() {
  CBattleScene* scene = Scene();
  const CUserInfoMgr& user = *scene->Services().user;
  const _sBattleResult& result = scene->Manager().GetCalculator()->BattleResult();
  std::vector<uint16_t> gained;
  // During an auto-battle series the list shows the units gathered over the series instead of
  // those of the last battle.
  if (user.GetAutoBattle().running) {
    gained = user.GetAutoBattle().gainedUnitSpecIds;
  } else {
    // The reported count is limited to kMaxRewardUnits before it serves as the length of the
    // copied range.
    const int count = std::min<int>(result.RewardUnitCount, _sBattleResult::kMaxRewardUnits);
    gained.assign(result.RewardUnitIds, result.RewardUnitIds + count);
  }
  m_gainedUnits = 0;
  if (auto* menu = dynamic_cast<CCScrollMenu*>(battle_panels::FindNode(this, eGainedUnits))) {
    // The list is padded with rows of spec 0 up to the minimum: two gained units make four rows,
    // tagged 3101 to 3104, of which only the first two raise m_gainedUnits and are animated later.
    const std::size_t rows = std::max(gained.size(), kMinimumGainedRows);
    for (std::size_t i = 0; i < rows; ++i) {
      const uint16_t spec = i < gained.size() ? gained[i] : 0;
      CBattleRewardUnitMenuItem* row = CBattleRewardUnitMenuItem::create(spec);
      if (!row) continue;
      menu->addChild(row, 0, eFirstGainedUnit + int(i));
      if (spec != 0) ++m_gainedUnits;
    }
    menu->setScrollOffset(0);
    menu->setScrollingEnabled(false);  // until the reward rows animate
  }
  m_blueprints = result.BluePrints;
  engine::Node* holder = battle_panels::FindNode(this, eBlueprintHolder);
  if (m_blueprints == 0 || !holder) return;
  // The sum is widened to 64 bits so it cannot wrap. Reaching the maximum exactly is not capped;
  // one blueprint more is.
  m_blueprintsCapped =
      uint64_t(user.resource.Amounts[_sUserResourceInfo::kBlueprints]) + m_blueprints > kRewardStockMaximum;
  // Both sprites are created hidden here and found again by tag in OnParticipatedUnitEffectEnd,
  // which reveals them. The maximum mark has the lower z-order, behind the blueprint and its
  // count.
  engine::Sprite* maximum = PictureOrBlank("image_battle_ui_result_blueprint_max.png");
  maximum->setVisible(false);
  holder->addChild(maximum, 0, eBlueprintMaximum);
  engine::Sprite* blueprint = PictureOrBlank("image_common_icon_icon_blueprint.png");
  blueprint->setContentSize({100, 100});
  blueprint->setVisible(false);
  if (engine::LabelTTF* count = engine::LabelTTF::create(std::to_string(m_blueprints), "", 24)) {
    count->setColor(m_blueprintsCapped ? kCappedColour : engine::Color3B{255, 255, 255});
    count->setPosition(50, 50);
    blueprint->addChild(count);
  }
  holder->addChild(blueprint, 1, eBlueprint);
}

void CPanelBattleResult::SetParticipatedUnit() {
  const _sBattleResult& result = Scene()->Manager().GetCalculator()->BattleResult();
  auto* menu = dynamic_cast<CCScrollMenu*>(battle_panels::FindNode(this, eParticipants));
  m_gauges.Clear();
  // Without a list or without units no rows are added, not even empty ones, and no gauge is
  // expected, so the first stage ends right below.
  if (menu && !result.UnitExp.empty()) {
    std::vector<CParticipatedUnitMenuItem*> rows;
    // A row with a running gauge owes one report plus one for each level gained: a unit that rose
    // two levels owes three.
    for (const _sBattleUnitExp& unit : result.UnitExp) {
      CParticipatedUnitMenuItem* row = CParticipatedUnitMenuItem::create(unit, false, this, nullptr);
      if (!row) continue;
      rows.push_back(row);
      // A row whose gauge does not run reports nothing and is owed nothing.
      if (CGaugeBar* gauge = RunningGauge(row)) m_gauges.Expect(gauge, 1 + row->GetLevelUpCount());
    }
    // Highest new level first; the stable sort keeps units of equal level in the order of the
    // result. Expected reports are tied to the gauge and not to the position, so sorting
    // afterwards does not disturb them.
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
      return a->GetNewLevel() > b->GetNewLevel();
    });
    for (CParticipatedUnitMenuItem* row : rows) menu->addChild(row);
    // Seven units get three empty rows, from index 7 up to 10.
    for (std::size_t i = result.UnitExp.size(); i < ParticipatingRows(result.UnitExp.size()); ++i) {
      if (CParticipatedUnitMenuItem* empty = CParticipatedUnitMenuItem::create({}, true, this, nullptr)) {
        menu->addChild(empty);
      }
    }
    menu->setScrollOffset(0);
  }
  // Nothing to wait for: the next stage at once.
  if (m_gauges.Done()) OnParticipatedUnitEffectEnd();
}

void CPanelBattleResult::CallbackMethod(unsigned long id, void* data) {
  // Reports that arrive after the gauge stage are dropped, so a late one cannot start the later
  // stages again.
  if (id != kGaugeReport || !data || m_stage != eStage_Gauges) return;
  auto* gauge = dynamic_cast<CGaugeBar*>(static_cast<CGauge*>(data));
  if (!gauge) return;
  // Standing at 100 % at the end of a run: a wrap to the next level shows 0 when it reports.
  const bool atFull = std::fabs(gauge->getCurrent() - 100.0f) < 0.01f && gauge->getValue() <= 100.0f;
  // The full state was read before this reset and is handed to Report below, because the gauge no
  // longer stands at 100 afterwards.
  if (atFull) gauge->initGauage(0);  // a new level starts empty
  if (auto* row = dynamic_cast<CParticipatedUnitMenuItem*>(gauge->getParent())) row->SetMaxLevelCover();
  if (m_gauges.Report(gauge, atFull)) OnParticipatedUnitEffectEnd();
}

void CPanelBattleResult::OnParticipatedUnitEffectEnd() {
  // The stage moves on before any animation starts, so a second call returns here.
  if (m_stage != eStage_Gauges) return;
  m_stage = eStage_Units;
  // With nothing to show in the second stage, the reward rows start without a pause.
  if (m_gainedUnits == 0 && m_blueprints == 0) {
    OnRewardUnitEffectEnd();
    return;
  }
  if (auto* menu = dynamic_cast<CCScrollMenu*>(battle_panels::FindNode(this, eGainedUnits))) {
    for (std::size_t i = 0; i < m_gainedUnits; ++i) {
      if (auto* row = dynamic_cast<CBattleRewardUnitMenuItem*>(menu->getChildByTag(eFirstGainedUnit + int(i)))) {
        // Rows start 0.2 seconds apart, so the third one begins after 0.4 seconds.
        row->RunAnimation(float(i) * kRowStep);
      }
    }
  }
  const auto rewards = [this] { OnRewardUnitEffectEnd(); };
  // Exactly one source may lead on to the reward rows. With gained units it is this timer, and the
  // blueprint branches below then add no callback. Three units wait 3 * 0.2 + 0.6 = 1.2 seconds,
  // which leaves the last row 0.8 seconds after its start.
  if (m_gainedUnits != 0) {
    runAction(Sequence::create({DelayTime::create(float(m_gainedUnits) * kRowStep + 0.6f),
                                engine::CallFunc::create(rewards)}));
  }
  engine::Node* holder = battle_panels::FindNode(this, eBlueprintHolder);
  if (m_blueprints == 0 || !holder) {
    // Reached without units only when blueprints were gained but the layout has no holder for
    // them; the stage must still move on.
    if (m_gainedUnits == 0) rewards();
    return;
  }
  if (engine::Node* blueprint = holder->getChildByTag(eBlueprint)) {
    Reveal(blueprint, 0, 1.75f, 0, {Spawn::create({ScaleTo::create(0.3f, 1.25f), FadeIn::create(0.3f)})});
    // Without gained units the blueprint's own 0.3-second entrance times the next stage.
    if (m_gainedUnits == 0) {
      blueprint->runAction(Sequence::create({DelayTime::create(0.3f), engine::CallFunc::create(rewards)}));
    }
  } else if (m_gainedUnits == 0) {
    rewards();
  }
  if (m_blueprintsCapped) Reveal(holder->getChildByTag(eBlueprintMaximum), 0, 1.0f, 0, {FadeIn::create(0.3f)});
}

void CPanelBattleResult::OnRewardUnitEffectEnd() {
  if (m_stage == eStage_Rewards) return;
  m_stage = eStage_Rewards;
  // InitRewardUnit locked scrolling so the list would stand still during its animation.
  if (auto* menu = dynamic_cast<CCScrollMenu*>(battle_panels::FindNode(this, eGainedUnits))) {
    menu->setScrollingEnabled(true);
  }
  engine::Node* holder = battle_panels::FindNode(this, eRewardRows);
  if (!holder) return;
  // Row tags are 100 apart, so row 0 is 1100 and row 2 is 1300, as InitRewardResources looked them
  // up.
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    AnimateRewardRow(holder->getChildByTag(eFirstRow + 100 * int(i)), m_rows[i], float(i) * kRowStep);
  }
}

// Counted from the row's delay, the frame comes at 0, the icon and amount at 0.3 and the cap mark
// and flash at 0.7 seconds. InitRewardResources hid these parts, and Reveal makes them visible
// again.
void CPanelBattleResult::AnimateRewardRow(engine::Node* row, const ResultRewardRow& reward, float d) {
  if (!row) return;
  engine::Node* frame = row->getChildByTag(eFrame);
  Reveal(frame, 0, 1.5f, d, {Spawn::create({ScaleTo::create(0.3f, 1.0f), FadeIn::create(0.3f)})});
  Reveal(row->getChildByTag(eIcon), 0, 1.5f, d + 0.3f,
         {Spawn::create({ScaleTo::create(0.2f, 0.75f), FadeIn::create(0.2f)})});
  engine::Node* amount = row->getChildByTag(eAmount);
  Reveal(amount, 0, 1.0f, d + 0.3f, {FadeIn::create(0.1f)});
  if (frame) {
    const engine::Size size = frame->getContentSize();
    if (reward.capped) {
      if (amount) amount->setColor(kCappedColour);
      engine::Sprite* mark = PictureOrBlank("image_battle_ui_result_resource_max.png");
      mark->setPosition(size.width / 2, size.height / 2);
      frame->addChild(mark);
      Reveal(mark, 0, 1.0f, d + 0.7f, {FadeIn::create(0.1f)});
    }
    engine::Sprite* flash = PictureOrBlank("image_battle_ui_result_reward_list_effect.png");
    flash->setPosition(size.width / 2, size.height / 2);
    frame->addChild(flash);
    Reveal(flash, 0, 2.0f, d + 0.7f,
           {Spawn::create({ScaleTo::create(0.1f, 1.0f), FadeIn::create(0.1f)}), FadeOut::create(0.1f),
            FadeIn::create(0.1f), FadeOut::create(0.1f)});
  }
  const bool experience = reward.icon == kExperienceIcon;
  // Only the experience and credit rows reveal a bonus; on other rows, or with a bonus of "0", the
  // bonus parts stay hidden.
  if ((!experience && reward.icon != kCreditIcon) || reward.bonus.empty() || reward.bonus == "0") return;
  // Bonuses wait for the whole list and not just for their own row. With ten rows the last flash
  // ends at 1.8 + 0.7 + 0.4 = 2.9 seconds, the experience bonus starts at 3.1 and the credit bonus
  // at 3.3.
  const float t = float(m_rows.size()) * kRowStep + (experience ? 1.1f : 1.3f);
  Reveal(row->getChildByTag(eBonusSprite), 0, 2.0f, t,
         {Spawn::create({ScaleTo::create(0.4f, 1.0f), FadeIn::create(0.4f)})});
  Reveal(row->getChildByTag(eBonusLabel), 0, 1.0f, t + 0.3f, {FadeIn::create(0.2f)});
}

void CPanelBattleResult::UnlockAchievements() {
  CBattleScene* scene = Scene();
  const _sBattleStartInfomation& info = scene->StartInfo();
  const CDataFileLoader* loader = scene->Services().loader;
  if (info.BattleKind != eBattleKind_Campaign || info.SubKind != 0 || !loader) return;
  const _sCampaign_Node* campaign = loader->GetCampaignData(info.CampaignId);
  // Only the campaign's last mission reports the achievement. The clear count is not consulted, so
  // replaying that mission reports it again.
  if (!campaign || info.MissionId != campaign->head.missionCount) return;
  singleton<CRuntimeBridge>::InstancePtr()->GoogleAchievements(
      CampaignAchievement(info.CampaignId, campaign->head.achievementNumbering != 0), 1, false);
}

void CPanelBattleResult::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelBattleResult::OnConfirm));
  RegisterHandler(2, engine::menuSelector(&CPanelBattleResult::OnReStartBattle));
}

void CPanelBattleResult::InitRewardResources() {
  CBattleScene* scene = Scene();
  const BattleServices& services = scene->Services();
  CUserInfoMgr& user = *services.user;
  const _sVIPBenefits* vip =
      services.loader ? services.loader->GetVIPBenefitData(user.vip.VipLevel) : nullptr;
  engine::Node* holder = battle_panels::FindNode(this, eRewardRows);
  // Without a VIP record m_rows stays empty, and the loop below then removes all the prepared rows
  // from the layout.
  if (vip) {
    singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
        "ui/image/common/icon/icon.plist", eSheetSource::External, eSheetKeep::Temporary);
    // Taken as a copy because a running series replaces it with its sums; the calculator's own
    // result stays as it was.
    _sBattleResult result = scene->Manager().GetCalculator()->BattleResult();
    const CUserInfoMgr::AutoBattle& series = user.GetAutoBattle();
    if (series.running) result = series.sums;
    // Being at the level cap is not enough: the user's levelUp flag must be set as well.
    const bool reachedCap = user.basic.Profile.Level >= user.gsSetting.PlayerLevelCap && user.levelUp;
    m_rows = BuildRewardRows(result, user, *vip, reachedCap);
    if (m_rows.size() > kRewardRowSlots) m_rows.resize(kRewardRowSlots);
  }
  if (!holder) return;
  for (std::size_t i = 0; i < kRewardRowSlots; ++i) {
    engine::Node* row = holder->getChildByTag(eFirstRow + 100 * int(i));
    if (!row) continue;
    // The layout brings a fixed number of rows, and those without a reward are taken out.
    // OnRewardUnitEffectEnd later looks up only the rows that m_rows covers.
    if (i >= m_rows.size()) {
      row->removeFromParent();
      continue;
    }
    const ResultRewardRow& reward = m_rows[i];
    auto* icon = dynamic_cast<engine::Sprite*>(row->getChildByTag(eIcon));
    engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(reward.icon);
    // If the frame is not in the cache, the icon keeps the picture from the layout.
    if (icon && frame) icon->setDisplayFrame(frame);
    battle_panels::SetLabel(row, eAmount, std::to_string(reward.amount));
    if (reward.bonus.empty()) {
      row->removeChildByTag(eBonusSprite);
      row->removeChildByTag(eBonusLabel);
    } else {
      battle_panels::SetLabel(row, eBonusLabel, reward.bonus);
    }
    // Everything in the row stays hidden until AnimateRewardRow reveals it part by part.
    for (engine::Node* part : row->getChildren()) part->setVisible(false);
  }
}

uint16_t CPanelBattleResult::RestartCost() const {
  const _sMission_Data* mission = Scene()->Manager().MissionData();
  return mission ? mission->tacticPointCost : 0;
}

// Goes through the reasons against a restart, from the auto-battle series to missing tactic
// points, and returns at the first that applies. Only when none does is the button enabled and its
// cost written.
void CPanelBattleResult::InitReStartBattle() {
  CBattleScene* scene = Scene();
  CUserInfoMgr& user = *scene->Services().user;
  engine::MenuItem* restart = Button(eRestart);
  engine::Node* cost = battle_panels::FindNode(this, eRestartCost);
  const auto disable = [&](bool hideCost) {
    if (restart) restart->setEnabled(false);
    if (cost && hideCost) cost->setVisible(false);
  };
  const _sBattleStartInfomation& info = scene->StartInfo();
  // The series ends here, after the reward methods have read its sums and units. The button is
  // disabled but its cost node is left as it is.
  if (user.GetAutoBattle().running) {
    disable(false);
    user.EndAutoBattle();
    return;
  }
  if (info.SubKind == _sBattleStartInfomation::kTutorialSubKind) {
    disable(true);
    return;
  }
  // The disabled button serves as a display for the cell's reward instead.
  if (info.BattleKind == eBattleKind_Versus) {
    disable(true);
    ShowCellReward(restart);
    return;
  }
  const uint16_t points = RestartCost();
  // Without a session the time is 0, which lies before any event with a positive start time, so
  // the replay counts as closed.
  const bool eventClosed =
      info.SubKind == kEventMode &&
      !EventReplayAllowed(*singleton<CEventInfoMgr>::InstancePtr(), user, info.CampaignId,
                          scene->Services().session ? scene->Services().session->ServerNow() : 0);
  const CDataFileLoader* loader = scene->Services().loader;
  const bool challengesUsed =
      info.SubKind == kChallengeMode &&
      ChallengeAllowanceUsed(user.detail.Counters[_sUserDetailInfo::kChallengeModeState],
                             loader ? loader->GetVIPBenefitData(user.vip.VipLevel) : nullptr);
  // Tactic points equal to the cost are enough; only fewer refuse the restart.
  if (user.detail.TacticPoint < points || eventClosed || challengesUsed) {
    disable(true);
    return;
  }
  if (restart) restart->setEnabled(true);
  battle_panels::SetLabel(this, eRestartCost, std::to_string(points));
}

void CPanelBattleResult::ShowCellReward(engine::MenuItem* restart) {
  auto* button = dynamic_cast<engine::MenuItemSprite*>(restart);
  if (!button) return;
  // The disabled picture is the one replaced, since InitReStartBattle has already disabled the
  // button.
  if (engine::Sprite* look = engine::Sprite::createWithSpriteFrameName("image_battle_ui_result_reward_resource.png")) {
    button->setDisabledImage(look);
  }
  // The versus battle's cell: row in the low byte, column in the high one, as the map tags it.
  const uint16_t target = uint16_t(Scene()->StartInfo().OperationValue);
  const CDataFileLoader* loader = Scene()->Services().loader;
  // A target of 0x0203 asks for row 3 and column 2.
  const _sOperationAreaData* cell =
      loader ? loader->GetDataDeposit().GetOperationAreaData(uint8_t(target & 0xFF), uint8_t(target >> 8))
             : nullptr;
  if (!cell) {
    button->setColor({100, 100, 100});
    return;
  }
  // Indexed by the cell's rewardResource. Value 0 and values past the end have no picture, yet the
  // amount below is still written.
  static constexpr const char* kIcons[] = {nullptr,
                                           "image_common_icon_icon_gold.png",
                                           "image_common_icon_icon_credit.png",
                                           "image_common_icon_icon_rp.png",
                                           "image_common_icon_icon_premote.png",
                                           "image_common_icon_icon_construct.png"};
  const engine::Size size = button->getContentSize();
  if (cell->rewardResource < std::size(kIcons) && kIcons[cell->rewardResource]) {
    engine::Sprite* icon = PictureOrBlank(kIcons[cell->rewardResource]);
    icon->setContentSize({48, 48});
    icon->setPosition(size.width * 0.5f, size.height * 0.52f);
    button->addChild(icon, 1, eCellRewardIcon);
  }
  if (engine::LabelTTF* amount = engine::LabelTTF::create(std::to_string(cell->rewardAmount), "", 24)) {
    amount->setColor({255, 255, 255});
    amount->setPosition(size.width * 0.5f, size.height * 0.34f);
    button->addChild(amount, 1, eCellRewardAmount);
  }
}

bool CPanelBattleResult::IsRestartEnabled() const {
  // A missing button counts as disabled, which also makes OnReStartBattle refuse.
  const engine::MenuItem* restart = Button(eRestart);
  return restart && restart->isEnabled();
}

engine::MenuItem* CPanelBattleResult::Button(int tag) const {
  // The search is limited to the children of the button node, because tags as small as 1 and 2 are
  // meaningful only there.
  engine::Node* buttons = battle_panels::FindNode(const_cast<CPanelBattleResult*>(this), eButtons);
  return dynamic_cast<engine::MenuItem*>(buttons ? buttons->getChildByTag(tag) : nullptr);
}

void CPanelBattleResult::LeaveTo(uint8_t kind, uint8_t mode, uint16_t campaign, uint16_t mission) {
  if (m_left) return;
  engine::Scene* base = MakeBaseCampScene(kind, mode, campaign, mission);
  if (!base) return;
  // Set only once the new scene exists, so if none could be made both buttons keep working.
  m_left = true;
  engine::Director::instance().replaceScene(base);
}

void CPanelBattleResult::OnConfirm(engine::Ref*) {
  if (m_left) return;  // the other button has chosen the way already
  CBattleScene* scene = Scene();
  const _sBattleStartInfomation& info = scene->StartInfo();
  if (TutorialHook::IsRunning()) return LeaveTo(0, 0, 0, 0);
  if (info.BattleKind == eBattleKind_Versus) return LeaveTo(1, kVersusMode, 0, 0);
  // A missing record or mission leaves with what was played, or to the plain base camp.
  const uint16_t played = info.MissionId;
  const _sCampaign_Node* campaign =
      scene->Services().loader ? scene->Services().loader->GetCampaignData(info.CampaignId) : nullptr;
  // Without a campaign record, or with mission 0, no next mission can be worked out, so the clear
  // count is left untouched.
  if (info.BattleKind != eBattleKind_Campaign || !campaign || played == 0) {
    if (info.CampaignId == 0 || played == 0) return LeaveTo(0, 0, 0, 0);
    return LeaveTo(info.BattleKind, info.SubKind, info.CampaignId, played);
  }
  CUserInfoMgr& user = *scene->Services().user;
  // A reference into the user's state, so the assignment below changes it directly. The slot is
  // the low byte of the campaign number: campaign 259 uses slot 3.
  uint8_t& clears = user.battleClear.States[info.CampaignId & 0xFF];
  const CampaignReturn next =
      ReturnAfterCampaign(played, clears, campaign->head.missionCount, info.SubKind == 0);
  if (next.campaignComplete && scene->Services().settings) {
    scene->Services().settings->transient.campaignCompleteNotice = true;
  }
  // Written after ReturnAfterCampaign has compared against the old count, and before LeaveTo
  // builds the next scene.
  clears = next.clearCount;
  LeaveTo(info.BattleKind, info.SubKind, info.CampaignId, next.mission ? next.mission : played);
}

void CPanelBattleResult::OnReStartBattle(engine::Ref*) {
  if (m_left) return;  // a restart flag now would turn the confirmed way into a restart
  CBattleScene* scene = Scene();
  const _sBattleStartInfomation& info = scene->StartInfo();
  CUserInfoMgr& user = *scene->Services().user;
  // The cost is compared again at the press, in addition to the button's state, because tactic
  // points are read live from the user.
  if (TutorialHook::IsRunning() || info.BattleKind == eBattleKind_Versus ||
      user.detail.TacticPoint < RestartCost() || !IsRestartEnabled()) {
    return;
  }
  const _sBattleResult& result = scene->Manager().GetCalculator()->BattleResult();
  // At least one slot must remain free after the gained units are added. With 100 slots and 98
  // cards, one gained unit gives 99 and passes, while two give 100 and open the notice instead.
  if (user.GetUnitCardCount() + result.RewardUnitCount >= user.GetNumofUnitSlot()) {
    battle_panels::OpenPopup(*scene, kNoticeStyle, kNoSlotTitle, kNoSlotText, 0, nullptr);
    return;
  }
  uint8_t& clears = user.battleClear.States[info.CampaignId & 0xFF];
  // A restart skips OnConfirm, so the clear is recorded here by the same rule: mode 0 only, never
  // lowered, at most 255.
  if (info.SubKind == 0 && info.MissionId >= clears) clears = uint8_t(std::min<uint16_t>(info.MissionId, 255));
  // The flag must be set before LeaveTo. The way out is the same base camp scene as for
  // confirming, but with the mission just played instead of the next one.
  if (scene->Services().settings) scene->Services().settings->transient.battleRestart = true;
  LeaveTo(info.BattleKind, info.SubKind, info.CampaignId, info.MissionId);
}

engine::Node* CPanelBattleResult::FindChild(int id) {
  return id == 82 ? Button(eConfirm) : nullptr;
}
