#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "data/records/BaseCampRecords.h"
#include "data/tables/BuildingRecords.h"

// What the training centre shows: the slots a level opens, the order and state of the missions,
// a running training's progress and the reward a training is expected to bring.
namespace training_rules {

constexpr unsigned kSlots = 5;
constexpr unsigned kMaxTrainees = 3;

// The hours of time option 0 to 2 (1, 4, 8); none for another option.
std::optional<unsigned> TrainingHours(unsigned timeOption);

// The slots usable at centre level 1..15, or the special effect's while it runs; none at other
// levels.
unsigned SlotCount(const _sTrainingCenterData& centre, unsigned level, bool specialEffectRunning);
// The lowest level (1..15) with more slots than `position`; 0 when no level has.
unsigned LevelOpening(const _sTrainingCenterData& centre, unsigned position);

// The slots in list order: those holding a training in slot order, then the empty ones.
std::array<uint8_t, kSlots> MissionOrder(const std::array<_sTrainingInfo, kSlots>& trainings);

enum MissionState : uint8_t { kLocked = 0, kReady = 1, kRunning = 2, kComplete = 3 };
// The state of the training shown at list position `position` of `slotCount` usable.
MissionState MissionStateAt(const _sTrainingInfo& training, unsigned position, unsigned slotCount,
                            int64_t now);
// A training is collected only once its end has passed (not at its last second).
bool Collectable(const _sTrainingInfo& training, int64_t now);

// A running training's progress in percent (whole percents): full once ended, or for an
// unknown time option.
float TrainingProgress(const _sTrainingInfo& training, int64_t now);

// The expected gains of a training of `hours` at centre level L from the table's bases:
// experience = base × (120 L + 90) × hours / 100, credit = base × hours × (100 L + 150) / 100.
// Computed in 64 bits; shown saturated to 32.
uint32_t ExperienceGain(uint32_t experienceBase, unsigned level, unsigned hours);
uint32_t CreditGain(uint32_t creditBase, unsigned level, unsigned hours);

// A trainee's level gauges before and after a gain, in percent of its level. A unit at its
// maximum level (or at a level without a span) shows both empty; a gain that reaches the
// maximum level shows a full "after".
struct TraineeGauges {
  float now = 0;
  float after = 0;
};
TraineeGauges TraineeGaugesAfter(uint8_t level, uint32_t experience, uint32_t gain,
                                 uint8_t maxLevel);

}  // namespace training_rules
