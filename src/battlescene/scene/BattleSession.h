#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "data/records/BattleRecords.h"
#include "net/Guid.h"

// The phase's commands by their 0-based position in the command log.
using BattleCommandMap = std::map<uint16_t, _sUserCommand>;
// A deck change sent with a phase start: slot -> unit DB id.
using BattleFormationMap = std::map<uint16_t, uint64_t>;

enum class eBattleRequest : uint8_t {
  FirstContactOOB,
  PhaseRun,
  PhaseStartOOB,
  BattleResult,
  SaveOOB,  // deck and formation (own units only)
  FriendList,
  FriendRecommendList
};

struct BattleRequest {
  BattleRequest() = default;
  explicit BattleRequest(eBattleRequest kind) : kind(kind) {}

  eBattleRequest kind = eBattleRequest::PhaseRun;
  BattleCommandMap commands;      // PhaseRun
  BattleFormationMap formation;   // FirstContactOOB (every slot), PhaseStartOOB, SaveOOB
  uint8_t deck = 0;  // FirstContactOOB, SaveOOB
  // FirstContactOOB only.
  bool saveFormation = false;
  uint8_t friendSlot = 9;  // 9 = no support unit
  _sBattleCommandSlotInfoList commandSlots;
};

// What the battle asks of the server session. The session sends every request with the
// serial rule: take the request lock, increment the request serial and send it as the first
// argument to host 1 over the reliable context.
class IBattleSession {
 public:
  virtual ~IBattleSession() = default;

  // A request is outstanding.
  virtual bool IsLock() const = 0;
  virtual void UnLock() = 0;
  // Sent at once when no lock is held; otherwise kept and sent, in order, when the lock is
  // released, so that a battle step never waits for a restore that may not come.
  virtual void RequestWhenUnlocked(BattleRequest request) = 0;
  // Requests kept for the lock's release, not yet sent.
  virtual size_t QueuedRequestCount() const = 0;
  // Server time now, seconds.
  virtual int64_t ServerNow() const = 0;
  virtual const Net::Guid& UserGuid() const = 0;
  virtual void DisconnectServer() = 0;
  // Reconnects and restores the session. With retransmit (a request dropped with the
  // connection) the last request is sent again and the restore ends with CB_RETRANSMIT_DONE to
  // the scene.
  virtual void ReconnectServer(bool retransmit) = 0;
};
