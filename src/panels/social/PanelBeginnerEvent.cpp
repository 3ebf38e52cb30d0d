/*
 * Shows event pages one at a time; a single handler serves the close button and the back key,
 * turning the page while paging_ is set and otherwise closing and reporting back.
 */
#include "panels/social/PanelBeginnerEvent.h"

#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "engine/RefPtr.h"
#include "state/SettingInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/rows/RowParts.h"

CPanelBeginnerEvent* CPanelBeginnerEvent::create(CSceneBase* scene) {
  auto* panel = new CPanelBeginnerEvent;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelBeginnerEvent::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  handler_ = scene;
  paging_ = !singleton<CSettingInfoMgr>::InstancePtr()->settings.prologue;
  RefreshBanner();
  return true;
}

void CPanelBeginnerEvent::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelBeginnerEvent::OnClose));
}

void CPanelBeginnerEvent::RefreshBanner() {
  rows::LoadSheets({"event/event_beginner.plist"});
  engine::Node* content = getChildByTag(eContent);
  if (content == nullptr) return;
  // The new sprite takes the same tag, so the old page has to go first.
  content->removeChildByTag(ePage);
  rows::AddSprite(content, ePage, FormatText("event_beginner_%02d.jpg", {int(page_)}).c_str(), {50, 50});
}

void CPanelBeginnerEvent::keyBackClicked() {
  // With paging on, the first press shows page 2; the second makes page_ 3, which ends paging and
  // closes. With paging off, page_ is not touched and the first press closes.
  if (paging_ && ++page_ > kPages) paging_ = false;
  if (paging_) return RefreshBanner();
  ICallBackHandler* handler = handler_;
  const engine::RefPtr<CPanelBase> keep(this);
  Close();
  if (handler) handler->CallbackMethod(kClosedId, nullptr);
}
