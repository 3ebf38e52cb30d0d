/*
 * Maps the words of a script file to the enum values that nodes store: a word's position in its
 * table is the value, so each table must keep the order of its enum ("battle" is at index 8, which
 * is eNode_Battle).
 */
#include "tutorial/TutorialScript.h"

#include <array>
#include <cstring>

namespace {

constexpr std::array<const char*, 11> kNodeTypes = {"none",        "text",   "touch",   "indicator",
                                                    "bgmsound",    "effectsound", "screen", "process",
                                                    "battle",      "savestatus",  "finish"};
constexpr std::array<const char*, 2> kCombineModes = {"none", "identify"};
constexpr std::array<const char*, 3> kTouchModes = {"block", "transit", "free"};

template <size_t N>
uint8_t Lookup(const std::array<const char*, N>& words, const char* text, uint8_t invalid) {
  // Null is tested first because strcmp needs a real string; it gives the same caller-chosen value
  // as an unknown word.
  if (!text) return invalid;
  for (size_t i = 0; i < N; ++i) {
    if (std::strcmp(words[i], text) == 0) return static_cast<uint8_t>(i);
  }
  return invalid;
}

}  // namespace

uint8_t StringToNodeType(const char* text) { return Lookup(kNodeTypes, text, eNode_Invalid); }
uint8_t StringToCombineMode(const char* text) { return Lookup(kCombineModes, text, eCombine_Invalid); }
uint8_t StringToTouchMode(const char* text) { return Lookup(kTouchModes, text, eTouch_Invalid); }
