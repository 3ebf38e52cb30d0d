#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "app/BaseCampPanels.h"
#include "engine/RefPtr.h"
#include "panels/kit/KitPanel.h"
#include "platform/popups/PanelModal.h"

class CUnitCard;
namespace engine {
class Menu;
}

// The arrival belt of new units (tag 400021, layout "ui/xml/panelrecruitunitpopup.xml"): the
// units come one after another on a conveyor belt in node 1000, each as a stat sheet on card
// node 4000 (even units) or 5000 (odd units) with its effects: 23 grade flash, 24 and 25 the
// limit-raise picture and caption, 26 glow, 10 the limit-raise gauges. Twelve belt sprites
// (tags 0..11) run under the cards; the confirm button (menu 100 > 0) is made here and skips a
// move, moves on to the next unit, and after the last unit closes and reports 8 (data: an int 1).
// A modal layer (400022) covers the scene under the popup while it is open.
class CPanelRecruitUnitPopup : public CKitPanel, public IPanelRecruitUnitPopup {
 public:
  static constexpr const char* kLayout = "ui/xml/panelrecruitunitpopup.xml";
  static constexpr const char* kButtonSheet = "ui/image/common/button/unitlist.plist";
  static constexpr int kBody = 1000;
  static constexpr int kSlots[2] = {4000, 5000};
  static constexpr int kMenu = 100;
  static constexpr int kModalTag = 400022;
  static constexpr int kBelts = 12;
  static constexpr unsigned long kFinished = 8;

  // Null when the layout, its card nodes or the confirm button's pictures are missing.
  static CPanelRecruitUnitPopup* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  // The tutorial's anchors 34 and 72: the confirm button.
  engine::Node* FindChild(int id) override;
  void onExitTransitionDidStart() override;
  void onExit() override;

  // Starts the belt with the ids that have a card (refreshed first); with none it reports and
  // closes at once. Later calls are ignored. Called once the popup is on the scene: the modal
  // layer goes under it there.
  void Present(std::span<const uint64_t> unitDBIDs, ICallBackHandler* handler) override;

  void SkipButtonClicked(engine::Ref*);

  size_t UnitCount() const { return ids_.size(); }
  size_t NextIndex() const { return next_; }
  bool IsMoving() const { return moving_; }
  // The grade flash picture of a spec grade: 1, 1, 2, 2, 3, 3, 4, 4 for 0..7, else 0.
  static int GradeFlashPicture(uint8_t grade);

 private:
  engine::Node* Body() const { return getChildByTag(kBody); }
  engine::Node* Slot(size_t unit) const;
  const CUnitCard* Card(size_t unit) const;
  float CardWidth() const;
  void RunOpenPopupAction();
  void DidFinishOpenAction();
  void RunConveyerBelt();
  void DidFinishMove();
  void SetConveyerBelt();
  void FillSlot(size_t unit);
  void RunRecruitEffect(size_t unit);
  void OnRecruitBlink(size_t unit);
  void RecruitEffectClear(engine::Node* card);
  void ShowGaugeRow(size_t unit, bool visible);
  void RemoveModal();

  std::vector<uint64_t> ids_;
  size_t next_ = 0;
  bool moving_ = false;
  bool presenting_ = false;
  ICallBackHandler* handler_ = nullptr;  // not owned
  engine::Menu* menu_ = nullptr;         // a child of the body
  engine::RefPtr<CPanelModal> modal_;
  std::array<float, kBelts> beltEnds_{};   // where each belt sprite's move ends
  engine::Vec2 raisePlace_, captionPlace_;  // children 24 and 25 as laid out
  int result_ = 1;
};
