/*
 * Walks the selection panels from the base camp to the start of a battle, and covers the way back
 * afterwards. CBattleSelectionScript makes its presses step by step, and ChooseBattle hands it the
 * running base camp each frame until it ends or the scene changes. NoteReopenedSelection looks for
 * the campaign list after a battle, and Challenges leaves that list, visits the challenge list and
 * backs out to the base camp. They find the panels by the same tags among the scene's children.
 */
#include "BattleSelectionStage.h"

#include "HeadlessRun.h"
#include "StageNodes.h"
#include "app/AppDelegate.h"

#include <initializer_list>
#include <string>

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/TempDir.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/select/PanelSelectCampaignMission.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "ui/PanelBase.h"

namespace {

// Child tags of the panels on the base camp. kModeTag is also the key given to
// OpenRegisteredPanel, so it has to match the registered panel.
constexpr int kModeTag = 400013, kCampTag = 400014, kCampaignTag = 400015, kBriefingTag = 400016,
              kStoryTag = 400048;

using stage_nodes::Press;

}  // namespace

void CBattleSelectionScript::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeBattleSelectionLayouts(folder);
}

std::string CBattleSelectionScript::Waiting() const {
  switch (step_) {
    case eStep::Campaign: return "waiting for the battle mode panel";
    case eStep::Camp: return "waiting for the camp selection";
    case eStep::CampaignOne: return "waiting for the campaign list";
    case eStep::Story: case eStep::MissionOne: return "waiting for the mission list";
    case eStep::Start: return "waiting for the briefing";
    default: return "";
  }
}

bool CBattleSelectionScript::Step(CBaseCampScene& camp) {
  switch (step_) {
    case eStep::OpenMode:
      if (OpenRegisteredPanel(&camp, kModeTag) == nullptr) {
        // The one failure the script reports itself. Later steps repeat their press until it
        // succeeds, so a panel that does not come up runs into the stage's time limit, with
        // Waiting giving the reason.
        failure_ = "the battle mode panel could not be made";
        return true;
      }
      step_ = eStep::Campaign;
      return false;
    case eStep::Campaign:
      if (Press(camp, kModeTag, {2, 1000, 1})) step_ = eStep::Camp;
      return false;
    case eStep::Camp:
      // Campaign 1 heads the first list of camp 0, its button 2.
      if (Press(camp, kCampTag, {1000, 1100, 2})) step_ = eStep::CampaignOne;
      return false;
    case eStep::CampaignOne:
      if (Press(camp, kCampaignTag, {1000, 2000, 2300, 1})) step_ = eStep::Story;
      return false;
    case eStep::Story:
      // The result is ignored and the step moves on at once, because MissionOne presses the same
      // button again for as long as the story panel is there.
      Press(camp, kStoryTag, {1000, 9000, 9001});
      step_ = eStep::MissionOne;
      return false;
    case eStep::MissionOne: {
      if (camp.getChildByTag(kStoryTag) != nullptr) Press(camp, kStoryTag, {1000, 9000, 9001});
      auto* list = dynamic_cast<CPanelSelectCampaignMission*>(camp.getChildByTag(kCampaignTag));
      // The campaign and mission lists belong to one panel under one tag, so the tab tells them
      // apart. On any tab but 2 the && stops before the press and the step stays.
      if (list && list->GetTab() == 2 && Press(camp, kCampaignTag, {1000, 3000, 3500, 1})) step_ = eStep::Start;
      return false;
    }
    case eStep::Start:
      if (!Press(camp, kBriefingTag, {2, 2000, 2800, 2})) return false;
      step_ = eStep::Done;
      // Ends on the frame of the press. One more call could find the base camp already replaced,
      // which ChooseBattle takes for a failure.
      return true;
    case eStep::Done:
      return true;
  }
  return true;
}

