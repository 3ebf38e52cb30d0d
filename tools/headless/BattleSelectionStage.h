#pragma once

#include <string>

class CBaseCampScene;

// The scripted player of the battle selection panels, one action a frame on the loaded base
// camp: the battle mode panel as the bottom menu's battle button opens it, its campaign choice,
// the camp that lists campaign 1, campaign 1 (its story, opened on this first choice, skipped),
// mission 1, whose art comes before the briefing, and Start on the real briefing.
class CBattleSelectionScript {
 public:
  // Writes the selection panels' layouts below the writable folder.
  static void Prepare(const std::string& writable);

  // The next action once the panel it needs is up; true once Start was pressed or the script
  // failed (Failure is empty after success).
  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  // What the script waits for, for a time-out's reason.
  std::string Waiting() const;

 private:
  enum class eStep { OpenMode, Campaign, Camp, CampaignOne, Story, MissionOne, Start, Done };

  eStep step_ = eStep::OpenMode;
  std::string failure_;
};
