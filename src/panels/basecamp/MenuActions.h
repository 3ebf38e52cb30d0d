#pragma once

class CSceneBase;

// What the base camp's menus ask of the scene layer (the openers are the kit's, KitPopups.h).

// True when the layer is the base camp scene's own (some menu buttons act only there).
bool IsBaseCamp(const CSceneBase* scene);

// True while the base camp's panel stack holds a panel; other layers keep no stack (false).
bool AnyPanelOpen(const CSceneBase* scene);
