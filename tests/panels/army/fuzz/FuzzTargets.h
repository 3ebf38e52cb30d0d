#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Entry functions shared by the libFuzzer programs and the seed-corpus test. Each takes any
// bytes, must never crash, and aborts when an invariant breaks.
namespace fuzz_targets {

// The bytes fill the player's units (records of any spec, level, experience, limit raise,
// upgrade steps and kill counts) and the state the army panels read (slots bought, gold,
// credit, research resources, museum states, level cap); the barracks is opened and driven
// through its refreshes, sorts, taps, detail steps and purchase, the unit detail of a record in
// any mode through its tabs, slots and icons, the stat sheet in both forms, the upgrade effect
// texts, the recruit belt with any ids and the unit type guide with any sub type.
void FuzzArmy(const uint8_t* data, size_t size);
// As FuzzArmy, returning the node tree that the input left (before the harness resets).
std::string FuzzArmyTree(const uint8_t* data, size_t size);
// The bytes make the player's units and state, feed the army's numbers, touch the rows of the
// sale, main unit and four feed lists, and hand both feed panels a result to play: the
// limit-raise list never takes more points than its allowance.
void FuzzArmyFeed(const uint8_t* data, size_t size);
// The bytes make the player's units, resources, buildings, blueprint and training slots, then
// drive the intelligence agency, the research lab and the training centre with their lists and
// popups: button presses, server replies of any value, answers, frames, released locks and
// close-alls in any order.
void FuzzArmyLab(const uint8_t* data, size_t size);
// As FuzzArmyLab, returning the node tree that the input left.
std::string FuzzArmyLabTree(const uint8_t* data, size_t size);

}  // namespace fuzz_targets
