#pragma once

#include <cstdint>
#include <vector>

#include "panels/kit/KitPanel.h"
#include "panels/kit/NationPanels.h"

// The national bonus levels a formation reaches (tag 400050, layout
// "ui/xml/panelnationalbonus.xml"): under the root 1000 the flag buttons 1100 > 1 to 4 of the
// first four entries (control 3), the picture 1200, the title 1300 and the description 1400 of
// the chosen one; with no entry the picture and texts of "no bonus" (nation 68). Confirm
// (control 1), close (control 2) and the back key close it. It swallows every touch on it.
class CPanelNationalBonus : public CKitPanel, public INationalBonusPanel {
 public:
  static constexpr int kTag = kNationalBonusPanelTag;
  static constexpr const char* kLayout = "ui/xml/panelnationalbonus.xml";
  static constexpr int kShown = 4;

  static CPanelNationalBonus* create(CSceneBase* scene, const std::vector<uint32_t>& entries = {});
  bool initWithSceneBase(CSceneBase* scene, const std::vector<uint32_t>& entries);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  bool ccTouchBegan(engine::Touch*, engine::Event*) override { return true; }

  void ShowBonusList(const std::vector<uint32_t>& entries) override;
  void Reset();
  void makeView();
  // Shows entry `index` (0 to 3); nothing without a first entry or for an empty one.
  void SelectView(uint16_t index);

  void OnClickConfirm(engine::Ref*) { Close(); }
  void OnClickClose(engine::Ref*) { Close(); }
  void OnClickNation(engine::Ref* sender);

  uint32_t GetEntry(int index) const { return entries_[index]; }

 private:
  uint32_t entries_[kShown] = {};
  engine::Node* root_ = nullptr;
};
