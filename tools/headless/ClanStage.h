#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;

// The scripted player of the own clan, through the real session, on the development clan world
// (JoinClanWorld): the bottom menu's clan button opens the clan main once RS_MyClanInfo came;
// the day's attendance (its result dialog confirmed), which asks for the clan's reward and shows
// the supply notice; the member list and back; management → admission: the applicant admitted;
// the shop: resource slot 8 bought; the buildings: building 1 upgraded; the management's
// settings: the notice changed, the summary confirmed; back to the clan main, whose management disbands the clan
// (the typed confirmation), leaving the player free for the clan join stage. One line each; a
// check that fails ends the stage.
class CClanStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CClanStage(Line line) : line_(std::move(line)) {}

  // Writes the clan panels' layouts below the writable folder.
  static void Prepare(const std::string& writable);

  // The next action once the last one is answered; true when the stage has ended, failed or
  // not (Failure is empty after success).
  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  std::string Waiting() const;

 private:
  enum class eStep {
    Open, Main, Attended, Supplied, Members, MembersBack, Management, Admitted, AdmittedShown, Shop, Bought, Buildings,
    Upgraded, Settings, NoticeSent, Back,
    BreakAsked, Disbanded, Done
  };

  bool Fail(const std::string& why);
  void Note(const std::string& text) { line_("clan: " + text); }

  Line line_;
  eStep step_ = eStep::Open;
  std::string failure_;
  uint32_t contribution_ = 0, points_ = 0;  // the master's before the attendance
  size_t applicants_ = 0;
  uint8_t levelBefore_ = 0;  // building 1's before its upgrade
};
