#pragma once

#include <cstdint>
#include <string>

#include "app/BaseCampReplyPanels.h"
#include "panels/army/UnitSelectList.h"

// The units of one combat-support slot's type (tag 400026, layout
// "ui/xml/panelsupportunitdeploy.xml"): the slot picture 1000 > 1100 (child = slot), the unit list
// 1000 > 1200 > 1210, the bonus 1000 > 1300 (kind 1310, child = slot; value 1320; count 1330) and
// the post and remove buttons 2000 > 2100 > 2102 / 2103. The server's answer decides a posting
// or a removal; the support panel comes back in its place.
class CPanelSupportUnitDeploy : public CUnitSelectList, public IPanelSupportUnitDeploy {
 public:
  static constexpr int kTag = IPanelSupportUnitDeploy::kTag;
  static constexpr int kSupportTag = 400025;
  static constexpr const char* kLayout = "ui/xml/panelsupportunitdeploy.xml";
  enum eDeployControl : uint16_t { ePost = 5, eRemove = 6 };
  static constexpr unsigned long kWarningClosed = 1;
  static constexpr int kTutorialFirstRow = 54;

  // Null for a slot above 3.
  static CPanelSupportUnitDeploy* create(CSceneBase* scene, uint8_t slot);
  bool initWithSceneBase(CSceneBase* scene, uint8_t slot);
  using CKitPanel::initWithSceneBase;
  void CallbackMethod(unsigned long id, void* data) override;
  engine::Node* FindChild(int id) override;
  // Without a posted unit while the player state still holds one, asks for the removal and stays
  // for the answer; otherwise the support panel comes back.
  void keyBackClicked() override;

  // The server's answer for the slot: the selection becomes the posted unit, the player state
  // takes it (and its bonus), the support panel comes back. An answer for another slot does
  // nothing here.
  void SupportUnitDeployComplete(uint8_t slot, uint64_t unit) override;

  uint8_t GetSlot() const { return slot_; }
  uint64_t GetPostedUnit() const { return posted_; }
  uint32_t GetSelectedBonus() const { return selectedBonus_; }

  void OnSelectDeployUnit(engine::Ref*);
  void OnUnSelectDeployUnit(engine::Ref*);

 protected:
  void HandlerRegisterStep() override;
  SortState& Sorting() override { return sorting_; }
  UnitCardList ListedCards() const override;
  uint8_t GetUnitEnableStatus(const CUnitCard& card) const override;
  void OnRowChosen(CUnitMenuItem* row) override;
  void OnRowsSorted() override;

 private:
  void SetControlButton(bool posted, bool enable);
  void UpdateUnitCount();
  void BackToSupport(bool deployed);

  static SortState sorting_;
  uint64_t posted_ = 0;
  uint8_t slot_ = 0;
  uint32_t selectedBonus_ = 0;
  std::string bonusName_;
};
