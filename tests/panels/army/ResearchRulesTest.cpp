/*
 * Pins down the research rules against a small hand-built lab table: what an attempt needs, the
 * level it requires, the highest reachable grade, the gold for a retry and how grades are shown.
 * Each test walks a list of cases and passes grade and level, plus the effect flag or retries left
 * where the rule needs them. Refused combinations give an empty optional, or 0 in the case of
 * gold.
 */
#include <gtest/gtest.h>

#include <string>

#include "panels/army/ResearchRules.h"

namespace {

using namespace research_rules;

// Grade 2: 6 units (5 sub materials), level 20, resource 1, credit 10000, retries 200/250/150.
// Grade 3: 3 units, level 3. Grade 4: no units (an empty record). Level 1: reduction 5, credit
// 85 %, retry 90 %, resource 50 %. Level 15: reduction 2, everything 100 %.
_sResearchLabData Lab() {
  // Grades index their array directly, but levels are stored from 0, so level 1 is levels[0] and
  // level 15 is levels[14]. Value initialisation leaves the rest zero, which is what makes grade 4
  // an empty record.
  _sResearchLabData lab{};
  lab.grades[2] = {6, 20, 1, 0, 10000, {200, 250, 150}, 0};
  lab.grades[3] = {3, 3, 40, 0, 7000, {10, 20, 30}, 0};
  lab.levels[0] = {5, 85, 90, 50};
  lab.levels[14] = {2, 100, 100, 100};
  return lab;
}

TEST(ResearchRulesTest, RequirementsAndCostsByGradeLevelAndEffect) {
  const _sResearchLabData lab = Lab();
  struct Case {
    const char* name;
    unsigned grade, level;
    bool effect, researchable;
    Requirement expected;
  };
  // Lab fills in nothing for grade 7, so its requirement can't come from the table.
  const Case cases[] = {
      {"85 % of 10000, 50 % of 1 charged as 1", 2, 1, false, true, {5, 8500, 1}},
      {"at level 15", 3, 15, false, true, {2, 7000, 40}},
      {"grade 7 in the effect", 7, 15, true, true, {1, 100000, 100}},
      {"grade 7 outside it", 7, 15, false, false, {}},
      {"past the table", 8, 15, true, false, {}},
      {"an empty grade record", 4, 15, false, false, {}},
      {"level 0", 2, 0, false, false, {}},
      {"level 16", 2, 16, false, false, {}},
  };
  for (const Case& c : cases) {
    const std::optional<Requirement> r = RequirementOf(lab, c.grade, c.level, c.effect);
    ASSERT_EQ(r.has_value(), c.researchable) << c.name;
    // Refused cases stop here, so their empty expected value is never compared.
    if (!r) continue;
    EXPECT_EQ(r->subMaterials, c.expected.subMaterials) << c.name;
    EXPECT_EQ(r->credits, c.expected.credits) << c.name;
    EXPECT_EQ(r->researchMaterial, c.expected.researchMaterial) << c.name;
  }
  // One level off per raise up to four; 6 and 255 both still give 4.
  for (const auto& [raises, reduction] : {std::pair{0u, 0u}, {3u, 3u}, {4u, 4u}, {6u, 4u}, {255u, 4u}}) {
    EXPECT_EQ(Reduction(raises), reduction) << raises;
  }
}

TEST(ResearchRulesTest, RequiredLevelsAndTheHighestGrade) {
  const _sResearchLabData lab = Lab();
  struct Case {
    unsigned grade, level;
    bool effect;
    std::optional<unsigned> required;
    unsigned base;
  };
  // Grade 7 takes the same level reduction as the others: 30 - 2 = 28.
  const Case cases[] = {
      {2, 1, false, 15, 20},  // 20 - 5
      {3, 1, false, 1, 3},    // the reduction passes the base: 1
      {3, 15, false, 1, 3},   // 3 - 2
      {7, 15, true, 28, 30},
      {7, 15, false, std::nullopt, 0},
      {2, 0, false, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const std::optional<RequiredLevel> r = RequiredLevelOf(lab, c.grade, c.level, c.effect);
    ASSERT_EQ(r.has_value(), c.required.has_value()) << c.grade << " at " << c.level;
    if (!r) continue;
    EXPECT_EQ(r->level, *c.required) << c.grade << " at " << c.level;
    EXPECT_EQ(r->base, c.base);
  }
  // Grade 7 needs both level 15 and the effect; lacking either one, the limit is 6.
  EXPECT_EQ(HighestGrade(15, true), 7u);
  EXPECT_EQ(HighestGrade(15, false), 6u);
  EXPECT_EQ(HighestGrade(14, true), 6u);
}

TEST(ResearchRulesTest, RetryGoldByRetriesLeft) {
  const _sResearchLabData lab = Lab();
  struct Case {
    unsigned grade, level, retries;
    uint32_t gold;
  };
  // The price list runs from the first retry to the last, so 3 left picks entry 0 and 1 left picks
  // entry 2. None left, level 0 or grade 8 costs 0.
  const Case cases[] = {
      {7, 15, 3, 195}, {7, 15, 2, 276}, {7, 15, 1, 365}, {7, 15, 0, 0},
      {2, 1, 3, 180},  // 200 × 90 / 100
      {2, 1, 2, 225},  // 250 × 90 / 100
      {2, 1, 1, 135},  // 150 × 90 / 100
      {2, 1, 9, 180},  // more than three costs as three
      {3, 15, 1, 30},  {2, 0, 3, 0},  {8, 1, 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RetryGold(lab, c.grade, c.level, c.retries), c.gold)
        << c.grade << " at " << c.level << " with " << c.retries;
  }
}

TEST(ResearchRulesTest, GradeLettersAndColours) {
  const std::string letters[] = {"C", "C+", "B", "B+", "A", "A+", "S", "S+", ""};
  for (unsigned g = 0; g < 9; ++g) EXPECT_EQ(GradeLetter(g), letters[g]) << g;
  EXPECT_EQ(GradeColor(1), (engine::Color3B{224, 193, 173}));
  EXPECT_EQ(GradeColor(3), (engine::Color3B{117, 249, 45}));
  EXPECT_EQ(GradeColor(4), (engine::Color3B{45, 211, 254}));
  EXPECT_EQ(GradeColor(6), (engine::Color3B{242, 38, 230}));
  EXPECT_EQ(GradeColor(7), (engine::Color3B{255, 190, 16}));
}

}  // namespace
