/*
 * Plans link cuts on the game server, reports them as they happen and sends the app to the
 * background at chosen moments. The constructor registers the cuts; Frame then counts battles and
 * tells new cuts, and StageDone adds a pause after each differently named stage. The number of the
 * battle in which the phase cut came links the two halves: the pause during a phase run waits for
 * a different battle.
 */
#include "FaultPlan.h"

#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "battlescene/scene/BattleScene.h"
#include "data/Singleton.h"
#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"

namespace {

// Past the session's request time-out (10 s), in frames of 1/60 s: a restore it starts ends
// within it.
constexpr int kSettleFrames = 60 * 30;

// A made cut is matched to its text by request and kind together, so each pair may stand only once
// in the table.
struct PlannedCut {
  Net::RmiID request;
  devserver::MockCut cut;
  const char* where;
};

// Each at its request's first arrival in the run; a second plan for a request at its second.
constexpr PlannedCut kCuts[] = {
    {C2GS::Rmi_RQ_UserResourceInfo, devserver::MockCut::AfterReply,
     "between two block requests of the base camp's load chain"},
    {C2GS::Rmi_RQ_PhaseRun, devserver::MockCut::ReplyLost,
     "in the campaign battle's phase exchange"},
    {C2GS::Rmi_RQ_IABPurchaseItem, devserver::MockCut::RequestLost,
     "between a store purchase and its confirmation"},
    {C2GS::Rmi_RQ_IABPurchaseItem, devserver::MockCut::ReplyLost,
     "between a store purchase sent again and its confirmation"},
};

// Reads s_Instance directly, so a session that does not exist counts as not locked.
bool Locked() {
  const CNetworkMgr* session = singleton<CNetworkMgr>::s_Instance;
  return session && session->IsLock();
}

// Gives text such as "asked 2, granted 1", where a retransmitted request was counted once.
std::string Counted(const devserver::MockLedger::Count& count, const char* counted) {
  return "asked " + std::to_string(count.asked) + ", " + counted + " " +
         std::to_string(count.counted);
}

}  // namespace

// Registers in table order, which decides that the purchase request is lost first and its reply
// second. The game server is held by reference and must outlive the plan.
CFaultPlan::CFaultPlan(devserver::MockGameServer& game, LineOut line)
    : game_(game), line_(std::move(line)) {
  for (const PlannedCut& cut : kCuts) game_.CutOnce(cut.request, cut.cut);
}

// The battle is counted before the cuts are noted, because NoteCuts stores that number. With the
// cut in battle 1, cutBattle_ becomes 1 and nothing happens until battle 2 has a phase run
// outstanding.
void CFaultPlan::Frame(size_t noted, AppDelegate& app) {
  const auto* battle = dynamic_cast<const CBattleScene*>(AppDelegate::RunningSceneLayer());
  if (battle && !inBattle_) ++battlesEntered_;
  inBattle_ = battle != nullptr;
  NoteCuts(noted);
  if (battle && cutBattle_ != 0 && battlesEntered_ != cutBattle_ && !pausedInPhase_ &&
      battle->PhaseRunState() == 1 && Locked()) {
    pausedInPhase_ = true;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    line_("fault: background and back in a battle with its phase run outstanding");
  }
}

void CFaultPlan::NoteCuts(size_t noted) {
  const std::vector<devserver::MockCutMade> made = game_.CutsMade();
  // Stops at the first cut whose request has no line yet: one with index 4 waits until noted is 5,
  // so it prints below its request.
  for (; cutsSeen_ < made.size() && made[cutsSeen_].index < noted; ++cutsSeen_) {
    const devserver::MockCutMade& cut = made[cutsSeen_];
    if (cut.id == C2GS::Rmi_RQ_PhaseRun) cutBattle_ = battlesEntered_;
    std::string where;
    for (const PlannedCut& planned : kCuts) {
      if (planned.request == cut.id && planned.cut == cut.cut) where = planned.where;
    }
    const char* how = cut.cut == devserver::MockCut::AfterReply  ? " had its reply"
                      : cut.cut == devserver::MockCut::ReplyLost ? " with its reply lost"
                                                                 : ", the request lost";
    line_("fault: the game server's link cut " + where + ", after " + cut.request + how);
  }
}

void CFaultPlan::StageDone(const std::string& stage, AppDelegate& app,
                           const std::function<void()>& frame) {
  if (!stagesPaused_.insert(stage).second) return;
  // Read before the app is paused, because coming back may itself change whether a request is
  // held.
  const bool outstanding = Locked();
  app.applicationDidEnterBackground();
  app.applicationWillEnterForeground();
  line_("fault: background and back at the end of " + stage +
        (outstanding ? " (a request outstanding)" : ""));
  // At most 1800 frames, 30 seconds at 60 a second. When they run out the run simply goes on.
  for (int i = 0; i < kSettleFrames && Locked(); ++i) frame();
}

void CFaultPlan::PrintLedger() {
  const devserver::MockLedger ledger = game_.Ledger();
  for (const auto& [receipt, count] : ledger.purchases) {
    line_("ledger: purchase " + receipt + " " + Counted(count, "granted"));
  }
  for (const auto& [battle, count] : ledger.battleResults) {
    line_("ledger: battle " + std::to_string(battle) + " result " + Counted(count, "counted"));
  }
}
