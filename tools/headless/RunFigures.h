#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What a long run watches for growth between its rounds: the process's resident memory and the
// counts of what the engine stand-in and the client keep (caches, nodes, callbacks, listeners).
struct RunFigures {
  uint64_t residentKiB = 0;     // resident memory, /proc/self/statm; 0 when unreadable
  size_t spriteFrames = 0;      // frames in the sprite-frame cache
  size_t textures = 0;          // textures in the texture cache
  uint64_t textureBytes = 0;    // what they take on a device, 4 bytes a pixel
  size_t keptSheets = 0;        // the resource manager's kept sheets
  size_t temporarySheets = 0;   // and its temporary ones
  size_t liveNodes = 0;         // engine nodes alive in the process
  size_t scheduled = 0;         // per-frame updates and timers of the scheduler
  size_t touchDelegates = 0;    // the touch dispatcher's registered delegates
  size_t keypadDelegates = 0;   // the keypad dispatcher's
  size_t cardWatches = 0;       // unit-card watches alive (one per drawn card)
  size_t pointSubscriptions = 0;  // subscriptions to the state's point-timer hook
};

RunFigures GatherRunFigures();
// "resident KiB 81234, sprite frames 1234, …": each figure as its name and number, in the
// struct's order, separated by ", ".
std::string FiguresText(const RunFigures& figures);
