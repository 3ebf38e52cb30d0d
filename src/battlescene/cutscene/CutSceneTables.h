#pragma once

#include <cstdint>

#include "battlescene/cutscene/CutSceneTimeline.h"

// The battle-command cut scenes by command type (0 attack, 1 defence, 2 support) and index
// (0 to 4); null for any other.
const CutScene* FindCutScene(uint8_t type, uint8_t index);

// The title banner's timeline, ending in the call of the end callback.
const std::vector<CutStep>& TitleBannerSteps();
// The turn banner's four pieces (images "image_battle_ui_main_turn_<n>_<side>.png"); piece 3
// sweeps in from the left for the player, from the right for the enemy.
const CutScene& TurnBannerPieces(bool enemy);
// The flash of the unit cut scene on the root's sprite 1100.
const std::vector<CutStep>& UnitFlashSteps();
