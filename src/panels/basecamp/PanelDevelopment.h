#pragma once

#include <cstdint>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"

struct _sBuildingBasicInfo;
struct _sBuildingBasicData;
struct _sBuildingDevelopment;

// A building's development (tag 400004, layout "ui/xml/paneldevelopment.xml", everything under
// the root 1000): the building and its next level in 1001, the next level's effect 1002, the
// experience gauge 1003 and label 1004, the level requirement 1005 (red while unmet), the three
// development types in the scroll menu 1100, the chosen type's costs, duration and gain in
// 1200 (a cost the player cannot pay in red), the start button in the menu 1300 and the VIP
// reduction in 1006 to 1009. Opened by the building information panel for the building's
// state and data records, which outlive it; the base camp removes it when the development
// starts. The start is the client's only cost check: it is enabled when every cost is
// affordable, the gain is not 0 and the requirement is met.
// Controls: 1 a type (the item's tag), 2 start, 3 close (as the back key), 4 a building
// resource icon (its tag the resource), which opens the resource's description.
// The building information panel makes it through the registry and binds it by the contract
// it shares with that panel (IPanelBuildingInformation).
class CPanelDevelopment : public CKitPanel, public IPanelBuildingInformation {
 public:
  static constexpr int kTag = 400004;
  static constexpr const char* kLayout = "ui/xml/paneldevelopment.xml";
  enum eNode {
    eRoot = 1000, eTitle = 1001, eLevelEffect = 1002, eExpGauge = 1003, eExpLabel = 1004,
    eRequirement = 1005, eVipBox = 1006, eVipGrade = 1007, eVipReduction = 1008, eVipAnchor = 1009,
    eTypeMenu = 1100, eCosts = 1200, eFirstCost = 1201, eSecondCost = 1202, eCreditCost = 1203,
    eDuration = 1204, eGain = 1205, eStartMenu = 1300
  };

  // Null when the layout cannot be built; the records may be null (nothing shown, nothing
  // sent).
  static CPanelDevelopment* create(CSceneBase* scene, const _sBuildingBasicInfo* state,
                                   const _sBuildingBasicData* data);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  // Binds the records and redraws everything with type 1 chosen.
  void SetBuilding(const _sBuildingBasicInfo* state, const _sBuildingBasicData* data);
  // The contract's binding (the building is the data record's); always true.
  bool SetBuilding(uint8_t building, const _sBuildingBasicInfo& state, const _sBuildingBasicData& data) override;
  // The player's resources changed: the chosen type's costs and the start redrawn.
  void UpdateResources() override;
  void UpdateUpgradeInfomation();
  // Types 1 to 3 by their records and the requirement; an item tagged 4 stays disabled.
  void SetEnableDevelopType();
  // Chooses the type and shows its record; a type outside 1 to 3 shows nothing and disables
  // the start.
  void UpdateUpgradeType(unsigned type);
  void ChangeUpgradeComboItem(unsigned type);
  void SetVipEffect();
  unsigned GetSelectedType() const { return type_; }

  void OnSelectUpgradeType(engine::Ref* sender);
  // RQ_BuildingDevelopment (building, type − 1) under the request lock; an invalid type logs.
  void OnStartUpgrade(engine::Ref* sender);
  void OnClose(engine::Ref* sender);
  void OnIconClicked(engine::Ref* sender);

  void CallbackMethod(unsigned long, void*) override {}
  // 12: child 1 of the start menu (the tutorial's target); other targets none.
  engine::Node* FindChild(int target) override;
  // Entering and starting to leave each advance a running tutorial.
  void onEnter() override;
  void onExitTransitionDidStart() override;

 private:
  engine::Node* Root() const;
  uint8_t Level() const;  // clamped to 1-15
  // The level the requirement is measured against: the player's for the headquarters, else
  // the headquarters'.
  unsigned RequirementHolderLevel() const;
  bool RequirementMet() const;
  const _sBuildingDevelopment* Record(unsigned type) const;

  const _sBuildingBasicInfo* state_ = nullptr;  // in the player state, not owned
  const _sBuildingBasicData* data_ = nullptr;   // in the data tables, not owned
  unsigned type_ = 1;
};
