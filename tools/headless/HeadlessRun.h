#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "ChoiceAnswerer.h"
#include "HeadlessOptions.h"
#include "NationAnswerer.h"
#include "PopupAnswerer.h"
#include "TutorialAnswerer.h"
#include "WorldViewAnswerer.h"
#include "engine/FramePacer.h"
#include "state/UserInfoMgr.h"

namespace devserver {
class DevServers;
}
namespace test_support {
class TempDir;
}
class AppDelegate;
class CBaseCampScene;
class CBattleScene;
class CRecordingJavaPlatform;
class CNetworkMgr;
class CReportingUpdaterShell;
class CFaultPlan;

// One headless run of the client on the engine stand-in: its folders, the development servers,
// the application object launched as the platform would, and the scripted player going through
// the stages, each under its wall-clock limit. Every line it prints goes to out; the last is
// "OK: …" or "FAILED at <stage>: <reason>".
class CHeadlessRun {
 public:
  CHeadlessRun(const HeadlessOptions& options, std::ostream& out);
  ~CHeadlessRun();
  CHeadlessRun(const CHeadlessRun&) = delete;
  CHeadlessRun& operator=(const CHeadlessRun&) = delete;

  // The process's exit code: 0 after the success line.
  int Run();

  // From the launch to the base camp's first UpdateComplete, once the run got there.
  struct Launched {
    uint64_t frames = 0;
    double wallSeconds = 0;
  };
  const Launched& ToBaseCamp() const { return toBaseCamp_; }
  // From the login scene's Start to the base camp's first UpdateComplete (the update done).
  const Launched& FromLogInStart() const { return fromLogInStart_; }
  // The requests the account and the game server had received when Start was pressed.
  struct RequestCounts {
    size_t account = 0;
    size_t game = 0;
  };
  const RequestCounts& RequestsBeforeStart() const { return requestsBeforeStart_; }
  // The development servers, kept until the run goes away; null with a real update host.
  devserver::DevServers* Servers() { return servers_.get(); }

 private:
  struct StageEnd {
    bool ok = false;
    std::string reason;
  };

