#include "panels/army/ResearchRules.h"

#include <algorithm>
#include <iterator>

namespace research_rules {

namespace {

constexpr unsigned kGrades = std::size(_sResearchLabData{}.grades);
constexpr unsigned kLevels = std::size(_sResearchLabData{}.levels);
constexpr unsigned kTopGradeLevel = 30;
constexpr Requirement kTopGradeRequirement{1, 100000, 100};
constexpr uint32_t kTopGradeRetryGold[] = {365, 276, 195};  // by retries left 1..3

const _sResearchLabLevel* LevelRow(const _sResearchLabData& lab, unsigned level) {
  return level >= 1 && level <= kLevels ? &lab.levels[level - 1] : nullptr;
}

uint32_t Percent(uint64_t base, unsigned percent) {
  return static_cast<uint32_t>(std::min<uint64_t>(base * percent / 100, UINT32_MAX));
}

}  // namespace

std::optional<Requirement> RequirementOf(const _sResearchLabData& lab, unsigned grade, unsigned level,
                                         bool specialEffect) {
  if (grade == kTopGrade && specialEffect) return kTopGradeRequirement;
  const _sResearchLabLevel* row = LevelRow(lab, level);
  // A grade record that needs no unit at all is not one the lab can use.
  if (grade >= kGrades || row == nullptr || lab.grades[grade].unitsConsumed == 0) return std::nullopt;
  const _sResearchLabGrade& g = lab.grades[grade];
  Requirement requirement;
  requirement.subMaterials = g.unitsConsumed - 1u;
  requirement.credits = Percent(g.credits, row->creditPercent);
  requirement.researchMaterial = std::max<uint32_t>(Percent(g.resource6Cost, row->resource6Percent), 1);
  return requirement;
}

unsigned Reduction(unsigned limitRaises) { return std::min(limitRaises, kMaxReduction); }

std::optional<RequiredLevel> RequiredLevelOf(const _sResearchLabData& lab, unsigned grade,
                                             unsigned level, bool specialEffect) {
  const _sResearchLabLevel* row = LevelRow(lab, level);
  if (row == nullptr) return std::nullopt;
  unsigned base = 0;
  if (grade == kTopGrade && specialEffect) {
    base = kTopGradeLevel;
  } else if (grade < kGrades) {
    base = lab.grades[grade].minMainLevel;
  } else {
    return std::nullopt;
  }
  const unsigned reduction = row->minLevelReduction;
  return RequiredLevel{reduction < base ? base - reduction : 1, base};
}

unsigned HighestGrade(unsigned level, bool specialEffect) {
  return level == kLevels && specialEffect ? kTopGrade : kTopGrade - 1;
}

uint32_t RetryGold(const _sResearchLabData& lab, unsigned grade, unsigned level, unsigned retriesLeft) {
  if (retriesLeft == 0) return 0;
  const unsigned r = std::min(retriesLeft, kMaxRetries);
  if (grade == kTopGrade) return kTopGradeRetryGold[r - 1];
  const _sResearchLabLevel* row = LevelRow(lab, level);
  if (grade >= kGrades || row == nullptr) return 0;
  return lab.grades[grade].retryGold[kMaxRetries - r] * row->retryPercent / 100u;
}

const char* GradeLetter(unsigned grade) {
  constexpr const char* kLetters[] = {"C", "C+", "B", "B+", "A", "A+", "S", "S+"};
  return grade < std::size(kLetters) ? kLetters[grade] : "";
}

engine::Color3B GradeColor(unsigned grade) {
  switch (grade) {
    case 0: case 1: return {224, 193, 173};
    case 2: case 3: return {117, 249, 45};
    case 4: case 5: return {45, 211, 254};
    case 6: return {242, 38, 230};
    case 7: return {255, 190, 16};
    default: return {255, 255, 255};
  }
}

}  // namespace research_rules
