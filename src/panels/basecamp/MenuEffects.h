#pragma once

namespace engine {
class Node;
}

// The glow loops of the base camp menus' buttons, in the order their sprites are numbered:
// 0 fades in and out (0.6 s each, then 0.8 s); 1 waits 0.2 s, fades to 178 in 0.4 s and to 0 in
// 0.6 s, then 0.8 s; 2 to 4 turn in and out (a fade with a 30° turn, 0.2 s each way) after
// waits of 0, 0.2 and 0.4 s and before waits of 1.6, 1.4 and 1.2 s.
//
// The `count` sprites tagged firstTag, firstTag + 1, … inside `holder` take loops firstLoop,
// firstLoop + 1, …: each stops what it ran and becomes visible = on; when on it starts at
// opacity 0 and repeats its loop for ever. Missing sprites are skipped.
void PlayMenuEffects(engine::Node* holder, int firstTag, int firstLoop, int count, bool on);
