/*
 * Played actions and presentation pieces do not finish on their own: each call is noted, then a
 * completion closure goes into a queue shared by units and stage. A test drains that queue one
 * report at a time, so it decides when the manager hears that something ended and can inspect the
 * state in between. Units are created and owned by the stage, which hands out plain pointers. The
 * session works apart from the queue: it sends at once when unlocked, locks itself with each send,
 * and goes on only when the test or its answer callback unlocks it.
 */
#pragma once

// Stand-ins for what the battle manager drives: units that report when the test lets their
// animation end, a stage that records the scene operations and holds its presentation pieces
// until released, and a session that keeps the requests it sent.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battlescene/scene/BattleSession.h"
#include "battlescene/scene/BattleStage.h"
#include "battlescene/scene/BattleUnitView.h"
#include "data/CallBackHandler.h"
#include "data/tables/UnitRecords.h"

namespace battle_scene_test {

// Reports waiting to be delivered, oldest first: what the frame loop would deliver as the
// animations end.
class ReportQueue {
 public:
  void Push(std::function<void()> report) { m_reports.push_back(std::move(report)); }
  // Delivers one report; false when none waits.
  bool DeliverOne() {
    if (m_reports.empty()) return false;
    // The report is taken off the queue before it runs, because running it may push further
    // reports or deliver others; it must not find itself still at the front.
    std::function<void()> report = std::move(m_reports.front());
    m_reports.pop_front();
    report();
    return true;
  }
  std::size_t Size() const { return m_reports.size(); }

 private:
  std::deque<std::function<void()>> m_reports;
};

// Deploy, fire, hit, persistent damage and destroy go through Work and report later; the remaining
// setters just store what they were given for the test to compare. The handler and the queue are
// borrowed and must outlive the unit.
class FakeUnit : public IBattleUnitView {
 public:
  FakeUnit(uint16_t specId, ICallBackHandler* handler, ReportQueue& queue)
      : specId(specId), m_handler(handler), m_queue(queue) {}

  void Deploy(int32_t, int32_t durability, uint8_t, int, bool) override {
    this->durability = durability;
    Work("deploy");
  }
  void Fire(IBattleUnitView*) override { Work("fire"); }
  void Hit(int, int32_t, int) override { Work("hit"); }
  void PersistentDmg(int, int32_t, int) override { Work("dot"); }
  void Destroy() override { Work("destroy"); }
  // Unlike the played actions, this reports inside the call when asked to, so the handler runs
  // before the method returns and nothing is added to the queue.
  void WaitRealignment(bool report) override {
    hidden = true;
    if (report) m_handler->CallbackMethod(eEvent_CompleteAction, this);
  }
  void Look(int facing) override { this->facing = facing; }
  // Stored as 1 for moving and 2 for running; StandBy puts it back to 0.
  void Move(bool run) override { moving = run ? 2 : 1; }
  void StandBy() override { moving = 0; }
  void AttachBuff(int buff) override { buffs.push_back(buff); }
  // Detaching is logged separately and takes nothing out of buffs: attaching 7 and then detaching
  // 7 leaves a 7 in both lists.
  void DetachBuff(int buff) override { detached.push_back(buff); }
  void SetBuffIcon(const CBattleUnitRevision&) override {}
  void SetPreviewDamage(const CBattleUnitRevision* attacker) override {
    preview = attacker != nullptr;
  }
  void SetUnitUI(int state) override { ui = state; }
  int EffectClass() const override { return 0; }

  uint16_t specId;
  int32_t durability = 0;
  bool hidden = false;
  int facing = 0;
  int moving = 0;
  int ui = 0;
  bool preview = false;
  std::vector<int> buffs;
  std::vector<int> detached;
  std::vector<std::string> work;  // what it played, in order

 private:
  void Work(const char* what) {
    work.emplace_back(what);
    // The closure keeps a bare pointer to this unit, so the unit must still exist when the report
    // is delivered, even if it has left its slot by then.
    m_queue.Push([this] { m_handler->CallbackMethod(eEvent_CompleteAction, this); });
  }

