#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "app/BaseCampClanPanels.h"
#include "panels/kit/KitPanel.h"

// The clan's six buildings with their levels: the chosen one's effect at every level, the cost of
// its next level in the five clan resources, and for the master its upgrade after a confirmation;
// an upgrade is celebrated under a modal layer before the levels refresh. The back key goes to
// the opener's handler when one was given, else to a new clan main.
class CPanelClanBuildingInfo : public CKitPanel, public IPanelClanBuildingInfo {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclanbuildinginfo.xml";
  enum eTag : int {
    eContent = 1000, eButtons = 1100, eEffects = 1200, eLevelSwitch = 1210, eFirstEffect = 1211, eTopLevelText = 1221,
    eUpgrade = 1300, eArrow = 1301, eNextFrame = 1302, eName = 1303, eLevel = 1304, eNextLevel = 1305,
    eFirstCost = 1306, eTopLevel = 1311, eUpgradeMenu = 1312, eMasterOnly = 1320, eResources = 1400,
    eFirstResource = 1401, eLevelLabel = 3000, eEffectModal = 400022
  };
  enum eControl : uint16_t { eSelectBuilding = 1, eUpgradeButton };
  static constexpr unsigned long kUpgradeId = 1;
  static constexpr int kBuildings = 6;
  static constexpr uint8_t kTopUpgradeLevel = 4;  // upgrades stop here, though effects list ten levels

  static CPanelClanBuildingInfo* create(CSceneBase* scene, ICallBackHandler* backHandler = nullptr);
  bool initWithSceneBase(CSceneBase* scene, ICallBackHandler* backHandler);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void keyBackClicked() override;
  void CallbackMethod(unsigned long id, void* data) override;

  void UpdateBuilding();
  void UpdateLevelEffect();
  void UpdateUpgrade();
  void UpdateBuildingResource();
  void SetUpgradeBtnState();
  void PlayLevelUpEffect() override;
  void EndLevelUpEffect();
  void OnSelectBuilding(engine::Ref* sender);
  void OnUpgrade(engine::Ref* sender);

  int ChosenBuilding() const { return chosen_; }
  // The cost of the building's next level in the five clan resources; none past the record or
  // from the top upgrade level on.
  static std::optional<std::array<uint32_t, 5>> NextLevelCost(int building, uint8_t level);

 private:
  int chosen_ = 0;
  ICallBackHandler* backHandler_ = nullptr;  // not owned
};
