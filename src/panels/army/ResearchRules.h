#pragma once

#include <cstdint>
#include <optional>

#include "data/tables/BuildingRecords.h"
#include "engine/Color.h"
#include "state/UserInfoMgr.h"

// What the research lab asks of a research: the sub materials a main material of a grade needs,
// its costs, the level a main material must reach and the gold of a retry.
namespace research_rules {

constexpr unsigned kTopGrade = 7;        // researched only during the special effect
constexpr unsigned kMaxReduction = 4;    // limit raises stand in for at most four sub materials
constexpr unsigned kMaxRetries = CUserInfoMgr::Research::kRetries;  // after a research
constexpr unsigned kNoGrade = 8;         // the explanation without a main material

// Required sub materials and the two costs of a research from a main material of grade g at lab
// level L; none for a grade the lab cannot research then (grade 7 outside the effect, grades
// past the table, a level outside 1..15).
struct Requirement {
  unsigned subMaterials = 0;
  uint32_t credits = 0;
  uint32_t researchMaterial = 0;
};
std::optional<Requirement> RequirementOf(const _sResearchLabData& lab, unsigned grade, unsigned level,
                                         bool specialEffect);

// The limit raises standing in for sub materials, at most four.
unsigned Reduction(unsigned limitRaises);

// The level a main material of grade g needs at lab level L; none when the lab cannot research
// that grade then. Also the base level c the description names.
struct RequiredLevel {
  unsigned level = 1;
  unsigned base = 0;
};
std::optional<RequiredLevel> RequiredLevelOf(const _sResearchLabData& lab, unsigned grade,
                                             unsigned level, bool specialEffect);

// The highest grade a main material may have: 7 at level 15 during the special effect, else 6.
unsigned HighestGrade(unsigned level, bool specialEffect);

// The gold of a retry with `retriesLeft` (1..3) of a result of grade g at lab level L; 0 when
// none is left or the tables hold no cost.
uint32_t RetryGold(const _sResearchLabData& lab, unsigned grade, unsigned level, unsigned retriesLeft);

// The letter of a grade ("C" .. "S+") and its colour; "" past 7.
const char* GradeLetter(unsigned grade);
engine::Color3B GradeColor(unsigned grade);

}  // namespace research_rules