  bool PrepareFolders();
  void StartServers();
  // The short road's settings file written before the launch; from nothing, only what the
  // first start's answerers need (the basic tutorial's script, the overlay and nation layouts).
  void PrewriteSettings();
  void Launch();
  // From the launch to the login scene: the entry, logo and update scenes.
  StageEnd Update();
  // Start pressed, the login road, the hand-over to the base camp.
  StageEnd LogIn();
  // The base camp's load chain, to its first UpdateComplete.
  StageEnd BaseCamp();
  // What one round's tour came to, for the success line.
  struct Tour {
    std::string panels;  // "<stage> (<what it did>), " of each stage that keeps a summary
    std::string battle;
    std::string versus;  // or the nation chosen, without a nation
    std::string jointOperation;
  };
  // One round's tour from the loaded base camp: the panels and the families, the campaign
  // battle, the challenges, the versus battle (or the nation asked for), the joint operation,
  // the clan war battle and the clan leave; the round names the clan created (ClanLeaveStage.h).
  StageEnd PlayTour(unsigned round, Tour& tour);
  // From a round's end to a new player's loaded base camp: the kept guest id forgotten, the
  // client restarted at its entry scene (as a changed language restarts it), then the update,
  // the login (a new guest) and the base camp's load chain again.
  StageEnd NewPlayer();
  // The scripted player of the base camp's panels (PanelsScript.h), then those of the panel
  // families (<Family>Stage.h), one after the other; each that keeps a summary adds
  // "<stage> (<what it did>), " to summary.
  StageEnd Panels(std::string& summary);
  StageEnd Families(std::string& summary);
  // Frames of a script's steps (Step, Failure, Waiting, optional Summary) on the running base
  // camp until it reports its end; fails when the base camp leaves or the script fails.
  template <class Stage>
  StageEnd Script(const char* stage, Stage& script, std::string& summary);
  // A campaign battle started from the base camp, auto-played to its result and back to the
  // base camp's reloaded blocks (BattleStage.cpp); its reason names the outcome.
  StageEnd Battle();
  // What a played battle came to.
  struct BattlePlay {
    bool won = false;
    bool resultSeen = false;
    unsigned levelled = 0;  // the level the level-up panel showed, 0 without one
  };
  // From the battle scene's entry to the base camp's reloaded blocks: ready(scene) once the scene
  // is up (it notes the start), then auto play 2 and Start, the verdict ("<stage>: won" or
  // "lost"), the banners and level-up pages tapped through, and confirm(scene) every frame (true
  // once it found the result panel and confirmed it: "<stage>: result shown, confirmed").
  StageEnd PlayBattle(const char* stage, const std::function<void(CBattleScene&)>& ready,
                      const std::function<bool(CBattleScene&)>& confirm, BattlePlay& play);
  // confirm for a battle whose result is the battle panels' own (the campaign's, the versus').
  static bool ConfirmBattleResult(CBattleScene& running);
  // A clan day on, the alliance war battle from the war panel through its result, back to the
  // reopened war panel (ClanWarBattle.cpp); adds "clan war battle (…), " to summary.
  StageEnd ClanWarBattle(std::string& summary);
  // An expanded PvP battle started from the operation area's box, played, and back on the
  // operation area the versus return reopens through OnNextPVP, left by its back key
  // (VersusStage.cpp); its reason names the outcome.
  StageEnd VersusBattle();
  // After the battle of a player without a nation: the nation confirmed on its return is the
  // player's, on the client and the server (NationAnswerer.cpp); its reason names it.
  StageEnd NationChosen();
  // A free joint-operation entry from the battle mode through the hub and its briefing, played,
  // restarted once from its result, the second result confirmed, and the base camp back with
  // the battle mode and the hub (JointOpBattleStage.cpp).
  StageEnd JointOperation();
  // The battle selection panels from the battle mode to the briefing's Start
  // (BattleSelectionStage.h).
  StageEnd ChooseBattle();
  // Back from the battle: which mission the reopened campaign list shows (a line).
  void NoteReopenedSelection();
  // From the reopened campaign list back to the battle mode, its challenge choice (asked of the
  // server), the challenge list's days, and back out (BattleSelectionStage.cpp).
  StageEnd Challenges();
  // Frames until done holds, the app ends (a popup's answer) or the stage's limit passes.
  StageEnd Frames(const char* stage, double limitSeconds, const std::function<bool()>& done,
                  const std::function<std::string()>& last);
  // A frame paced as the pacer says (FramePacer.h); its arrivals are the finished transfers
  // and what the session's client shows.
  void Frame();
  // What the session's client shows: which one, its connection state, the bytes it received.
  struct SessionSeen {
    const void* client = nullptr;
    int connection = 0;
    int64_t received = 0;
    bool operator==(const SessionSeen&) const = default;
  };
  static SessionSeen SessionNow();
  // Until a transfer has finished or what the session's client shows has changed since the
  // last frame's start, at most limit; whether one of them happened.
  bool WaitForArrival(std::chrono::milliseconds limit);
  // After the client read something: until its work is queued for the frame, or briefly.
  void WaitForQueuedWork() const;
  // The session the app made last, pointed at the account port.
  void ConfigureSession();
  void Line(const std::string& text) { out_ << text << std::endl; }
  // The app's Java part as the run records it.
  static const CRecordingJavaPlatform& Java();
  void NoteScene();
  // A line for each request the development servers received since the last call.
  void NoteRequests();
  // A line for each player-state block the base camp's load chain has loaded since the last
  // call; a chain started anew (after a battle) counts from the start.
  void NoteBlocks();
  // The request the servers received last, by name and server.
  std::string LastRequest() const;
  void Dump(const char* stage);

  HeadlessOptions options_;
  std::ostream& out_;
  std::unique_ptr<test_support::TempDir> base_;
  std::string assets_;
  std::string writable_;
  std::unique_ptr<devserver::DevServers> servers_;
  std::string updateUrl_;
  uint16_t accountPort_ = 0;
  std::unique_ptr<CReportingUpdaterShell> shell_;
  std::unique_ptr<CFaultPlan> faults_;  // under --faults with our own servers
  std::unique_ptr<AppDelegate> app_;
  const CNetworkMgr* configured_ = nullptr;  // the session given the account port
  engine::FramePacer pacer_;
  SessionSeen sessionSeen_;  // at the last frame's start
  CPopupAnswerer popups_;
  CNationAnswerer nations_;
  CChoiceAnswerer choices_;
  CWorldViewAnswerer worldView_;
  CTutorialAnswerer tutorials_;
  std::string lastPopup_;
  std::string scene_;
  size_t accountRequests_ = 0;  // requests noted so far
  size_t gameRequests_ = 0;
  std::array<bool, eNeedsLoad_Count> blocksDue_{};  // the blocks the chain still loads
  size_t blocksLoaded_ = 0;
  std::chrono::steady_clock::time_point started_;  // the launch
  uint64_t framesAtLaunch_ = 0;
  Launched toBaseCamp_;
  std::chrono::steady_clock::time_point startPressed_;
  uint64_t framesAtStart_ = 0;
  Launched fromLogInStart_;
  RequestCounts requestsBeforeStart_;
};
