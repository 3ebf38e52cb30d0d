#pragma once

#include <cstdint>

#include "engine/RefPtr.h"
#include "ui/PanelBase.h"

// A transparent full-screen layer that claims every touch, wherever it lands and whether or
// not it is visible (priority 0, swallowed). Set up with SetEvent it reports a touch id on
// every touch, or, with the loading icon, an exit id the first time it leaves the node tree (a
// scene pushed over it and popped again does not report twice); the data of a report is the
// modal itself. Until its exit report an engine-object handler is kept alive, as the handler
// may be a panel closed while the modal still covers the scene.
class CPanelModal : public CPanelBase {
 public:
  // The scene may be null.
  static CPanelModal* create(CSceneBase* scene);
  // Colour (0, 0, 0, 0) over the visible screen, placed ignoring its anchor.
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override {}

  void SetOpacity(uint8_t opacity) { setOpacity(opacity); }
  // Stores the handler; without the icon the id becomes the touch id, with it the loading icon
  // is added and the id becomes the exit id (the other id stays as it was). An id of 0 reports
  // nothing.
  void SetEvent(unsigned long id, ICallBackHandler* handler, bool withIcon);
  unsigned long GetTouchId() const { return touchId_; }
  unsigned long GetExitId() const { return exitId_; }

  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onEnter() override;
  void onExit() override;

 private:
  void HoldExitHandler();


  ICallBackHandler* handler_ = nullptr;  // not owned
  engine::RefPtr<engine::Ref> exitHandler_;  // the handler while its exit report is due
  unsigned long touchId_ = 0;
  unsigned long exitId_ = 0;
};
