/*
 * Checks the integer arguments of a panel request and narrows them to bytes before creating the
 * panel. A wrong count or range gives null instead of a panel. The development creator also looks
 * up the building's record and needs it to exist.
 */
#include "panels/basecamp/PanelArguments.h"

#include <cstdint>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "panels/basecamp/PanelDevelopment.h"
#include "panels/basecamp/PanelResourceFarming.h"
#include "state/UserInfoMgr.h"

namespace {

bool IsByte(int value) { return value >= 0 && value <= 0xFF; }

}  // namespace

CPanelBase* CreateDevelopmentFor(CSceneBase* scene, CPanelRegistry::Arguments arguments) {
  if (arguments.empty()) return CPanelDevelopment::create(scene, nullptr, nullptr);
  // The range has to be checked before the cast, since 256 would otherwise turn into building 0.
  if (arguments.size() != 1 || arguments[0] < 0 || arguments[0] >= CUserInfoMgr::kBuildings) return nullptr;
  const auto building = static_cast<unsigned char>(arguments[0]);
  const _sBuildingBasicData* data = singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(building);
  if (data == nullptr) return nullptr;
  // The panel gets the address of the entry in the player state, not a copy.
  return CPanelDevelopment::create(scene, &singleton<CUserInfoMgr>::InstancePtr()->baseCamp.Buildings[building],
                                   data);
}

CPanelBase* CreateResourceFarmingFor(CSceneBase* scene, CPanelRegistry::Arguments arguments) {
  if (arguments.size() < 3 || arguments.size() > 4) return nullptr;
  for (int argument : arguments) {
    // Every argument is tested up front, so the casts below can't change a value.
    if (!IsByte(argument)) return nullptr;
  }
  auto byte = [&](size_t i) { return static_cast<uint8_t>(arguments[i]); };
  CPanelResourceFarming* panel = CPanelResourceFarming::create(scene, byte(0), byte(1), byte(2));
  // The fourth argument is optional; without it the panel keeps its own default.
  if (panel && arguments.size() == 4) panel->SetNextBattlePanel(byte(3));
  return panel;
}
