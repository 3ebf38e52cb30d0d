#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Node;
}

// Answers the first start's choice panels on the entry scene by touches on their buttons, as a
// new player would: the language of the served content on the language menu, then the graphic
// quality, each once; their confirmations and the quality's notice are the popup answerer's OKs.
// Idle while neither panel is up or a popup waits.
class CChoiceAnswerer {
 public:
  CChoiceAnswerer(uint16_t language, uint8_t quality) : language_(language), quality_(quality) {}

  // One touch on the running scene (null: none); the line to print after it, else empty.
  std::string Step(engine::Node* running);
  // "language 1, quality 0" once both were touched, else empty.
  std::string Summary() const;

 private:
  uint16_t language_;
  uint8_t quality_;
  bool languageTouched_ = false;
  bool qualityTouched_ = false;
};
