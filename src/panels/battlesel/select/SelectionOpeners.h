#pragma once

#include <cstdint>

class CSceneBase;

// The openings the battle selection panels share; each goes through the registry and skips a
// panel that cannot be made (logged there).
namespace battle_selection {

// The bottom menu of the scene, when it is there: its extra row, its battle button.
void SetEtcMenu(CSceneBase* scene, bool visible);
void SetBattleButtonState(CSceneBase* scene, bool set);

// The camp selection (400014) handing it the difficulty.
void OpenCampSelection(CSceneBase* scene, uint8_t difficulty);
// The campaign selection (400015) of the camp and difficulty.
void OpenCampaignSelection(CSceneBase* scene, uint8_t camp, uint8_t difficulty);
// Where the settings' last campaign leads: the camp selection when that campaign's row asks a
// level above the player's, or the campaign has no clears, or it has no row; otherwise true
// without opening anything.
bool LastCampaignPlayable();
// The campaign selection at the settings' last campaign and mission, or the camp selection
// when that campaign is not playable (see above).
void OpenLastCampaign(CSceneBase* scene, uint8_t difficulty);

}  // namespace battle_selection
