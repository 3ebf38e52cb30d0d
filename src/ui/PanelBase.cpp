/*
 * Gives panels their rules for closing, touches and reports. A panel closes by leaving its parent,
 * tells its scene when it enters and leaves the tree, and ignores requests to close while it is
 * reporting.
 */
#include "ui/PanelBase.h"

#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "ui/NodeUtils.h"
#include "ui/Report.h"
#include "ui/SceneBase.h"

bool CPanelBase::init() { return initWithColor(engine::Color4B{0, 0, 0, 0}); }

bool CPanelBase::initWithColor(const engine::Color4B& color) {
  if (!CControlLayer::initWithColor(color)) return false;
  setTouchEnabled(true);
  return true;
}

bool CPanelBase::initWithSceneBase(CSceneBase* scene) {
  if (!init()) return false;
  scene_ = scene;
  return true;
}

void CPanelBase::Close() {
  // A request during a report is dropped, not postponed; the closing flag stops a second Close
  // made while the panel is being removed.
  if (closing_ || reporting_ > 0 || !getParent()) return;
  closing_ = true;
  // The parent may hold the last reference, and the flag is still written after the removal.
  engine::RefPtr<CPanelBase> keepAlive(this);
  removeFromParent();
  closing_ = false;
}

void CPanelBase::keyBackClicked() { Close(); }

void CPanelBase::onEnter() {
  engine::LayerColor::onEnter();
  if (scene_) scene_->NotifyPanelOpened(this);
}

void CPanelBase::onExit() {
  engine::LayerColor::onExit();
  if (scene_) scene_->NotifyPanelClosed(this);
}

bool CPanelBase::ccTouchBegan(engine::Touch* touch, engine::Event*) {
  return IntersectPoint(this, touch->getLocation());
}

void CPanelBase::registerWithTouchDispatcher() {
  engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
}

void CPanelBase::ReportTo(ICallBackHandler* handler, unsigned long id, void* data) {
  engine::RefPtr<CPanelBase> keepAlive(this);
  // A count, not a flag, because a handler may trigger another report; closing is possible again
  // only once the outermost one has returned.
  ++reporting_;
  ReportToHandler(this, handler, id, data);
  --reporting_;
}
