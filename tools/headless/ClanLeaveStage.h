#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;

// The scripted member after the alliance war, through the real session on the loaded base camp:
// the clan left through its management, then a clan of the player's own created from the clan
// ranking's creation form, its price taken from the player's credit. A player in no clan only
// creates one; the creation needs the credit the form asks for. Clan names are the server's
// for good, so each round of a long run creates its own: "Harriers", then "Harriers2", ….
class CClanLeaveStage {
 public:
  using Line = std::function<void(const std::string&)>;
  CClanLeaveStage(Line line, unsigned round)
      : line_(std::move(line)), newClan_(round <= 1 ? "Harriers" : "Harriers" + std::to_string(round)) {}

  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  const std::string& Summary() const { return summary_; }
  std::string Waiting() const;

 private:
  enum class eStep { Open, Main, Left, Ranking, Ranked, Form, Asked, Created, Done };

  bool Fail(const std::string& why);
  void Note(const std::string& text);

  Line line_;
  eStep step_ = eStep::Open;
  std::string failure_;
  std::string summary_;
  std::string newClan_;  // the clan to create
  std::string left_;     // the clan left
  uint32_t credit_ = 0;  // before the creation
};
