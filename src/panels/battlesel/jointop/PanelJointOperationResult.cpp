/*
 * Shows what a finished joint-operation battle earned and leads from the battle scene back to the
 * base camp, with or without a restart. Its figures come from the battle's own services and
 * calculator, reached through Scene(), and not from the global player state. The stored season
 * figures are read as not yet including this battle, so the panel adds its score and entry itself.
 * Confirm and restart both end in Leave, which replaces the scene at most once, guarded by left_.
 */
#include "panels/battlesel/jointop/PanelJointOperationResult.h"

#include <string>

#include "battle/BattleCalculatorForJointOperation.h"
#include "battlescene/scene/BaseCampReturn.h"
#include "battlescene/scene/BattleScene.h"
#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/jointop/JointOperationRules.h"
#include "panels/battlesel/jointop/JointOperationViews.h"
#include "state/ServerClock.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr int kPages = 1000, kPage = 1;
constexpr uint8_t kReturnMode = 6;

// The battle's own player state (null outside a battle scene).
CUserInfoMgr* UserOf(CBattleScene* scene) { return scene ? scene->Services().user : nullptr; }

}  // namespace

CPanelJointOperationResult* CPanelJointOperationResult::create(CSceneBase* scene) {
  auto* panel = new CPanelJointOperationResult;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelJointOperationResult::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  UpdateResultInfo();
  return true;
}

void CPanelJointOperationResult::HandlerRegisterStep() {
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelJointOperationResult::OnConfirm));
  RegisterHandler(eReStart, engine::menuSelector(&CPanelJointOperationResult::OnReStart));
}

// The labels are already filled during init, so opening only reports whether there is a battle
// scene to show results for.
bool CPanelJointOperationResult::Open(uint8_t, ICallBackHandler*, unsigned long) { return Scene() != nullptr; }

CBattleScene* CPanelJointOperationResult::Scene() const { return dynamic_cast<CBattleScene*>(GetSceneBase()); }

// Adds up the points of the calculator's stages, skipping a stage that has no count. A battle of
// another kind has a different calculator, so the cast gives null and the score is 0.
uint32_t CPanelJointOperationResult::BattleScore() const {
  CBattleScene* scene = Scene();
  const auto* calculator =
      scene ? dynamic_cast<const CBattleCalculatorForJointOperation*>(scene->Manager().GetCalculator()) : nullptr;
  if (calculator == nullptr) return 0;
  uint32_t sum = 0;  // the three parts are 32-bit, as is their sum
  for (uint8_t stage = 0; stage < CBattleCalculatorForJointOperation::kStageCount; ++stage) {
    if (const _sJointOperationStageCount* count = calculator->StageCount(stage)) sum += count->Points;
  }
  return sum;
}

void CPanelJointOperationResult::UpdateResultInfo() {
  const CUserInfoMgr* user = UserOf(Scene());
  if (user == nullptr) return;
  CMacro::SelectComboItem(getChildByTag(kPages), kPage);
  const auto& own = user->jointOperationRanking.Seasons[kRunningSeason];
  const uint32_t score = BattleScore();
  SetLabelAt(this, {kPages, kPage, 100, 102}, "+" + std::to_string(score));
  // One operand is widened first so that the sum is made in 64 bits: 3,000,000,000 + 2,000,000,000
  // shows 5,000,000,000, where 32 bits would wrap to 705,032,704.
  SetLabelAt(this, {kPages, kPage, 110, 112}, std::to_string(uint64_t(score) + own.Score));
  SetLabelAt(this, {kPages, kPage, 120, 122}, std::to_string(own.EntryCount + 1));
  const uint8_t verdict = CheckJointOperationRestart();
  // Only the verdicts about time switch the restart button off. With too little gold it stays on,
  // because OnReStart answers that press with a notice.
  if (verdict == eJointOperation_EndsWithin1200 || verdict == eJointOperation_EndsWithin3600 ||
      verdict == eJointOperation_SeasonOver) {
    if (auto* button = FindAs<engine::MenuItem>(this, {kPages, kPage, 1200, 1201})) button->setEnabled(false);
  }
}

// Passes the entry count as stored, without this battle. Without a player state it reports the
// season as over, which keeps a restart from going ahead.
uint8_t CPanelJointOperationResult::CheckJointOperationRestart() const {
  const CUserInfoMgr* user = UserOf(Scene());
  if (user == nullptr) return eJointOperation_SeasonOver;
  return JointOperationRestartVerdict(SeasonSecondsLeft(user->jointOperationSeasonEnd, ServerNow()),
                                      user->jointOperationRanking.Seasons[kRunningSeason].EntryCount,
                                      user->resource.Amounts[_sUserResourceInfo::kGold]);
}

void CPanelJointOperationResult::OnReStart(engine::Ref*) {
  const CUserInfoMgr* user = UserOf(Scene());
  if (user == nullptr || left_) return;
  // The verdict is taken again at the press, since the season may have moved on since the panel
  // was filled. A verdict about time matches no branch below and does nothing.
  const uint8_t verdict = CheckJointOperationRestart();
  if (verdict == eJointOperation_Free) {
    Leave(true);
  } else if (verdict == eJointOperation_Paid) {
    // The price is for the entry after this battle, so this battle is counted first: with 3
    // entries stored, this was the 4th, and the cost is looked up for 4 entries made.
    const uint32_t next = uint32_t(user->jointOperationRanking.Seasons[kRunningSeason].EntryCount) + 1;
    const std::string cost = std::to_string(JointOperationEntryCost(next));
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_GoldPayment, UiText(11675), SystemText(50054), cost.c_str(),
              kPaidRestart, this);
  } else if (verdict == eJointOperation_NotEnoughGold) {
    OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(11673), SystemText(50051), nullptr, 0, nullptr);
  }
}

void CPanelJointOperationResult::CallbackMethod(unsigned long id, void* data) {
  if (id == kPaidRestart && data && *static_cast<const int*>(data) == 1) Leave(true);
}

// Takes both ways out of the battle; only a restart resets the clan's load time and sets the
// battleRestart mark in the settings before the base camp scene is made.
void CPanelJointOperationResult::Leave(bool restart) {
  CBattleScene* scene = Scene();
  CUserInfoMgr* user = UserOf(scene);
  if (user == nullptr || left_) return;
  if (restart) {
    user->loadTimes.myClan = 0;  // the base camp loads the own clan again
    if (CSettingInfoMgr* settings = scene->Services().settings) settings->transient.battleRestart = true;
  }
  engine::Scene* base = MakeBaseCampScene(scene->StartInfo().BattleKind, kReturnMode, 0, 0);
  if (base == nullptr) return;
  // Set only once there is a new scene, so a failed creation leaves the buttons working. From here
  // on, a second press or a late popup answer finds left_ set and does nothing.
  left_ = true;
  engine::Director::instance().replaceScene(base);
}
