/*
 * Offers the two camps and shows for each how far its three difficulties are cleared and whether
 * it has news. Badges and progress labels are filled in once, while the panel is being built, from
 * the campaign walk. Choosing a camp hands it on together with the stored difficulty to the
 * campaign selection and closes this panel; the back key returns to the battle mode choice
 * instead.
 */
#include "panels/battlesel/select/PanelSelectBattleCamp.h"

#include <algorithm>
#include <cstdio>

#include "data/tables/CampaignRecords.h"
#include "panels/battlesel/select/CampaignWalk.h"
#include "panels/battlesel/select/SelectionOpeners.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "state/TutorialHook.h"

namespace {

constexpr int kBadge = 2001;
constexpr int kModeTag = 400013;

// Camp 0 (axis) is button 2, camp 1 (allies) button 1.
int CampButton(uint8_t camp) { return camp == 0 ? 2 : 1; }

}  // namespace

CPanelSelectBattleCamp* CPanelSelectBattleCamp::create(CSceneBase* scene, uint8_t difficulty) {
  auto* panel = new CPanelSelectBattleCamp;
  panel->SetDifficulty(difficulty);
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelSelectBattleCamp::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  // Without this the node would be placed as if its anchor were the lower left corner.
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  CheckNotifyCamp();
  SetClearCampaignCount();
  return true;
}

void CPanelSelectBattleCamp::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelSelectBattleCamp::OnAllies));
  RegisterHandler(2, engine::menuSelector(&CPanelSelectBattleCamp::OnAxis));
}

void CPanelSelectBattleCamp::SetDifficulty(uint8_t difficulty) { difficulty_ = std::min<uint8_t>(difficulty, 2); }

void CPanelSelectBattleCamp::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  battle_selection::SetBattleButtonState(GetSceneBase(), true);
  battle_selection::SetEtcMenu(GetSceneBase(), false);
  TutorialHook::NextStepIfRunning(1);
}

void CPanelSelectBattleCamp::keyBackClicked() {
  // A second back key during the closing would open the mode choice twice.
  if (IsClosing() || IsReporting()) return;
  OpenRegisteredPanel(GetSceneBase(), kModeTag);
  Close();
}

// The two targets are found by their place in the child list, not by tag, so reordering the
// buttons in the layout changes what the tutorial points at. Too few children give null.
engine::Node* CPanelSelectBattleCamp::FindChild(int target) {
  if (target != 23 && target != 24) return CKitPanel::FindChild(target);
  engine::Node* buttons = FindByTagPath(this, {1000, 1100});
  if (buttons == nullptr) return nullptr;
  const size_t index = target == 23 ? 0 : 1;
  return index < buttons->getChildren().size() ? buttons->getChildren()[index] : nullptr;
}

// Shared by both camp buttons; the difficulty goes along so that the next panel starts on it.
void CPanelSelectBattleCamp::OpenCamp(uint8_t camp) {
  battle_selection::OpenCampaignSelection(GetSceneBase(), camp, difficulty_);
  Close();
}

// Both results are reset first, so the caller's old values don't matter. With campaigns of 8 and 6
// missions and stored clears of 10 and 2, cleared is 8 + 2 = 10 and missions is 14.
void CPanelSelectBattleCamp::ClearCount(uint8_t camp, uint8_t difficulty, unsigned& cleared, unsigned& missions) {
  cleared = 0;
  missions = 0;
  for (const campaign_walk::Entry& entry : campaign_walk::Walk(camp, difficulty)) {
    cleared += std::min(entry.clears, entry.row->missionCount);  // a stored count may run over
    missions += entry.row->missionCount;
  }
}

void CPanelSelectBattleCamp::SetClearCampaignCount() {
  for (uint8_t camp = 0; camp < 2; ++camp) {
    for (uint8_t difficulty = 0; difficulty < 3; ++difficulty) {
      unsigned cleared = 0, missions = 0;
      ClearCount(camp, difficulty, cleared, missions);
      // Two 10-digit numbers, the separator and the terminator take 24 bytes, so 32 hold any
      // result.
      char text[32];
      std::snprintf(text, sizeof text, "%u / %u", cleared, missions);
      // Camp 1 at difficulty 2 gives 3000 + 1000 + 2 = 4002, the node whose label 100 is set.
      SetLabelAt(this, {1000, 3000 + 1000 * camp + difficulty, 100}, text);
    }
  }
}

void CPanelSelectBattleCamp::CheckNotifyCamp() {
  for (uint8_t camp = 0; camp < 2; ++camp) {
    // A layout without the badge is accepted; that camp then just shows no news.
    if (engine::Node* badge = FindByTagPath(this, {1000, 1100, CampButton(camp), kBadge})) {
      badge->setVisible(campaign_walk::CampHasNews(camp));
    }
  }
}
