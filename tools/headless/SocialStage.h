#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;

// The scripted player of the post, quest and board panels on the loaded base camp through the
// real session, after the panels script: the top menu's post box receives every post at once,
// the daily quests take the reward of the first quest (its confirmation answered), the
// bottom menu's attendance button shows the beginner board, which leads to the regular one and
// that to the running stamp event; the
// building information opens the friends, whose first offer is accepted and whose first
// recommended user gets an offer, then the achievements, whose one waiting reward is taken
// (its confirmation answered); the ranking grades and the event list open through the
// registry (nothing opens them yet).
// Each action waits for the reply of the one before; a check that fails ends the stage.
class CSocialStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CSocialStage(Line line) : line_(std::move(line)) {}

  // Writes the panels' layouts below the writable folder.
  static void Prepare(const std::string& writable);

  // The next action once the last one is answered; true when the stage has ended.
  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  std::string Waiting() const;

 private:
  enum class eStep { OpenPosts, PostsListed, PostsReceived, OpenQuests, QuestsListed, QuestTaken, Attendance,
                     OpenFriends, FriendsListed, OffersListed, OfferAccepted, Recommended, OfferSent,
                     OpenAchievements, AchievementsListed, AchievementTaken, Lists, Done };
  // The friend steps: each waits for its list's reply (the panel redrawn from the stored lists,
  // as the scene does once the users' art is in).
  bool FriendStep(CBaseCampScene& camp);
  // The achievements' steps, then the lists through the registry.
  bool AchievementStep(CBaseCampScene& camp);

  bool Fail(const std::string& why);
  void Note(const std::string& text);

  Line line_;
  eStep step_ = eStep::OpenPosts;
  std::string failure_;
  size_t posts_ = 0;
  uint32_t credit_ = 0;
  size_t friends_ = 0;
  std::string named_;  // the user of the last friend action
};