CHeadlessRun::StageEnd CHeadlessRun::ChooseBattle() {
  CBattleSelectionScript::Prepare(writable_);
  CBattleSelectionScript script;
  bool left = false;  // the base camp is no longer the running scene
  StageEnd end = Frames("battle selection", options_.loginLimitSeconds,
                        [&] {
                          auto* camp = dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer());
                          left = camp == nullptr;
                          // The order matters: with the base camp gone, left is true and the null
                          // camp is not dereferenced.
                          return left || script.Step(*camp);
                        },
                        [&] { return script.Waiting(); });
  // The frame loop also ends well when the scene changed or the script failed, so both are turned
  // into failures here. An end that is already not ok keeps its own reason.
  if (end.ok && left) end = {false, "FAILED at battle selection: the base camp left"};
  if (end.ok && !script.Failure().empty()) end = {false, "FAILED at battle selection: " + script.Failure()};
  if (end.ok) Line("battle selection: mode, camp, campaign 1 (story skipped), mission 1, briefing, Start");
  return end;
}

// Reports only: finding no list writes a line and does not fail the run. The look comes before the
// frame, so a list already up is noted without any delay.
void CHeadlessRun::NoteReopenedSelection() {
  constexpr int kFrames = 120;  // two seconds of the base camp's own openings
  for (int frame = 0; frame < kFrames; ++frame) {
    auto* camp = dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer());
    auto* list = camp ? dynamic_cast<CPanelSelectCampaignMission*>(camp->getChildByTag(kCampaignTag)) : nullptr;
    if (list && list->isRunning()) {
      Line("battle selection: back on campaign " + std::to_string(list->GetCampaign()) + ", mission " +
           std::to_string(list->GetMission()));
      return;
    }
    Frame();
  }
  Line("battle selection: no campaign list on the way back");
}

CHeadlessRun::StageEnd CHeadlessRun::Challenges() {
  constexpr int kChallengeTag = 400049;
  enum class eStep { LeaveList, Challenge, Listed, Done } step = eStep::LeaveList;
  StageEnd end = Frames(
      "challenges", options_.loginLimitSeconds,
      [&] {
        auto* camp = dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer());
        // Unlike in ChooseBattle, another running scene is waited out here, up to the time limit.
        if (camp == nullptr) return false;
        switch (step) {
          case eStep::LeaveList:
            // The list may be absent, as after a way back without it; the step moves on either
            // way.
            if (CPanelBase* list = dynamic_cast<CPanelBase*>(camp->getChildByTag(kCampaignTag))) list->keyBackClicked();
            step = eStep::Challenge;
            return false;
          case eStep::Challenge:
            // A press under the request lock is lost: wait for the base camp's own requests.
            if (singleton<CNetworkMgr>::InstancePtr()->IsLock()) return false;
            // The list's back key leads through the camp selection when the last campaign is not
            // one to go back to.
            if (auto* campChoice = dynamic_cast<CPanelBase*>(camp->getChildByTag(kCampTag))) {
              if (campChoice->isRunning()) campChoice->keyBackClicked();
              // Returns even when the back key was not sent, so the mode panel is not pressed
              // while the camp selection is still on the scene.
              return false;
            }
            if (Press(*camp, kModeTag, {2, 1000, 2})) step = eStep::Listed;
            return false;
          case eStep::Listed: {
            auto* panel = dynamic_cast<CPanelBase*>(camp->getChildByTag(kChallengeTag));
            if (panel == nullptr || !panel->isRunning()) return false;
            std::string days;
            if (engine::Node* list = FindByTagPath(panel, {2, 1100})) {
              for (engine::Node* day : list->getChildren()) {
                auto* button = dynamic_cast<engine::MenuItem*>(day);
                // The enabled button marks today. With the third of five enabled the text is "day
                // day [today] day day".
                days += (days.empty() ? "" : " ") + std::string(button && button->isEnabled() ? "[today]" : "day");
              }
            }
            Line("challenges: the list of five days (" + days + ")");
            panel->keyBackClicked();  // to the battle mode
            step = eStep::Done;
            return false;
          }
          case eStep::Done:
            // A mode panel that is present but not yet running is waited for; one that is gone
            // needs no back key, and the stage ends.
            if (auto* mode = dynamic_cast<CPanelBase*>(camp->getChildByTag(kModeTag))) {
              if (!mode->isRunning()) return false;
              mode->keyBackClicked();
            }
            Line("challenges: backed out to the base camp");
            return true;
        }
        return true;
      },
      [&] { return step == eStep::Listed ? std::string("waiting for the challenge list") : LastRequest(); });
  return end;
}
