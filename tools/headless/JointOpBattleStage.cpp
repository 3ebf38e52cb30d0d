// The joint operation's battle road of the headless run: from the base camp the battle mode's
// joint-operation button, the hub's enter button and the briefing's Start (a free entry); the
// battle auto-played to its result, restarted from there (the base camp sends the start itself,
// once, without the briefing); the second result confirmed and the base camp back with the
// battle mode and the hub on top.

#include <functional>
#include <string>
#include <utility>

#include "HeadlessRun.h"
#include "StageNodes.h"
#include "app/AppDelegate.h"
#include "app/BaseCampScene.h"
#include "battlescene/scene/BattlePanels.h"
#include "battlescene/scene/BattleScene.h"
#include "data/Singleton.h"
#include "devserver/DevServers.h"
#include "engine/LabelProtocol.h"
#include "panels/battlesel/jointop/PanelJointOperation.h"
#include "panels/battlesel/jointop/PanelJointOperationBrief.h"
#include "panels/battlesel/jointop/PanelJointOperationResult.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"

namespace {

constexpr const char* kStage = "joint operation battle";
constexpr int kModeTag = 400013;
constexpr const char* kStart = "RQ_StartJointOperation";

CBaseCampScene* RunningCamp() { return dynamic_cast<CBaseCampScene*>(AppDelegate::RunningSceneLayer()); }

std::string Label(engine::Node* root, std::initializer_list<int> path) {
  auto* label = dynamic_cast<engine::LabelProtocol*>(FindByTagPath(root, path));
  return label ? label->getString() : "(none)";
}

// What the result shows: the battle's score, the season's and the entry's number.
std::string Shown(CPanelJointOperationResult& result) {
  return "battle score " + Label(&result, {1000, 1, 100, 102}) + ", season score " +
         Label(&result, {1000, 1, 110, 112}) + ", entry " + Label(&result, {1000, 1, 120, 122});
}

}  // namespace

CHeadlessRun::StageEnd CHeadlessRun::JointOperation() {
  const auto starts = [this] {
    size_t count = 0;
    if (servers_) {
      for (const devserver::MockRequest& request : servers_->Game().Requests()) count += request.name == kStart;
    }
    return count;
  };
  // The battle mode, its joint-operation button, the hub's enter, the briefing's Start.
  int step = 0;
  StageEnd end = Frames(
      kStage, options_.loginLimitSeconds,
      [&] {
        CBaseCampScene* camp = RunningCamp();
        if (camp == nullptr) return true;  // the battle's update or the battle itself
        if (singleton<CNetworkMgr>::InstancePtr()->IsLock()) return false;
        switch (step) {
          case 0:
            if (OpenRegisteredPanel(camp, kModeTag) != nullptr) step = 1;
            return false;
          case 1:
            if (stage_nodes::Press(*camp, kModeTag, {2, 1000, 3})) step = 2;
            return false;
          case 2:
            if (stage_nodes::Press(*camp, CPanelJointOperation::kTag, {1000, 5000, 5100, 5102})) step = 3;
            return false;
          case 3:
            if (stage_nodes::Press(*camp, CPanelJointOperationBrief::kTag, {2, 3000, 4})) {
              Line("joint operation battle: mode, hub, briefing, Start");
              step = 4;
            }
            return false;
          default:
            return false;
        }
      },
      [&] { return "selection step " + std::to_string(step) + (servers_ ? ", last request " + LastRequest() : ""); });
  if (!end.ok) return end;
  // Each result is answered once, as soon as it shows; what it shows is kept in `shown`. The
  // answer notes its own lines (a restart is no confirmation), so it never reports one.
  const auto answer = [](std::string& shown, std::function<void(CPanelJointOperationResult&)> act) {
    return [&shown, act = std::move(act)](CBattleScene& scene) {
      auto* result = dynamic_cast<CPanelJointOperationResult*>(scene.getChildByTag(kJointOperationResultTag));
      if (result == nullptr || !shown.empty()) return false;
      shown = Shown(*result);
      act(*result);
      return false;
    };
  };
  // The first result restarts at once (the entry after it is free too).
  BattlePlay play;
  std::string first;
  size_t startsAtRestart = 0;
  end = PlayBattle(kStage, [this](CBattleScene&) { Line("joint operation battle: started"); },
                   answer(first,
                          [&](CPanelJointOperationResult& result) {
                            Line("joint operation battle: result (" + first + "), restart verdict " +
                                 std::to_string(result.CheckJointOperationRestart()) + ", restarted");
                            startsAtRestart = starts();
                            result.OnReStart(nullptr);
                          }),
                   play);
  if (!end.ok) return end;
  if (first.empty()) return {false, "FAILED at joint operation battle: no result panel"};
  std::string second;
  end = PlayBattle(kStage,
                   [&](CBattleScene&) {
                     Line("joint operation battle: restarted by the base camp with " +
                          std::to_string(starts() - startsAtRestart) + " start");
                   },
                   answer(second,
                          [&](CPanelJointOperationResult& result) {
                            Line("joint operation battle: second result (" + second + "), confirmed");
                            result.OnConfirm(nullptr);
                          }),
                   play);
  if (!end.ok) return end;
  if (second.empty()) return {false, "FAILED at joint operation battle: no second result panel"};
  CBaseCampScene* camp = RunningCamp();
  const bool reopened = camp && camp->getChildByTag(kModeTag) && camp->getChildByTag(CPanelJointOperation::kTag);
  Line(std::string("joint operation battle: back in the base camp") +
       (reopened ? " with the battle mode and the hub" : " without the battle mode and the hub"));
  if (!reopened) return {false, "FAILED at joint operation battle: the base camp did not reopen 400013 with 400099"};
  const size_t sent = starts() - startsAtRestart;
  if (sent != 1) return {false, "FAILED at joint operation battle: " + std::to_string(sent) + " starts after the restart"};
  end.reason = "joint operation entered, restarted once, " + second + ", back at the hub";
  return end;
}
