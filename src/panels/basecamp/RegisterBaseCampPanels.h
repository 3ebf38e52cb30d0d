#pragma once

// Registers every base camp panel of this library under its tag in the panel registry, and the
// switch by which full-screen panels hide the bottom menu's extra row. The program and the tests
// call it once before the base camp opens.
void RegisterBaseCampPanels();
