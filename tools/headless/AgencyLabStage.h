#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;

// The scripted player of the intelligence agency and the research lab through the real session.
// The agency: opens a blueprint in the first position, analyses it advanced, collects it (the
// mock's first analysis fails with a resource), takes the retry offered for gold, collects the
// unit and lets the recruit popup run out. The lab: picks the main material and one sub material
// of its grade through the material selections, researches, retries the result once, confirms it
// and lets the recruit popup run out. One line each; a check that fails ends the stage.
class CAgencyLabStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CAgencyLabStage(Line line) : line_(std::move(line)) {}

  // Writes the agency's and the lab's layouts below the writable folder.
  static void Prepare(const std::string& writable);

  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  std::string Waiting() const;
  std::string Summary() const { return summary_; }

 private:
  enum class eStep {
    OpenAgency, Opened, Analysed, Failed, Retried, Collected, AgencyBelt,
    OpenLab, MainRows, SubRows, Researched, RetriedResult, Confirmed, LabBelt, Done
  };

  bool Fail(const std::string& why);
  void Note(const std::string& text) { line_("agency and lab: " + text); }
  bool TouchFirstPosition(CBaseCampScene& camp);
  // Skips the recruit popup's belt until it leaves; true once it has.
  static bool RunBeltOut(CBaseCampScene& camp);

  Line line_;
  eStep step_ = eStep::OpenAgency;
  std::string failure_, summary_;
  uint8_t slot_ = 0;
  uint32_t gold_ = 0;      // gold or credit before a payment
  uint32_t resource_ = 0;  // upgrade resource kind 0, grade 0 before a collection
  uint64_t result_ = 0;
};
