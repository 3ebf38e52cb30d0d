#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;

// The scripted player of the base camp's panels, one action at a time on the loaded base camp
// through the real session: opens the player information, buys tactic points through the top
// menu (the run answers its question OK), and develops the headquarters: the development
// panel's start, the completion for gold and the level-up (sent as the building information
// panel sends them). Each action waits for the reply of the one before, then checks what the
// reply changed in the player state; a check that fails ends the script.
class CPanelsScript {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CPanelsScript(Line line) : line_(std::move(line)) {}

  // Writes the panels' layouts below the writable folder (the battle's level-up panel among
  // them); the client's wiring registered the panels at launch.
  static void Prepare(const std::string& writable);

  // The next action once the last one is answered; true when the script has ended, failed or
  // not (Failure is empty after success).
  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  // What the script did, for the run's last line.
  const std::string& Summary() const { return summary_; }
  // What the script waits for, for a time-out's reason.
  std::string Waiting() const;

 private:
  enum class eStep { OpenInfo, BuyTP, TPBought, Develop, Developing, Complete, Completed, LevelUp, LeveledUp, Done };

  bool Fail(const std::string& why);
  void Note(const std::string& text);

  Line line_;
  eStep step_ = eStep::OpenInfo;
  std::string failure_;
  std::string summary_;
  uint16_t points_ = 0;  // tactic points before the purchase
  uint32_t gold_ = 0;    // gold before the last gold spent
  uint8_t level_ = 0;    // the headquarters' level before the level-up
};
