#pragma once

// Registers every army panel of this library under its tag in the panel registry. The program
// and the tests call it once, beside the base camp's registration.
void RegisterArmyPanels();
