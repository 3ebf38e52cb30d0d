#include "panels/battle/PanelBattleResult.h"

#include <algorithm>
#include <string>

#include "battle/scene/BaseCampReturn.h"
#include "battle/scene/BattleScene.h"
#include "battle/scene/BattleStartInfo.h"
#include "data/DataFileLoader.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "data/tables/ShopRecords.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/battle/PanelNodes.h"
#include "platform/Macro.h"
#include "platform/TutorialHook.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/ResourceFileManager.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr int kNoticeStyle = 1;
constexpr unsigned short kNoSlotTitle = 2;
constexpr unsigned short kNoSlotText = 50012;
constexpr uint8_t kVersusMode = _sBattleStartInfomation::kDeckSubKind;

}  // namespace

CampaignReturn ReturnAfterCampaign(uint16_t played, uint8_t clearCount, uint16_t lastMission,
                                   bool countsClears) {
  CampaignReturn next;
  if (played == lastMission) {
    next.mission = played;
    next.campaignComplete = clearCount < played;
  } else {
    next.mission = played == clearCount + 1 ? uint16_t(played + 1) : played;
  }
  next.clearCount = countsClears && played >= clearCount ? uint8_t(std::min<uint16_t>(played, 255))
                                                         : clearCount;
  return next;
}

CBattleScene* CPanelBattleResult::Scene() const { return battle_panels::BattleSceneOf(GetSceneBase()); }

bool CPanelBattleResult::Open(uint8_t, ICallBackHandler*, unsigned long) {
  CBattleScene* scene = Scene();
  if (!scene || !scene->Services().user) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    return false;
  }
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  scene->removeChildByTag(kBriefInfoTag);
  const _sBattleStartInfomation& info = scene->StartInfo();
  CSettingInfoMgr* settings = scene->Services().settings;
  if (!TutorialHook::IsRunning() && info.BattleKind == eBattleKind_Campaign && info.SubKind == 0 &&
      settings) {
    settings->settings.lastBattle = info.CampaignId;
    settings->settings.lastMission = info.MissionId;
    settings->Save();
  }
  InitRewardResources();
  InitReStartBattle();
  TutorialHook::NextStepIfRunning(1);
  return true;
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
  if (vip) {
    singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
        "ui/image/common/icon/icon.plist", eSheetSource::External, eSheetKeep::Temporary);
    _sBattleResult result = scene->Manager().GetCalculator()->BattleResult();
    const CUserInfoMgr::AutoBattle& series = user.GetAutoBattle();
    if (series.running) result = series.sums;
    const bool reachedCap = user.basic.Profile.Level >= user.gsSetting.PlayerLevelCap && user.levelUp;
    m_rows = BuildRewardRows(result, user, *vip, reachedCap);
    if (m_rows.size() > kRewardRowSlots) m_rows.resize(kRewardRowSlots);
  }
  if (!holder) return;
  for (std::size_t i = 0; i < kRewardRowSlots; ++i) {
    engine::Node* row = holder->getChildByTag(eFirstRow + 100 * int(i));
    if (!row) continue;
    if (i >= m_rows.size()) {
      row->removeFromParent();
      continue;
    }
    const ResultRewardRow& reward = m_rows[i];
    auto* icon = dynamic_cast<engine::Sprite*>(row->getChildByTag(eIcon));
    engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(reward.icon);
    if (icon && frame) icon->setDisplayFrame(frame);
    battle_panels::SetLabel(row, eAmount, std::to_string(reward.amount));
    if (reward.bonus.empty()) {
      row->removeChildByTag(eBonusSprite);
      row->removeChildByTag(eBonusLabel);
    } else {
      battle_panels::SetLabel(row, eBonusLabel, reward.bonus);
    }
    for (engine::Node* part : row->getChildren()) part->setVisible(false);
  }
}

