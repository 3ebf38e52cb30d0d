#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;

// The scripted player of the training centre through the real session: opens the missions as
// the buildings panel's button 17 does, touches the first ready mission, picks a unit (neither
// the main unit nor busy) of its type through the unit selection, accepting the deck caution,
// starts a training of an hour, waits for its end, collects it (waiting for the reward popup and
// its effect) and closes the missions. One line each; a check that fails ends the stage.
class CTrainingStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CTrainingStage(Line line) : line_(std::move(line)) {}

  // Writes the training centre's layouts below the writable folder.
  static void Prepare(const std::string& writable);

  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  std::string Waiting() const;

 private:
  enum class eStep { Open, Rows, Chosen, Started, Ended, Reward, Done };

  bool Fail(const std::string& why);
  void Note(const std::string& text) { line_("training: " + text); }

  Line line_;
  eStep step_ = eStep::Open;
  std::string failure_;
  uint64_t unit_ = 0;
  uint8_t slot_ = 0;
  uint8_t level_ = 0;   // the unit's before the training
  uint32_t credit_ = 0;  // the player's before the collection
};
