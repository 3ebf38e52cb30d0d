#include "panels/army/TrainingRules.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "panels/army/ArmyRules.h"

namespace training_rules {

namespace {

constexpr unsigned kLevels = std::size(_sTrainingCenterData{}.levels);
constexpr unsigned kHours[] = {1, 4, 8};

uint32_t Saturated(uint64_t value) {
  return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

std::optional<unsigned> TrainingHours(unsigned timeOption) {
  if (timeOption >= std::size(kHours)) return std::nullopt;
  return kHours[timeOption];
}

unsigned SlotCount(const _sTrainingCenterData& centre, unsigned level, bool specialEffectRunning) {
  if (level < 1 || level > kLevels) return 0;
  return std::min<unsigned>(
      specialEffectRunning ? centre.specialSlots : centre.levels[level - 1].slots, kSlots);
}

unsigned LevelOpening(const _sTrainingCenterData& centre, unsigned position) {
  for (unsigned level = 1; level <= kLevels; ++level) {
    if (centre.levels[level - 1].slots > position) return level;
  }
  return 0;
}

std::array<uint8_t, kSlots> MissionOrder(const std::array<_sTrainingInfo, kSlots>& trainings) {
  std::array<uint8_t, kSlots> order{};
  unsigned n = 0;
  for (const bool running : {true, false}) {
    for (uint8_t slot = 0; slot < kSlots; ++slot) {
      if ((trainings[slot].EndTime != 0) == running) order[n++] = slot;
    }
  }
  return order;
}

MissionState MissionStateAt(const _sTrainingInfo& training, unsigned position, unsigned slotCount,
                            int64_t now) {
  if (training.EndTime != 0) return now < training.EndTime ? kRunning : kComplete;
  return position < slotCount ? kReady : kLocked;
}

bool Collectable(const _sTrainingInfo& training, int64_t now) {
  return training.EndTime != 0 && now > training.EndTime;
}

float TrainingProgress(const _sTrainingInfo& training, int64_t now) {
  const std::optional<unsigned> hours = TrainingHours(training.TimeOption);
  if (!hours || now >= training.EndTime) return 100.0f;
  const int64_t total = int64_t{*hours} * 3600;
  // A server end further off than the option's length counts from none done.
  const int64_t remaining = std::min(training.EndTime - now, total);
  return static_cast<float>((total - remaining) * 100 / total);
}

uint32_t ExperienceGain(uint32_t experienceBase, unsigned level, unsigned hours) {
  return Saturated(uint64_t{experienceBase} * (uint64_t{level} * 120 + 90) * hours / 100);
}

uint32_t CreditGain(uint32_t creditBase, unsigned level, unsigned hours) {
  return Saturated(uint64_t{creditBase} * hours * (uint64_t{level} * 100 + 150) / 100);
}

TraineeGauges TraineeGaugesAfter(uint8_t level, uint32_t experience, uint32_t gain,
                                 uint8_t maxLevel) {
  const army_rules::LevelExperience within = army_rules::ExperienceWithinLevel(level, experience);
  if (level >= maxLevel || within.needed == 0) return {};
  TraineeGauges gauges;
  gauges.now = static_cast<float>(uint64_t{within.gained} * 100 / within.needed);
  gauges.after = static_cast<float>((uint64_t{gain} + within.gained) * 100 / within.needed);
  if (gauges.after >= 100.0f && level + gauges.after / 100.0f >= maxLevel) gauges.after = 100.0f;
  return gauges;
}

}  // namespace training_rules
