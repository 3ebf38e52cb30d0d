#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;

// The scripted player of the joint operation's hub, through the real session on the loaded base
// camp: the previous season's rewards claimed one after another when the hub opens them (a kept
// player has claimed them before), the running season's rankings shown, the previous season
// viewed and left back to a new hub, which then closes. Each action waits for the reply of the one
// before.
class CJointOpStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CJointOpStage(Line line) : line_(std::move(line)) {}

  // Writes the joint operation's layouts below the writable folder.
  static void Prepare(const std::string& writable);

  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  const std::string& Summary() const { return summary_; }
  std::string Waiting() const;

 private:
  enum class eStep { Open, Rewards, Rankings, Ranked, Previous, Viewed, Done };

  bool Fail(const std::string& why);
  void Note(const std::string& text);

  Line line_;
  eStep step_ = eStep::Open;
  std::string failure_;
  std::string summary_;
  uint32_t honour_ = 0;
  int claims_ = 0;
  int waits_ = 0;
};
