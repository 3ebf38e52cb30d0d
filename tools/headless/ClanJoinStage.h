#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;
class CClanJoinPanel;

// The scripted player without a clan, through the real session on the loaded base camp: the
// clan ranking from the server, an application to a clan that admits by application and its
// cancel, the search for a clan not there and for one that admits at once, and the join to it.
// Each action waits for the reply of the one before, then checks what it changed. A player in a
// clan already ends the stage at once.
class CClanJoinStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CClanJoinStage(Line line) : line_(std::move(line)) {}

  // Writes the ranking's, the search's and the clan dialog's layouts below the writable folder.
  static void Prepare(const std::string& writable);

  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  const std::string& Summary() const { return summary_; }
  std::string Waiting() const;

 private:
  enum class eStep { Ranking, Ranked, Applied, Cancelled, Search, SearchMissing, Missed, Found, Joined, Done };

  bool Fail(const std::string& why);
  void Note(const std::string& text);

  Line line_;
  eStep step_ = eStep::Ranking;
  std::string failure_;
  std::string summary_;
};
