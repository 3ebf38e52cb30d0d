#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "OperationAreaSteps.h"

class CBaseCampScene;

// The scripted player of the supply depot, through the real session on the loaded base camp:
// collects the boxes ready, converts one unit of a grade into the next and VP into credit
// (the result popup answered OK), and opens and closes resource farming from a resource's icon;
// then it visits the operation area (COperationAreaSteps).
// Each action waits for the reply of the one before, then checks what it changed.
class CSupplyStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CSupplyStage(Line line) : line_(std::move(line)), area_([this](const std::string& text) { Note(text); }) {}

  // Writes the supply depot's layouts (resource farming's and the operation area's) below the
  // writable folder.
  static void Prepare(const std::string& writable);

  // The next action once the last one is answered; true when the stage has ended, failed or
  // not (Failure is empty after success).
  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  const std::string& Summary() const { return summary_; }
  std::string Waiting() const;

 private:
  enum class eStep { Receive, Received, Convert, Converted, Veteran, Effect, Farming, Area, Done };

  bool Fail(const std::string& why);
  void Note(const std::string& text);

  Line line_;
  eStep step_ = eStep::Receive;
  std::string failure_;
  std::string summary_;
  uint32_t credit_ = 0;
  uint16_t target_ = 0;  // the converted grade's count before
  COperationAreaSteps area_;
};
