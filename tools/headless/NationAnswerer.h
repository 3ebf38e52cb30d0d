#pragma once

#include <cstdint>
#include <string>

class CBaseCampScene;

// Answers the nation selection (400108) a base camp shows on entry while the player has no
// nation, the way a player would: once nothing is outstanding, the first flag listed is
// pressed and its confirmation confirmed, once for each selection shown. Idle while no
// selection is up.
class CNationAnswerer {
 public:
  // Writes the selection's layouts below the writable folder.
  static void Prepare(const std::string& writable);

  // One action on the running base camp (null: none); the line to print after the confirm,
  // else empty.
  std::string Step(CBaseCampScene* camp);
  // The nation last confirmed; 0 before one was.
  uint16_t Confirmed() const { return confirmed_; }

 private:
  uint16_t confirmed_ = 0;
  bool answered_ = false;  // the selection up was confirmed
};