  ICallBackHandler* m_handler;
  ReportQueue& m_queue;
};

// Records each scene operation as a short text; presentation pieces report through the queue.
class RecordingStage : public IBattleStage {
 public:
  explicit RecordingStage(ReportQueue& queue) : m_queue(queue) {}

  // Where the pieces' completion goes (the manager's CompleteAction).
  std::function<void()> complete;
  // Optional hooks: startBattle and battleResult run inside the matching stage call, after it is
  // recorded, and are skipped when empty.
  std::function<void()> startBattle;
  std::function<void(bool)> battleResult;
  bool deploying = true;
  bool piecesPlay = true;  // false: every presentation piece refuses to play
  uint8_t phaseRunState = 0;
  std::vector<std::string> calls;
  std::vector<std::unique_ptr<FakeUnit>> units;  // every unit made, removed ones included
  // Borrowed pointers into units, indexed by side and then slot 0 to 8; null where no unit stands.
  FakeUnit* slots[2][9] = {};

  IBattleUnitView* CreateUnit(uint8_t side, uint8_t slot, const _sUnit_Spec_Data& spec, uint8_t,
                              uint8_t, uint8_t, bool targetFlag, ICallBackHandler* handler) override {
    // The unit's address stays the same when the vector grows, since the vector holds owning
    // pointers and not the units themselves.
    units.push_back(std::make_unique<FakeUnit>(spec.id, handler, m_queue));
    slots[side][slot] = units.back().get();
    Record("CreateUnit", side, slot, targetFlag);
    return units.back().get();
  }
  // Empties the unit's slot but does not destroy it: a report still waiting in the queue may point
  // to it. Nothing is recorded, and a unit that is in no slot changes nothing.
  void RemoveUnit(IBattleUnitView* unit) override {
    for (auto& side : slots) {
      for (FakeUnit*& entry : side) {
        if (entry == unit) entry = nullptr;
      }
    }
  }
  void SetAttacker(uint8_t side, uint8_t slot) override { Record("SetAttacker", side, slot); }
  void ClearAttacker() override { Record("ClearAttacker"); }
  void SetTargetCandidate(uint8_t side, uint8_t slot) override {
    Record("SetTargetCandidate", side, slot);
  }
  void ClearTargetCandidate() override { Record("ClearTargetCandidate"); }
  void SetTarget(uint8_t side, uint8_t slot) override { Record("SetTarget", side, slot); }
  void ClearTarget(uint8_t side, uint8_t slot) override { Record("ClearTarget", side, slot); }
  void ClearTileIndicator(uint8_t side) override { Record("ClearTileIndicator", side); }
  void SetPhaseNumber(uint16_t phase) override { Record("SetPhaseNumber", phase); }
  void SetBattleObject(uint8_t kind, uint8_t count, uint8_t left, float percentage) override {
    // The fraction is cut off, not rounded: 66.7 is recorded as 66.
    Record("SetBattleObject", kind, count, left, int(percentage));
  }
  void SetGainedUnit(uint16_t unitId) override { Record("SetGainedUnit", unitId); }
  void SetBattleStatus(uint8_t status) override { Record("SetBattleStatus", status); }
  void UpdateDashBoard() override {}
  void UpdateBattleCommand(bool) override {}
  void SetCommandSlotsEnabled(bool enabled) override { commandSlots = enabled; }
  void SetEnableBattleCommand(bool) override {}
  void SetEnableSceneControl(bool) override {}
  void SetEnableAllControl(bool) override {}
  void SwitchControlLayer(uint8_t state) override { Record("SwitchControlLayer", state); }
  void StartBattle() override {
    Record("StartBattle");
    if (startBattle) startBattle();
  }
  bool IsDeploying() const override { return deploying; }
  void onDeployComplete() override { Record("onDeployComplete"); }
  void SetPhaseRunState(uint8_t state) override { phaseRunState = state; }
  bool SetDelayAction(float seconds) override {
    // Recorded in whole milliseconds; adding one half before the cast rounds to the nearest, so
    // 1.5 seconds reads "SetDelayAction 1500".
    return Hold("SetDelayAction", int(seconds * 1000.0f + 0.5f));
  }
  bool MoveUnitLayer(uint8_t side, bool forward) override {
    return Hold("MoveUnitLayer", side, forward);
  }
  bool PlayCutScene(uint16_t specId, bool flag) override {
    return Hold("PlayCutScene", specId, flag);
  }
  bool PlayBattleCommandCutScene(uint8_t group, uint8_t number, uint8_t side) override {
    return Hold("PlayBattleCommandCutScene", group, number, side);
  }
  bool RunScreenDirecting(uint8_t kind) override { return Hold("RunScreenDirecting", kind); }
  bool RunPrologueDirecting(uint8_t kind) override { return Hold("RunPrologueDirecting", kind); }
  void RunBattleCommandWarning(uint8_t group, uint8_t number) override {
    Record("RunBattleCommandWarning", group, number);
  }
  void EndBattleCommandWarning() override { Record("EndBattleCommandWarning"); }
  void RS_BattleResult(bool won) override {
    Record("RS_BattleResult", won);
    if (battleResult) battleResult(won);
  }

