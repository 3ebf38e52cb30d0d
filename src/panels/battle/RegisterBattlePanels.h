#pragma once

// Registers every battle panel of this library in the panel registry under its tag; the
// headless program and the tests call it once before a battle scene is made.
void RegisterBattlePanels();
