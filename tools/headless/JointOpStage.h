#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;
class CBattleScene;

// The scripted player of the joint operation's hub, through the real session on the loaded base
// camp: the previous season's rewards claimed one after another when the hub opens them (a kept
// player has claimed them before), the running season's rankings shown, the previous season
// viewed and left back to a new hub, which then closes. Then the headquarters' building
// information: a battle command learned through its command button (the headquarters raised to
// the level the combat support needs first), and the combat support building's button posting a
// unit of slot 0. Each action waits for the reply of the one before.
class CJointOpStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CJointOpStage(Line line) : line_(std::move(line)) {}

  // Writes the joint operation's layouts below the writable folder.
  static void Prepare(const std::string& writable);

  bool Step(CBaseCampScene& camp);
  // In the order of battle of a running battle: the first learned command arranged into the
  // first free open slot of its deck kind through 400058, whose closing rebuilds the command bar.
  // A line of what it did, or of why it did nothing.
  static std::string ArrangeCommand(CBattleScene& battle);
  const std::string& Failure() const { return failure_; }
  const std::string& Summary() const { return summary_; }
  std::string Waiting() const;

 private:
  enum class eStep {
    Open, Rewards, Rankings, Ranked, Previous, Viewed,
    Raise, Raised, Commands, Learn, Learning, Support, Deploy, Rows, Posted, Done
  };
  // The function button at position `position` of the building's group in its information panel,
  // pressed; false when the panel or the button is missing.
  static bool PressFunction(CBaseCampScene& camp, uint8_t building, int position);
  bool CommandStep(CBaseCampScene& camp);
  bool SupportStep(CBaseCampScene& camp);

  bool Fail(const std::string& why);
  void Note(const std::string& text);

  Line line_;
  eStep step_ = eStep::Open;
  std::string failure_;
  std::string summary_;
  uint32_t honour_ = 0;
  int claims_ = 0;
  int waits_ = 0;
  int command_ = -1;   // the command of tree 0 being learned
  uint64_t unit_ = 0;  // the unit being posted
  uint8_t level_ = 0;       // the headquarters level a level-up was asked at
  uint8_t raisedFrom_ = 0;  // the level before the first level-up asked
};
