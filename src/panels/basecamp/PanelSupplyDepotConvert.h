#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"

// Converting resources in the supply depot (tag 400033, layout
// "ui/xml/panelsupplydepotconvert.xml", root 1 > 1000 with the scroll menu 1110): every amount
// held, the supply depot popup (400034) for the chosen conversion, the requests, and the VP
// conversion's effect and result. Controls: 1 a grade's conversion (buttons 87 to 106), 2 the
// building resources', 3 VP's, 4 to 11 the icons (building resources, the four unit resource
// categories, VP, promotion order, blueprint).
class CPanelSupplyDepotConvert : public CKitPanel, public IPanelSupplyDepotConvert {
 public:
  static constexpr int kTag = IPanelSupplyDepotConvert::kTag;
  static constexpr int kPopupTag = IPanelSupplyDepotConvert::kPopupTag;
  static constexpr int kEffectTag = 400022, kDescriptionTag = 400035, kFarmingTag = 400056;
  static constexpr const char* kLayout = "ui/xml/panelsupplydepotconvert.xml";
  // The popups' answers.
  enum eCallback : unsigned long { eUnitConvert = 1, eBuildingConvert = 2, eVpConvert = 3, eInfoRefresh = 4,
                                   eNoGold = 5, eResult = 6 };
  static constexpr uint8_t kUnitsType = 6;  // the VP type that grants units

  static CPanelSupplyDepotConvert* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  engine::Node* FindChild(int id) override;
  void onEnterTransitionDidFinish() override;

  void SetView();
  void UpdateInfo();
  // The category and grade a button tag converts: (t − 87) / 5 and 4 − (t − 87) mod 5; false for
  // a tag outside 87 to 106 or one that would make a grade above the fifth.
  static bool ConversionOf(int tag, uint8_t& category, uint8_t& kind);

  void ConvertResource(engine::Ref* sender);
  void ConvertConstruct(engine::Ref*);
  void ConvertVeteran(engine::Ref*);
  void OnBuildingIconClicked(engine::Ref* sender);
  void OnTankIconClicked(engine::Ref* sender) { OnCategoryIcon(sender, 0); }
  void OnPersonnelIconClicked(engine::Ref* sender) { OnCategoryIcon(sender, 1); }
  void OnArtilleryIconClicked(engine::Ref* sender) { OnCategoryIcon(sender, 2); }
  void OnAircraftIconClicked(engine::Ref* sender) { OnCategoryIcon(sender, 3); }
  void OnVeteranPointIconClicked(engine::Ref* sender);
  void OnPromotionOrderIconClicked(engine::Ref* sender);
  void OnBluePrintClicked(engine::Ref* sender);
  void GotoShop();
  void LimitResourcesOverError();

  // Written by the popup's OK before it reports a VP conversion.
  void SetPendingVp(uint8_t type, uint16_t count) {
    vpType_ = type;
    vpCount_ = count;
  }
  void ConvertComplete() override { UpdateInfo(); }
  void UsedVPComplete(uint8_t type, uint8_t slot, uint32_t vp, uint32_t gold, uint32_t total,
                      uint32_t gained) override;
  void OnVPConvertResultEffectEnd();

  uint8_t GetCategory() const { return category_; }
  uint8_t GetKind() const { return kind_; }

 private:
  void OnCategoryIcon(engine::Ref* sender, uint8_t category);
  void Describe(engine::Node* at, const char* name, const char* description, float dy, bool fromParent);
  void OpenConversionPopup(unsigned long id, bool building);
  void OpenLimitPopup(int category, int kind);

  engine::Node* root_ = nullptr;
  engine::Node* menu_ = nullptr;
  uint8_t category_ = 0;
  uint8_t kind_ = 0;
  uint16_t vpCount_ = 0;
  uint8_t vpType_ = 0;
  uint32_t vpGained_ = 0;
  uint32_t vpSlot_ = 0;
};
