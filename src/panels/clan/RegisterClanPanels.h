#pragma once

// Registers the clan panels of this library under their tags in the panel registry (callback id
// 0, no handler: openers through the registry give their answer afterwards). The program calls
// it before the base camp runs.
void RegisterClanPanels();
