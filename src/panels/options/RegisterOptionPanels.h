#pragma once

// Registers the options and account panels of this library under their tags in the panel
// registry: the choice panels in options mode (callback id 0, no handler; the entry scene binds
// them anew) and the terms in options mode (the login scene opens them for log-in). The program calls it before the entry scene runs.
void RegisterOptionPanels();
