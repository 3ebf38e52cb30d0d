/*
 * Lays a black, window-sized layer over the running scene and claims touches while it is visible.
 * OnOpen stores the handler, id and mode and adds the layer to the scene; OnClose takes it out,
 * hides it and reports. Having a parent counts as being open, so a second OnOpen or OnClose does
 * nothing.
 */
#include "ui/ModalLayer.h"

#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "ui/Report.h"
#include "ui/UISound.h"

namespace {

constexpr int kModalZOrder = 1000;
constexpr uint8_t kDimmedOpacity = 100;

}  // namespace

CModalLayer* CModalLayer::create() {
  auto* layer = new CModalLayer;
  return engine::finishCreate(layer, layer->init());
}

bool CModalLayer::init() {
  if (!engine::LayerColor::init()) return false;
  setVisible(true);
  setColor(engine::kBlack);
  setContentSize(engine::Director::instance().getWinSize());
  setZOrder(kModalZOrder);
  setTouchEnabled(true);
  return true;
}

void CModalLayer::registerWithTouchDispatcher() {
  // The last argument makes the layer swallow the touches it claims, which keeps them from
  // targeted delegates behind it.
  engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
}

bool CModalLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
  if (!isVisible()) return false;
  if (mode_ == eModalLayer_Open_ReportTaps) ReportToHandler(this, handler_, callbackId_, this);
  return true;
}

void CModalLayer::onEnter() {
  // A negative id means no sound; otherwise the low byte is played.
  if (soundId_ >= 0) PlayUISound(static_cast<unsigned char>(soundId_ & 0xff));
  // Cover the window wherever the parent is.
  if (engine::Node* parent = getParent())
    setPosition(parent->convertToNodeSpace(engine::Vec2(0, 0)));
  engine::LayerColor::onEnter();
}

void CModalLayer::updateFrame(float) {}

void CModalLayer::OnOpen(int mode, ICallBackHandler* handler, unsigned long callbackId,
                         uint8_t opacity) {
  if (getParent()) return;
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  if (!scene) return;
  handler_ = handler;
  callbackId_ = callbackId;
  mode_ = mode;
  // These two modes ignore the opacity argument and use the fixed one.
  const bool dimmed = mode == eModalLayer_Open_UpdateComplete || mode == eModalLayer_Open_Dimmed;
  setOpacity(dimmed ? kDimmedOpacity : opacity);
  setVisible(true);
  scene->addChild(this);
}

void CModalLayer::OnClose() {
  if (!getParent()) return;
  // Removal can drop the last reference, and members are still used below, so one is held until
  // the function returns.
  engine::RefPtr<CModalLayer> keepAlive(this);
  removeFromParent(false);
  setVisible(false);
  // Comes last, so the handler finds the layer detached and can call OnOpen again at once.
  ReportToHandler(this, handler_,
                  mode_ == eModalLayer_Open_UpdateComplete ? CB_UPDATE_COMPLETE : callbackId_,
                  this);
}
