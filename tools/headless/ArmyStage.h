#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;

// The scripted player of the barracks, after the headquarters reached level 2, through the real
// session: opens the barracks as the buildings panel's button 11 does and buys five unit slots
// (the run answers the question OK; a new player's barracks holds none), opens it again,
// selects the first unit, opens its detail and steps to the next unit, upgrades that unit's
// slot 1 (waiting for RS_UpgradeUnit) and opens the unit type guide as button 23 does. One line
// each; a check that fails ends the stage.
class CArmyStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CArmyStage(Line line) : line_(std::move(line)) {}

  // Writes the army panels' layouts below the writable folder.
  static void Prepare(const std::string& writable);

  // The next action once the last one is answered; true when the stage has ended, failed or
  // not (Failure is empty after success).
  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  std::string Waiting() const;

 private:
  enum class eStep { Open, Buy, Bought, Reopen, Rows, Detail, Next, Upgrade, Upgraded, Guide, Done };

  bool Fail(const std::string& why);
  void Note(const std::string& text) { line_("army: " + text); }

  Line line_;
  eStep step_ = eStep::Open;
  std::string failure_;
  uint64_t unit_ = 0;      // the unit shown in the detail
  uint8_t upgradeStep_ = 0;  // slot 1's step before the upgrade
  uint8_t purchases_ = 0;
  uint32_t gold_ = 0;
};
