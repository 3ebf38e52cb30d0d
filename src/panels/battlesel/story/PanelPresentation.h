#pragma once

#include <cstdint>

#include "panels/kit/KitPanel.h"

// The campaign's story in seven illustrated pages (tag 400048, layout
// "ui/xml/panelpresentation.xml"): 1000 holds the page layers 1..7 (their pictures and captions
// tagged page × 1000 + n), the touch hint 8000 and 9000 > 9001 the skip button (control 1).
// Each page step fades its children in and out on a fixed timetable; once it has run a touch
// moves on; a page's last step fades it out and the next page starts by itself. The last page
// ends with the panel's removal; skip ends it at any time.
class CPanelPresentation : public CKitPanel {
 public:
  static constexpr int kTag = 400048;
  static constexpr const char* kLayout = "ui/xml/panelpresentation.xml";
  static constexpr int kPages = 7;

  static CPanelPresentation* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  // Swallowed always; moves to the next step once the timetable has run.
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyBackClicked() override {}

  // Closes at once, whatever the layout holds.
  void OnSkip(engine::Ref*) { Close(); }

  uint8_t GetPage() const { return page_; }
  uint8_t GetStep() const { return step_; }
  bool IsTouchEnabled() const { return touchEnabled_; }

 private:
  void UpdateView();
  void PlayPresentation();
  void EnableTouches();
  void NextHintFrame();

  uint8_t page_ = 1;
  uint8_t step_ = 0;
  bool touchEnabled_ = false;
  uint8_t hintFrame_ = 1;
};
