#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class CBaseCampScene;
class CPanelOperationArea;

// The scripted player's visit to the operation area, through the real session on the loaded
// base camp: opened as a versus return opens it (OnNextPVP), the grade reward shown on the
// first opening closed, the ended period's occupied rewards collected (the popup answered OK
// until the area's reply removes it), the top ranking and the battle record opened and closed,
// a held cell's popup opened and cancelled, and the area left by its back key. Each action
// waits for the reply of the one before, then checks what it changed.
class COperationAreaSteps {
 public:
  using Note = std::function<void(const std::string&)>;
  explicit COperationAreaSteps(Note note) : note_(std::move(note)) {}

  // Writes the area's layouts (its children's, its popups' and the PvP panels') below the folder.
  static void Prepare(const std::string& writable);

  // The next action; true when the visit has ended, failed or not (Failure is empty after
  // success).
  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  std::string Waiting() const;

 private:
  enum class eStep { Open, Graded, Collect, Collected, Refreshed, TopRanking, Ranked, Record, Recorded, Cell, Done };

  bool Fail(const std::string& why);

  Note note_;
  eStep step_ = eStep::Open;
  std::string failure_;
  uint32_t gold_ = 0;
};
