#pragma once

#include "tutorial/TutorialRequests.h"

// The tutorial's requests as queued sends of the server session: each goes out once the lock
// is free, so a step made while another request is outstanding is not lost.
class CSessionTutorialRequests final : public ITutorialRequests {
 public:
  void TutorialEnd(uint8_t tutorial) override;
  void ChangeTutorialStatus(uint8_t tutorial, uint8_t status) override;
  void StartPVEBattle(uint8_t kind, uint16_t campaign, uint16_t mission) override;
  void TutorialSetNation(uint16_t nation) override;
};
