/*
 * Turns season times, entry counts, gold and scores into verdicts, costs and pictures, keeping no
 * state between calls. The seconds from SeasonSecondsLeft feed both the plate and the two entry
 * verdicts, where a negative value means the season is over. Season checks run before any cost is
 * looked at, so a season about to end refuses even a free entry.
 */
#include "panels/battlesel/jointop/JointOperationRules.h"

#include <algorithm>

#include "panels/kit/KitNumbers.h"
#include "state/Saturate.h"

namespace {

constexpr int64_t kSecondsOutOfRange = int64_t(1) << 32;  // the time checks stop applying
// Indexed by the entries already made: the first three are free, the fourth costs 2.
constexpr uint16_t kEntryCosts[] = {0, 0, 0, 2, 6, 22, 36, 58, 74, 82};
constexpr uint32_t kEntryCostCount = sizeof(kEntryCosts) / sizeof(kEntryCosts[0]);

// The season checks both verdicts begin with; 0 when they leave the entry rules to decide.
uint8_t SeasonTimeVerdict(int64_t secondsLeft) {
  if (secondsLeft < 0) return eJointOperation_SeasonOver;
  if (secondsLeft < kSecondsOutOfRange) {
    // 0 to 1199 seconds give verdict 9, 1200 to 3599 give 10, and from 3600 on the entry rules
    // decide.
    if (secondsLeft <= 1199) return eJointOperation_EndsWithin1200;
    if (secondsLeft <= 3599) return eJointOperation_EndsWithin3600;
  }
  // 0 is no verdict of the enum, so the callers can test the result as a condition.
  return 0;
}

}  // namespace

int64_t SeasonSecondsLeft(int64_t seasonEnd, int64_t serverNow) {
  return SaturatedDifference(seasonEnd, serverNow);
}

// The looks are static, so the pointer stays valid and is not the caller's to free.
const SeasonPlateLook* SeasonPlateLookOf(eSeasonPlate plate) {
  static constexpr SeasonPlateLook kYellow{
      "image_common_panel_stretchable_state_yellow.png", 13132, {255, 246, 0}};
  static constexpr SeasonPlateLook kRed{
      "image_common_panel_stretchable_state_red.png", 13134, {255, 0, 0}};
  static constexpr SeasonPlateLook kGray{
      "image_common_panel_stretchable_state_gray.png", 13133, {255, 255, 255}};
  switch (plate) {
    case eSeasonPlate::Yellow:
      return &kYellow;
    case eSeasonPlate::Red:
      return &kRed;
    case eSeasonPlate::Gray:
      return &kGray;
    case eSeasonPlate::Refresh:
      break;
  }
  return nullptr;
}

eSeasonPlate SeasonPlate(int64_t secondsLeft) {
  if (secondsLeft < 0) return eSeasonPlate::Refresh;
  if (secondsLeft >= kSecondsOutOfRange) return eSeasonPlate::Yellow;
  // Both bounds are inclusive: 1200 is still red, 3600 still gray, 3601 yellow.
  if (secondsLeft <= 1200) return eSeasonPlate::Red;
  if (secondsLeft <= 3600) return eSeasonPlate::Gray;
  return eSeasonPlate::Yellow;
}

uint16_t JointOperationEntryCost(uint32_t entriesMade) {
  // Past the table the last cost stays: 12 entries made still cost 82.
  return entriesMade < kEntryCostCount ? kEntryCosts[entriesMade]
                                       : kEntryCosts[kEntryCostCount - 1];
}

uint8_t JointOperationStartVerdict(int64_t secondsLeft, uint16_t entriesMade, uint32_t gold) {
  if (const uint8_t verdict = SeasonTimeVerdict(secondsLeft)) return verdict;
  if (entriesMade < kFreeJointOperationEntries) return eJointOperation_Free;
  // Exactly enough gold will do: with 3 entries made the cost is 2, so 2 gold gives Paid and 1
  // gives NotEnoughGold.
  return JointOperationEntryCost(entriesMade) > gold ? eJointOperation_NotEnoughGold
                                                     : eJointOperation_Paid;
}

uint8_t JointOperationRestartVerdict(int64_t secondsLeft, uint16_t entriesMade, uint32_t gold) {
  if (const uint8_t verdict = SeasonTimeVerdict(secondsLeft)) return verdict;
  // The next entry has the index entriesMade + 1, so only 0 and 1 lead to a free one.
  if (entriesMade + 1 < kFreeJointOperationEntries) return eJointOperation_Free;
  const uint32_t cost = JointOperationEntryCost(entriesMade);
  // The fought battle is paid first, without letting the unsigned difference wrap. With
  // entriesMade 3 and 7 gold, 2 go and 5 are left, too few for the next cost of 6; 8 gold would
  // do.
  const uint32_t goldLeft = gold > cost ? gold - cost : 0;
  const uint32_t nextCost = JointOperationEntryCost(uint32_t(entriesMade) + 1);
  return nextCost > goldLeft ? eJointOperation_NotEnoughGold : eJointOperation_Paid;
}

eSeasonOutcome SeasonOutcome(uint64_t totalScore, uint32_t greatSuccessGoal, uint32_t successGoal) {
  // The higher goal is tested first, as a score reaching both would otherwise end as a plain
  // success.
  if (totalScore >= greatSuccessGoal) return eSeason_GreatSuccess;
  if (totalScore >= successGoal) return eSeason_Success;
  return eSeason_Failure;
}

const char* SeasonOutcomeStamp(int outcome) {
  static constexpr const char* kStamps[] = {
      "image_basecamp_ui_battlelist_jointoperation_result_stamp_failed.png",
      "image_basecamp_ui_battlelist_jointoperation_result_stamp_success.png",
      "image_basecamp_ui_battlelist_jointoperation_result_stamp_great_success.png"};
  // The stamps stand in the order of the eSeasonOutcome values.
  return outcome >= 0 && outcome <= 2 ? kStamps[outcome] : nullptr;
}

double RankShare(uint32_t rank, uint32_t total) {
  return SharePercent(rank, total, eShareOrder::DivideFirst);
}

SuccessGauge JointOperationGauge(uint64_t totalScore, uint32_t greatSuccessGoal, uint32_t successGoal) {
  const auto percent = [greatSuccessGoal](uint64_t part) {
    return greatSuccessGoal == 0 ? 0.0f : float(part) / float(greatSuccessGoal) * 100.0f;
  };
  float progress = percent(totalScore);
  const float successPoint = percent(successGoal);
  const char* image = "image_basecamp_ui_battlelist_missionbrief_joint_operation_gauge_yellow.png";
  // With a great-success goal of 0 both percentages are 0 and the comparison alone would not
  // choose red.
  if (greatSuccessGoal == 0 || progress < successPoint) {
    image = "image_basecamp_ui_battlelist_missionbrief_joint_operation_gauge_red.png";
  } else if (progress >= 100.0f) {
    image = "image_basecamp_ui_battlelist_missionbrief_joint_operation_gauge_green.png";
    progress = 100.0f;
  }
  // Goals out of order (success above great success) leave a red gauge above 100 %: the bar
  // and the pointer stop at the gauge's end.
  progress = std::min(progress, 100.0f);
  // A score of 300 with goals 400 and 200 is at 75 % with the success point at 50 %: yellow, scale
  // 105, pointer shift 280.
  return {image, progress / 100.0f * 560.0f * 0.25f, std::min(successPoint, 100.0f) * 5.6f};
}