  bool commandSlots = false;

  // The recorded calls whose text begins with the prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      // Matches at the start of the text only. A short name also finds longer ones: "SetTarget"
      // returns the SetTargetCandidate calls too, while "SetTarget " with the space does not.
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
  }

 private:
  // Builds the name, a space and the arguments joined by commas, each converted to int so that
  // bytes print as numbers and flags as 0 or 1: CreateUnit on side 1, slot 4 with the target flag
  // gives "CreateUnit 1,4,1". Without arguments the text is the bare name.
  template <class... Args>
  void Record(const char* name, Args... args) {
    std::string text = name;
    [[maybe_unused]] const char* separator = " ";
    ((text += separator, text += std::to_string(int(args)), separator = ","), ...);
    calls.push_back(text);
  }
  // The call is recorded even when the piece refuses to play. False means that no report was
  // queued, so the caller must not wait for a completion.
  template <class... Args>
  bool Hold(const char* name, Args... args) {
    Record(name, args...);
    if (!piecesPlay) return false;
    // The callback is looked up at delivery, not now, so it has to be set by the time the report
    // is delivered.
    m_queue.Push([this] { complete(); });
    return true;
  }

  ReportQueue& m_queue;
};

class RecordingSession : public IBattleSession {
 public:
  struct Sent {
    uint32_t serial;
    BattleRequest request;
  };

  bool locked = false;
  uint32_t serial = 0;
  int64_t now = 1'000'000;
  Net::Guid guid;
  std::vector<Sent> sent;
  std::vector<BattleRequest> queued;
  int disconnects = 0;
  int reconnects = 0;
  bool retransmitted = false;  // asked by the last reconnect
  // Called with each request that goes out (the server stand-in answers it).
  std::function<void(const BattleRequest&)> onSend;

  bool IsLock() const override { return locked; }
  // Sending locks again, so normally one queued request goes out per unlock: with three waiting
  // and no answer, one is sent and two stay. The loop goes on only when onSend has released the
  // lock during the send.
  void UnLock() override {
    locked = false;
    while (!queued.empty() && !locked) {
      // Taken out of the queue before it is sent, because onSend may unlock again from within and
      // would otherwise send the same request twice.
      BattleRequest next = std::move(queued.front());
      queued.erase(queued.begin());
      Send(std::move(next));
    }
  }
  void RequestWhenUnlocked(BattleRequest request) override {
    if (locked) {
      queued.push_back(std::move(request));
      return;
    }
    Send(std::move(request));
  }
  size_t QueuedRequestCount() const override { return queued.size(); }
  int64_t ServerNow() const override { return now; }
  const Net::Guid& UserGuid() const override { return guid; }
  void DisconnectServer() override { ++disconnects; }
  void ReconnectServer(bool retransmit) override {
    ++reconnects;
    retransmitted = retransmit;
  }

 private:
  void Send(BattleRequest request) {
    // The lock is set before onSend runs, so an answer given inside the callback can release it
    // and have that release last.
    locked = true;
    // Serials start at 1 and follow the order of sending, not the order in which requests were
    // queued.
    sent.push_back({++serial, request});
    if (onSend) onSend(sent.back().request);
  }
};

}  // namespace battle_scene_test
