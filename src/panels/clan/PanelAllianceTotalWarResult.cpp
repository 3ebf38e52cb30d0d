#include "panels/clan/PanelAllianceTotalWarResult.h"

#include <string>

#include "battle/BattleCalculatorForATW.h"
#include "battlescene/scene/BaseCampReturn.h"
#include "battlescene/scene/BattleScene.h"
#include "data/Singleton.h"
#include "engine/Director.h"
#include "panels/clan/AllianceWarRules.h"
#include "panels/clan/TwoObjectAlign.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/RowParts.h"

namespace {
constexpr uint8_t kReturnMode = 6;  // the base camp reopens the war panel from it
}  // namespace

CPanelAllianceTotalWarResult* CPanelAllianceTotalWarResult::create(CSceneBase* scene) {
  auto* panel = new CPanelAllianceTotalWarResult;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelAllianceTotalWarResult::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  UpdateResultInfo();
  return true;
}

void CPanelAllianceTotalWarResult::HandlerRegisterStep() {
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelAllianceTotalWarResult::OnConfirm));
}

CBattleScene* CPanelAllianceTotalWarResult::Scene() const { return dynamic_cast<CBattleScene*>(GetSceneBase()); }

void CPanelAllianceTotalWarResult::UpdateResultInfo() {
  CBattleScene* scene = Scene();
  if (scene == nullptr) return;
  engine::Node* page = FindByTagPath(this, {eSwitch, ePage});
  CMacro::SelectComboItem(getChildByTag(eSwitch), ePage);
  if (page == nullptr) return;
  const auto* war = dynamic_cast<const CBattleCalculatorForATW*>(scene->Manager().GetCalculator());
  const long long flags = war ? war->FlagsTaken() : 0;
  const long long score = war ? war->WarScore() : 0;
  if (SetLabelAt(page, {eFlags, eFlagsLabel}, "+" + std::to_string(flags))) {
    TwoObjectCenterAlign(FindByTagPath(page, {eFlags, eFlagsIcon}), FindByTagPath(page, {eFlags, eFlagsLabel}), kPairGap);
  }
  if (SetLabelAt(page, {eScore, eScoreLabel}, "+" + std::to_string(score))) {
    TwoObjectCenterAlign(FindByTagPath(page, {eScore, eScoreIcon}), FindByTagPath(page, {eScore, eScoreLabel}), kPairGap);
  }
  const CUserInfoMgr* user = scene->Services().user;
  const _sClanMemberInfo* me =
      user ? user->GetMyClanMemberInfo(singleton<CServerClock>::InstancePtr()->GetUserGuid()) : nullptr;
  SetLabelAt(page, {eAttacks, eAttacksLabel}, rows::Printed("%d / %d", WarAttacksUsed(me), kAttacksPerWar));
}

void CPanelAllianceTotalWarResult::OnConfirm(engine::Ref*) {
  CBattleScene* scene = Scene();
  if (left_ || scene == nullptr) return;
  engine::Scene* base = MakeBaseCampScene(scene->StartInfo().BattleKind, kReturnMode, 0, 0);
  if (base == nullptr) return;
  left_ = true;
  engine::Director::instance().replaceScene(base);
}
