#pragma once

// Registers the clan panels of this library under their tags in the panel registry (callback id
// 0, no handler: openers through the registry give their answer afterwards). The program calls
// it before the base camp runs. The clan settings form (400083) takes one argument: 1 for the
// creation form, 0 (or none) for the own clan's settings; the mark choice (400080) the three
// layer ids it starts from.
void RegisterClanPanels();
