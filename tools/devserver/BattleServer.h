#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "battle/BattleCalculator.h"
#include "battle/BattleCalculatorForATW.h"
#include "battle/BattleCalculatorForJointOperation.h"
#include "battle/BattleCalculatorForPVE.h"
#include "battle/BattleCalculatorForPVP.h"
#include "data/records/BattleRecords.h"
#include "net/FastMap.h"

class CDataFileLoader;

// A battle server stand-in: the game server's half of one battle. It sets the battle up on a
// calculator of its own from the start information, replays every phase's command map into it
// and answers each battle request with that calculator's verdict, never with what the client
// claims. Tests arm it to hold, repeat, refuse or drop a reply, one request at a time.
//
// Request-level API: one call per battle request, taking its decoded arguments (the serial
// aside) and returning the reply to send or the failure to answer with, plus how to deliver it.
// The mock game server calls it from its request table; an in-process session double calls the
// same four functions and acts on the delivery itself:
//   RQ_FirstContactOOB (20109) -> FirstContact   success: RS_FirstContactOOB()
//   RQ_PhaseStartOOB   (20110) -> PhaseStart     success: RS_PhaseStartOOB(0, 0)
//   RQ_PhaseRun        (20111) -> PhaseRun       success: RS_PhaseRun(reply.value = battle over)
//   RQ_BattleResult    (20112) -> Result         success: RS_BattleResult(reply.value = victory)
// A reply with a nonzero error is answered with the request's failure reply (RS_...Error(code)).
//
// The battle's course: Start, then FirstContact (phase 1 set up), then PhaseRun and PhaseStart
// in turn until a phase run decides the battle, then Result. A request out of this order gets
// kOutOfOrder, except the same request again after it was answered (a restore may re-send it),
// which gets the same reply without touching the battle. The failures change nothing. Result before the battle is decided
// gives it up: a defeat. A phase run replays its map as the calculator's own replay does; where
// the map runs out while a player's unit waits for its target, that unit holds fire. Every call
// is thread-safe.
namespace devserver {

// The failure codes of the stand-in's replies.
namespace battle_errors {
constexpr int32_t kBadRequest = 2;    // a formation slot past 8, a unit not the player's, or
                                      // command keys other than 0, 1, 2, ... in some order
constexpr int32_t kNoBattle = 5;      // no battle started
constexpr int32_t kOutOfOrder = 7;    // not the request the battle waits for
constexpr int32_t kSupportGone = 10;  // the friend's support unit can no longer be lent
}  // namespace battle_errors

// Slot -> unit DB id, in the wire's types.
using BattleFormation = Net::CFastMap<uint16_t, unsigned long long>;

// The calculator set-up of each kind, in the order of the start information's kind byte:
// 0 campaign, 1 player versus player, 2 joint operation, 3 alliance total war.
using BattleSetUp = std::variant<_sCampaignBattleInfo, _sPvpBattleInfo, _sJointOperationBattleInfo,
                                 _sAllianceWarBattleInfo>;

// What the game server knows of a battle it starts. The set-up's seed and decks are ignored:
// they come from the fields below.
struct BattleStart {
  BattleSetUp setUp;
  uint32_t seed = 0;
  BattleFormation formation;                         // the player's deck
  Net::CFastMap<uint16_t, _sDBUnitInfo> enemyUnits;  // versus kinds: the enemy deck by slot
  std::vector<_sDBUnitInfo> units;                   // every unit the player may field
  std::vector<_sDBUnitInfo> lendable;                // friends' units the player may be lent
  _sBattleCommandSlotInfoList commands;  // the player's battle commands as the server has them
};

enum class BattleStep : uint8_t { FirstContact, PhaseStart, PhaseRun, Result };

// How a reply leaves: sent; kept back (sent only on a retransmit request); sent twice; or kept
// back and the link dropped (a restore's retransmit brings it).
enum class BattleDelivery : uint8_t { Send, Hold, Repeat, Drop };

// What an armed request gets instead of its plain reply. Refuse answers kSupportGone and leaves
// the battle as it was; the others act on the request, then deliver its reply so.
enum class BattleFault : uint8_t { Hold, Repeat, Refuse, Drop };

struct BattleReply {
  int32_t error = 0;   // nonzero: the failure reply with this code
  bool value = false;  // RS_PhaseRun: the battle is over; RS_BattleResult: victory
  BattleDelivery delivery = BattleDelivery::Send;
};

// The battle as the stand-in computed it, for tests.
struct BattleStatus {
  bool started = false;
  int phasesRun = 0;
  bool over = false;  // decided by a phase run
  bool won = false;
  bool resultGiven = false;
  uint32_t crc = 0;  // CRC-32 of every node's 20 bytes the calculator wrote, set-up included
  std::size_t nodes = 0;
  // The same from the first contact on: the client's calculator writes these whatever its
  // deployment moves were before it (the stand-in sees only the grid they made).
  uint32_t phaseCrc = 0;
  std::size_t phaseNodes = 0;
  _sBattleResult result;
  // An alliance war battle's: the flags its calculator says the player takes, and the war score.
  uint16_t warFlags = 0;
  uint32_t warScore = 0;
};

class BattleServer {
 public:
  // The tables every battle reads; they outlive the stand-in.
  explicit BattleServer(const CDataFileLoader& tables);
  ~BattleServer();
  BattleServer(const BattleServer&) = delete;
  BattleServer& operator=(const BattleServer&) = delete;

  // A new battle, replacing any other; false (and no battle) when the tables lack its
  // mission or joint operation.
  bool Start(const BattleStart& start);

  // The grid the player deployed: deck is the stored deck (0 to 3) it may be saved to, the
  // formation names the player's units by slot and, in friendSlot (9 = none), a lendable unit.
  // The stand-in takes its own battle commands, not the client's.
  BattleReply FirstContact(uint8_t deck, const BattleFormation& formation, uint8_t friendSlot);
  // An empty formation keeps the grid; another re-deploys the player's side from it (the
  // friend's unit may stay). Any formation again while the phase is not yet run: answered again.
  BattleReply PhaseStart(const BattleFormation& formation);
  // The phase's commands by sequence number. The same map again after it was run: answered
  // again; another: kOutOfOrder.
  BattleReply PhaseRun(const Net::CFastMap<uint16_t, _sUserCommand>& commands);
  // Victory when a phase run decided the battle for the player; defeat otherwise.
  BattleReply Result();

  // The next request of the step gets the fault; faults of one step queue up.
  void Arm(BattleStep step, BattleFault fault);
  BattleStatus Status();

 private:
  struct Battle;

  // Takes the step's next fault: a refusal answers at once, another changes the delivery of
  // what handle answers.
  BattleReply Answer(BattleStep step, const std::function<BattleReply()>& handle);
  BattleReply OnFirstContact(uint8_t deck, const BattleFormation& formation, uint8_t friendSlot);
  BattleReply OnPhaseStart(const BattleFormation& formation);
  BattleReply OnPhaseRun(const Net::CFastMap<uint16_t, _sUserCommand>& commands);
  BattleReply OnResult();

  const CDataFileLoader& m_tables;
  std::mutex m_mutex;  // guards everything below
  std::unique_ptr<Battle> m_battle;
  std::array<std::deque<BattleFault>, 4> m_faults;  // by step
};

}  // namespace devserver
