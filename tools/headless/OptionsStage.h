#pragma once

#include <functional>
#include <string>
#include <utility>

class CBaseCampScene;
class CLogInScene;
class CRecordingJavaPlatform;

// The terms of use on a first start, answered through the real panel as a careful player
// would: back (ignored), the terms' agree alone (confirm stays disabled), the policy's agree
// (confirm enabled), confirm (the agreement saved, the login goes on).
class CTermsAnswerer {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CTermsAnswerer(Line line) : line_(std::move(line)) {}

  // Called each frame of the login: answers the panel once it shows. False with the reason
  // once a check fails.
  bool Step(CLogInScene& login, std::string& failure);
  // What it did, empty when the login showed no terms.
  const std::string& Summary() const { return summary_; }

 private:
  Line line_;
  std::string summary_;
};

// The scripted player of the options family on the loaded base camp, one action at a time,
// each waiting for the reply of the one before: the top menu's options with the music switched
// and confirmed (the settings file checked), the mock's coupon entered in the coupon popup
// against the game server, the credits ended by a touch, the nickname renamed from the player
// information, and one message typed into the clan chat, which the chat bridge (the recording
// Java part, fired as the chat service would) answers with three. A check that fails ends the
// script.
class COptionsScript {
 public:
  using Line = std::function<void(const std::string&)>;
  COptionsScript(Line line, const CRecordingJavaPlatform& java) : line_(std::move(line)), java_(java) {}

  // The next action; true when the script has ended, failed or not (Failure is empty after
  // success).
  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  const std::string& Summary() const { return summary_; }
  std::string Waiting() const;

 private:
  enum class eStep { Music, Coupon, CouponUsed, Credits, Rename, Renamed, Chat, ChatDelivered, Done };

  bool Fail(const std::string& why);
  void Note(const std::string& text);

  Line line_;
  const CRecordingJavaPlatform& java_;
  eStep step_ = eStep::Music;
  std::string failure_;
  std::string summary_;
  std::string name_;  // the player's name before the rename
};
