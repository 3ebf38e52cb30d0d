#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;

// The scripted clan member at war, through the real session on the loaded base camp: the war
// panel opened as the clan main's raid button does, its entry run to the reward claims (each
// page confirmed until none is left), a battle refused to a member joined today, the information with the battle record, the ranking, the
// return to the enemy view, the about blocks, and the way out. A player outside a clan at war
// ends the stage at once.
class CClanWarStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CClanWarStage(Line line) : line_(std::move(line)) {}

  // Writes the war panels' layouts below the writable folder.
  static void Prepare(const std::string& writable);

  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  const std::string& Summary() const { return summary_; }
  std::string Waiting() const;

 private:
  enum class eStep { Open, Entered, Rewards, Battle, Record, Recorded, Ranked, About, Done };

  bool Fail(const std::string& why);
  void Note(const std::string& text);

  Line line_;
  eStep step_ = eStep::Open;
  std::string failure_;
  std::string summary_;
  int claims_ = 0;
  int frames_ = 0;  // spent waiting in the step
};
