#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseCampScene;
namespace engine {
class Node;
}

// The scripted player of the army's feeds after the barracks visit, through the real session,
// on the development player's spare units (MockPlayer.h): makes unit 3 the main unit through
// the main unit change (the run answers its question OK), enhances unit 1 with the two
// material-kind units, raises unit 2's limit with its twin, sells the spare of spec 4, claims
// the reward of the museum kind waiting for it from its detail, and opens the season list and
// switches to its bonus list; each panel opened as its button does. One line each; a check that
// fails ends the stage.
class CArmyFeedStage {
 public:
  using Line = std::function<void(const std::string&)>;
  explicit CArmyFeedStage(Line line) : line_(std::move(line)) {}

  // Writes the feeds' layouts below the writable folder.
  static void Prepare(const std::string& writable);

  // The next action once the last one is answered; true when the stage has ended, failed or
  // not (Failure is empty after success).
  bool Step(CBaseCampScene& camp);
  const std::string& Failure() const { return failure_; }
  std::string Waiting() const;

 private:
  enum class eStep {
    MainOpen, MainInfo, MainChoose, MainChanged,
    EnhanceOpen, EnhanceBase, EnhanceMaterials, EnhanceSent, Enhanced,
    RaiseOpen, RaiseBase, RaiseMaterial, RaiseSent, Raised,
    SellChoose, SellConfirm, Sold,
    MuseumKind, MuseumClaim, MuseumClaimed,
    SeasonSwitch, Done
  };

  bool Fail(const std::string& why);
  void Note(const std::string& text) { line_("army feed: " + text); }
  // Opens the registered panel on the scene as its button does; fails when it cannot be made.
  bool Open(CBaseCampScene& camp, int tag, const char* what, eStep next);

  Line line_;
  eStep step_ = eStep::MainOpen;
  std::string failure_;
  uint32_t credit_ = 0;      // before the request of the step
  uint32_t experience_ = 0;  // the enhanced base's before
  uint32_t gold_ = 0;
};
