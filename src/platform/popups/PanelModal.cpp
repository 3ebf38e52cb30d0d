/*
 * Tells the stored handler about one of two events, a touch or the exit from the node tree,
 * depending on which id SetEvent filled.
 */
#include "platform/popups/PanelModal.h"

#include <utility>

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "platform/popups/LoadingIcon.h"

CPanelModal* CPanelModal::create(CSceneBase* scene) {
  auto* modal = new CPanelModal;
  return engine::finishCreate(modal, modal->initWithSceneBase(scene));
}

bool CPanelModal::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  ignoreAnchorPointForPosition(true);
  return true;
}

void CPanelModal::SetEvent(unsigned long id, ICallBackHandler* handler, bool withIcon) {
  handler_ = handler;
  if (!withIcon) {
    touchId_ = id;
    return;
  }
  if (engine::Sprite* icon = CreateLoadingIcon()) addChild(icon);
  exitId_ = id;
  // When the icon is set up inside the running tree, onEnter has already passed, so the reference
  // is taken here.
  if (isRunning()) HoldExitHandler();
}

void CPanelModal::HoldExitHandler() {
  // Only while in the running tree: a modal that never enters must not keep its own parent.
  exitHandler_ = exitId_ != 0 ? dynamic_cast<engine::Ref*>(handler_) : nullptr;
}

void CPanelModal::onEnter() {
  CPanelBase::onEnter();
  HoldExitHandler();
}

bool CPanelModal::ccTouchBegan(engine::Touch*, engine::Event*) {
  if (handler_ && touchId_ != 0) ReportTo(handler_, touchId_, this);
  return true;
}

void CPanelModal::onExit() {
  if (handler_ && exitId_ != 0) {
    // Moving the reference into a local keeps the handler alive through the report and releases it
    // right after. The id is zeroed before ReportTo runs, so a further exit finds 0 and stays
    // silent.
    const engine::RefPtr<engine::Ref> keepHandler = std::move(exitHandler_);
    ReportTo(handler_, std::exchange(exitId_, 0), this);
  }
  CPanelBase::onExit();
}
