#include "platform/popups/PanelModal.h"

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
}

bool CPanelModal::ccTouchBegan(engine::Touch*, engine::Event*) {
  if (handler_ && touchId_ != 0) ReportTo(handler_, touchId_, this);
  return true;
}

void CPanelModal::onExit() {
  if (handler_ && exitId_ != 0) ReportTo(handler_, exitId_, this);
  CPanelBase::onExit();
}
