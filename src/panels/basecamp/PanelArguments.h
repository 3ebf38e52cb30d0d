#pragma once

#include "platform/PanelRegistry.h"

// The registry's creators of the base camp panels that are made for something; each refuses
// (null) missing arguments and arguments outside their fields.

// The development panel (400004) for {building 0 to 8}: the building's state in the player
// state and its data record (none: null); without arguments unbound, for the building
// information panel to bind through its contract.
CPanelBase* CreateDevelopmentFor(CSceneBase* scene, CPanelRegistry::Arguments arguments);

// Resource farming (400056) for {family, index, category} and optionally the next-battle panel
// the base camp reopens after a battle started from it (2 the supply depot conversion, 3 the
// unit list), each a byte.
CPanelBase* CreateResourceFarmingFor(CSceneBase* scene, CPanelRegistry::Arguments arguments);
