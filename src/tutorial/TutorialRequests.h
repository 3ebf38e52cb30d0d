#pragma once

#include <cstdint>

// The game-server requests of the tutorials. The session implements them as queued sends:
// a request made while another is outstanding goes out, once, when that one is answered, so
// no tutorial step is lost to a held lock. Tests install a recording one.
class ITutorialRequests {
 public:
  virtual ~ITutorialRequests() = default;
  // RQ_TutorialEnd; the reply RS_TutorialEnd comes back through the engine's Finish.
  virtual void TutorialEnd(uint8_t tutorial) = 0;
  // RQ_ChangeTutorialStatus with the tutorial's stored status byte.
  virtual void ChangeTutorialStatus(uint8_t tutorial, uint8_t status) = 0;
  // RQ_StartPVEBattle; kind 5 is the tutorial battle.
  virtual void StartPVEBattle(uint8_t kind, uint16_t campaign, uint16_t mission) = 0;
  // RQ_TutorialSetNation, sent by the nation choice a tutorial step opens.
  virtual void TutorialSetNation(uint16_t nation) = 0;
};