uint16_t CPanelBattleResult::RestartCost() const {
  const _sMission_Data* mission = Scene()->Manager().MissionData();
  return mission ? mission->tacticPointCost : 0;
}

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
  if (user.GetAutoBattle().running) {
    disable(false);
    user.EndAutoBattle();
    return;
  }
  if (info.SubKind == _sBattleStartInfomation::kTutorialSubKind ||
      info.BattleKind == eBattleKind_Versus) {
    disable(true);
    return;
  }
  const uint16_t points = RestartCost();
  if (user.detail.TacticPoint < points) {
    disable(true);
    return;
  }
  if (restart) restart->setEnabled(true);
  battle_panels::SetLabel(this, eRestartCost, std::to_string(points));
}

bool CPanelBattleResult::IsRestartEnabled() const {
  const engine::MenuItem* restart = Button(eRestart);
  return restart && restart->isEnabled();
}

engine::MenuItem* CPanelBattleResult::Button(int tag) const {
  engine::Node* buttons = battle_panels::FindNode(const_cast<CPanelBattleResult*>(this), eButtons);
  return dynamic_cast<engine::MenuItem*>(buttons ? buttons->getChildByTag(tag) : nullptr);
}

void CPanelBattleResult::LeaveTo(uint8_t kind, uint8_t mode, uint16_t campaign, uint16_t mission) {
  if (m_left) return;
  engine::Scene* base = MakeBaseCampScene(kind, mode, campaign, mission);
  if (!base) return;
  m_left = true;
  engine::Director::instance().replaceScene(base);
}

void CPanelBattleResult::OnConfirm(engine::Ref*) {
  CBattleScene* scene = Scene();
  const _sBattleStartInfomation& info = scene->StartInfo();
  if (TutorialHook::IsRunning()) return LeaveTo(0, 0, 0, 0);
  if (info.BattleKind == eBattleKind_Versus) return LeaveTo(1, kVersusMode, 0, 0);
  // A missing record or mission leaves with what was played, or to the plain base camp.
  const uint16_t played = info.MissionId;
  const _sCampaign_Node* campaign =
      scene->Services().loader ? scene->Services().loader->GetCampaignData(info.CampaignId) : nullptr;
  if (info.BattleKind != eBattleKind_Campaign || !campaign || played == 0) {
    if (info.CampaignId == 0 || played == 0) return LeaveTo(0, 0, 0, 0);
    return LeaveTo(info.BattleKind, info.SubKind, info.CampaignId, played);
  }
  CUserInfoMgr& user = *scene->Services().user;
  uint8_t& clears = user.battleClear.States[info.CampaignId & 0xFF];
  const CampaignReturn next =
      ReturnAfterCampaign(played, clears, campaign->head.missionCount, info.SubKind == 0);
  if (next.campaignComplete && scene->Services().settings) {
    scene->Services().settings->transient.campaignCompleteNotice = true;
  }
  clears = next.clearCount;
  LeaveTo(info.BattleKind, info.SubKind, info.CampaignId, next.mission ? next.mission : played);
}

void CPanelBattleResult::OnReStartBattle(engine::Ref*) {
  CBattleScene* scene = Scene();
  const _sBattleStartInfomation& info = scene->StartInfo();
  CUserInfoMgr& user = *scene->Services().user;
  if (TutorialHook::IsRunning() || info.BattleKind == eBattleKind_Versus ||
      user.detail.TacticPoint < RestartCost()) {
    return;
  }
  const _sBattleResult& result = scene->Manager().GetCalculator()->BattleResult();
  if (user.GetUnitCardCount() + result.RewardUnitCount >= user.GetNumofUnitSlot()) {
    battle_panels::OpenPopup(*scene, kNoticeStyle, kNoSlotTitle, kNoSlotText, 0, nullptr);
    return;
  }
  uint8_t& clears = user.battleClear.States[info.CampaignId & 0xFF];
  if (info.SubKind == 0 && info.MissionId >= clears) clears = uint8_t(std::min<uint16_t>(info.MissionId, 255));
  if (scene->Services().settings) scene->Services().settings->transient.battleRestart = true;
  LeaveTo(info.BattleKind, info.SubKind, info.CampaignId, info.MissionId);
}

engine::Node* CPanelBattleResult::FindChild(int id) {
  return id == 82 ? Button(eConfirm) : nullptr;
}
