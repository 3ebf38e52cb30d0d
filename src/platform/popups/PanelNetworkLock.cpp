/*
 * Builds a dimming layer with the loading icon and forwards each frame's elapsed time to the
 * stored pump, from StartPump until onExit unschedules the updates.
 */
#include "platform/popups/PanelNetworkLock.h"

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "platform/popups/LoadingIcon.h"

CPanelNetworkLock* CPanelNetworkLock::create(CSceneBase* scene, Pump pump) {
  auto* lock = new CPanelNetworkLock;
  lock->pump_ = std::move(pump);
  return engine::finishCreate(lock, lock->initWithSceneBase(scene));
}

bool CPanelNetworkLock::init() { return initWithColor(engine::Color4B{0, 0, 0, 100}); }

bool CPanelNetworkLock::initWithSceneBase(CSceneBase*) {
  if (!CPanelBase::initWithSceneBase(nullptr)) return false;
  ignoreAnchorPointForPosition(true);
  if (engine::Sprite* icon = CreateLoadingIcon()) addChild(icon);
  return true;
}

void CPanelNetworkLock::StartPump() { scheduleUpdate(); }

void CPanelNetworkLock::update(float dt) {
  // Calling an empty std::function throws, so a lock created without a pump just lets the frames
  // pass.
  if (pump_) pump_(dt);
}

void CPanelNetworkLock::onExit() {
  // Nothing pumps the network once the lock is gone, even while its remover keeps it.
  unscheduleUpdate();
  CPanelBase::onExit();
}
