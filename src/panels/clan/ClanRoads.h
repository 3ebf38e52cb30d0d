#pragma once

class CPanelBase;
class ICallBackHandler;

// The road back from a clan screen: the opener hears CallbackMethod(1) when the screen was
// opened with one; otherwise a new clan main opens on the screen's scene. Then the screen
// closes.
void LeaveToClanMain(CPanelBase* screen, ICallBackHandler* opener = nullptr);

// The shop level: clan building 0's own level, the one the row draws read too (the clan's
// separate shop levels are never written by any reply).
unsigned ClanShopLevel();
