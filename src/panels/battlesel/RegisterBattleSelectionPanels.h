#pragma once

// Registers every battle selection panel of this library in the panel registry under its tag;
// the program and the tests call it once at launch.
void RegisterBattleSelectionPanels();
