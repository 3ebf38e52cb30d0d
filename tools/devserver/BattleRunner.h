#pragma once

// A headless battle runner: plays a whole battle on a set-up calculator phase by phase as the
// server sees it (the first contact, then each phase until the battle is decided), answering
// every target wait from a script of player inputs and logging the player's commands of each
// phase; and replays a battle from such a log, every phase through the command-log form of
// RunPhase. Both digest the whole action-node stream.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "battle/BattleCalculator.h"

namespace battle_runner {

// The player's answer at one target wait: optionally a battle command first (used when the
// calculator accepts it), then a target, or holding fire.
struct Pick {
  int commandSlot = -1;   // 0 to 3 to use that battle command first
  int commandTarget = 0;  // index into the slots the command can reach (wrapping)
  int target = 0;         // index into the attacker's candidates (wrapping); -1 holds fire
};

struct PhaseScript {
  std::optional<BattleDeck> deck;  // the deck the phase starts with; none keeps the grid
  std::vector<Pick> picks;         // consumed wait by wait; afterwards the first candidate
};

struct BattleScript {
  // What the player does on the order of battle before the first contact.
  std::function<void(CBattleCalculator&)> deployment;
  uint8_t friendSlot = CBattleCalculator::kNoAttackerSlot;
  _sBattleCommandSlotInfoList commands;
  std::vector<PhaseScript> phases;  // phase 1 first; later phases use the defaults
  int maxPhases = 40;
};

using PhaseCommands = std::vector<std::vector<_sUserCommand>>;

struct BattleDigest {
  uint32_t crc = 0;  // CRC-32 of every node's 20 bytes in stream order
  std::size_t nodes = 0;
  int phases = 0;
  bool over = false;
  bool playerWon = false;
  int endReason = -1;      // byte 5 of the battle-end node
  PhaseCommands commands;  // what the player sent at the end of each phase
};

// The nine slot bytes of a node from an offset, up to the first 0xFF.
inline std::vector<uint8_t> NodeSlots(const _sBattleActionNode& node, std::size_t offset) {
  std::vector<uint8_t> slots;
  for (std::size_t i = 0; i < 9 && node.U8(offset + i) != 0xFF; ++i) {
    slots.push_back(node.U8(offset + i));
  }
  return slots;
}

namespace detail {

class Stream {
 public:
  explicit Stream(BattleDigest& digest) : m_digest(digest) {
    m_digest.crc = uint32_t(crc32(0, nullptr, 0));
  }
  // Takes every pending node; the last one stays readable.
  void Drain(CBattleCalculator& calculator) {
    while (const _sBattleActionNode* node = calculator.GetActionList().GetAction(true)) {
      m_digest.crc = uint32_t(crc32(m_digest.crc, node->Data, _sBattleActionNode::kSize));
      ++m_digest.nodes;
      if (node->Type() == eBattleAction_BattleEnd) m_digest.endReason = node->U8(5);
      m_last = *node;
    }
  }
  const _sBattleActionNode& Last() const { return m_last; }

 private:
  BattleDigest& m_digest;
  _sBattleActionNode m_last;
};

inline const PhaseScript* ScriptOf(const BattleScript& script, int phase) {
  return phase <= int(script.phases.size()) ? &script.phases[phase - 1] : nullptr;
}

// The first contact or the next phase, with the script's deck.
inline void StartPhase(CBattleCalculator& calculator, const BattleScript& script, int phase) {
  const PhaseScript* phaseScript = ScriptOf(script, phase);
  const BattleDeck* deck = phaseScript && phaseScript->deck ? &*phaseScript->deck : nullptr;
  if (phase == 1) {
    calculator.FirstContactOOB(deck, script.friendSlot, script.commands);
  } else {
    calculator.StartPhaseOOB(deck);
  }
}

// Answers one wait as the battle manager would, logging what the player sent.
inline void Answer(CBattleCalculator& calculator, const Pick& pick, Stream& stream,
                   std::vector<_sUserCommand>& log) {
  constexpr uint8_t kTargetKind = 1;
  constexpr uint8_t kCommandKind = 2;
  if (pick.commandSlot >= 0 && calculator.SelectBattleCommand(uint8_t(pick.commandSlot)) == 0) {
    stream.Drain(calculator);
    const _sBattleActionNode& reach = stream.Last();
    const std::vector<uint8_t> slots = NodeSlots(reach, 5);
    const uint8_t targetSide = reach.U8(4) ? kEnemySide : kPlayerSide;
    const uint8_t slot = slots[std::size_t(pick.commandTarget) % slots.size()];
    calculator.SelectBattleCommandTarget(kPlayerSide, targetSide, slot);
    log.push_back({kCommandKind, kPlayerSide, targetSide, slot, uint8_t(pick.commandSlot)});
    stream.Drain(calculator);
    if (calculator.IsBattleOver() || !calculator.CurrentAttacker()) return;
  }
  const std::vector<uint8_t>& candidates = calculator.TargetCandidates();
  const uint8_t target =
      pick.target < 0 ? kNoSlot : candidates[std::size_t(pick.target) % candidates.size()];
  calculator.SelectAttackTarget(target);
  log.push_back({kTargetKind, kPlayerSide, kEnemySide, target, 0});
  stream.Drain(calculator);
}

// Plays phase after phase; runPhase plays one phase and returns its commands.
inline BattleDigest Play(
    CBattleCalculator& calculator, const BattleScript& script,
    const std::function<std::vector<_sUserCommand>(int phase, Stream&)>& runPhase) {
  BattleDigest digest;
  Stream stream(digest);
  stream.Drain(calculator);  // the set-up and the first contact's opening
  if (script.deployment) {
    script.deployment(calculator);
    stream.Drain(calculator);
  }
  for (int phase = 1; phase <= script.maxPhases && !calculator.IsBattleOver(); ++phase) {
    StartPhase(calculator, script, phase);
    stream.Drain(calculator);
    digest.commands.push_back(runPhase(phase, stream));
    digest.phases = phase;
  }
  digest.over = calculator.IsBattleOver();
  digest.playerWon = calculator.IsPlayerWon();
  return digest;
}

}  // namespace detail

// The live battle: the calculator stops at every player target and the script answers.
inline BattleDigest PlayBattle(CBattleCalculator& calculator, const BattleScript& script) {
  return detail::Play(calculator, script, [&](int phase, detail::Stream& stream) {
    std::vector<_sUserCommand> log;
    calculator.RunPhase();
    stream.Drain(calculator);
    const PhaseScript* phaseScript = detail::ScriptOf(script, phase);
    std::size_t next = 0;
    while (calculator.CurrentAttacker() && !calculator.IsBattleOver()) {
      const bool scripted = phaseScript && next < phaseScript->picks.size();
      detail::Answer(calculator, scripted ? phaseScript->picks[next] : Pick{}, stream, log);
      ++next;
    }
    return log;
  });
}

// The same battle from the player's logged commands, as the server re-computes it.
inline BattleDigest ReplayBattle(CBattleCalculator& calculator, const BattleScript& script,
                                 const PhaseCommands& commands) {
  return detail::Play(calculator, script, [&](int phase, detail::Stream& stream) {
    const std::size_t index = std::size_t(phase - 1);
    const std::vector<_sUserCommand> log =
        index < commands.size() ? commands[index] : std::vector<_sUserCommand>{};
    calculator.RunPhase(log);
    stream.Drain(calculator);
    return log;
  });
}

}  // namespace battle_runner
