#pragma once

#include <cstdint>
#include <map>
#include <string>

// The tutorial scripts as the loader leaves them: a deposit of texts and the tutorials, each a
// sequence of nodes ordered by id. Texts of the script file name the node types, combine modes
// and touch modes exactly (case-sensitive).

enum eTutorialNodeType : uint8_t {
  eNode_None = 0,
  eNode_Text = 1,
  eNode_Touch = 2,
  eNode_Indicator = 3,
  eNode_BgmSound = 4,
  eNode_EffectSound = 5,
  eNode_Screen = 6,
  eNode_Process = 7,
  eNode_Battle = 8,
  eNode_SaveStatus = 9,
  eNode_Finish = 10,
  eNode_Invalid = 11,  // a text not in the vocabulary
};

enum eTutorialCombine : uint8_t { eCombine_None = 0, eCombine_Identify = 1, eCombine_Invalid = 2 };

// How the overlay treats touches: block swallows all, transit lets those inside a hole through,
// free lets all through.
enum eTutorialTouchMode : uint8_t {
  eTouch_Block = 0,
  eTouch_Transit = 1,
  eTouch_Free = 2,
  eTouch_Invalid = 11,
};

// One step of a tutorial; only the fields of its type are read, all others stay zero.
struct sTutorialNode {
  uint16_t id = 0;
  uint8_t type = eNode_None;
  bool hasnext = false;
  // text
  bool adjustant = false;
  uint8_t facial = 0;
  uint16_t textid = 0;  // a deposit text
  uint8_t combine = eCombine_None;
  // touch
  float time = 0;  // seconds before the screen accepts the touch
  // indicator
  uint16_t target = 0;  // stencil target id
  float x = 0;          // points, from the shape's centre
  float y = 0;
  float rotation = 0;  // degrees
  // bgmsound, effectsound (music track) and process (action number)
  int index = 0;
  // screen
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0;
  uint8_t touch = eTouch_Block;
  // battle
  uint16_t campaign = 0;
  uint16_t mission = 0;
};

struct _sTutorial {
  uint16_t id = 0;
  std::map<uint16_t, sTutorialNode> nodes;
};

uint8_t StringToNodeType(const char* text);
uint8_t StringToCombineMode(const char* text);
uint8_t StringToTouchMode(const char* text);
