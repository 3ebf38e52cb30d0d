/*
 * Carries out the shared panel rules: building from a layout, switching the extra menu row,
 * claiming touches and closing with one report. Entering and leaving the tree drive the row
 * switch, which is one function shared by all panels of this kind. CloseAndReport removes the
 * panel, which can run onExit, before the handler is called.
 */
#include "panels/kit/KitPanel.h"

#include "engine/RefPtr.h"
#include "engine/Touch.h"
#include "platform/Macro.h"
#include "ui/NodeUtils.h"
#include "ui/UIXmlParser.h"

namespace {

CKitPanel::EtcRowSwitch& RowSwitch() {
  static CKitPanel::EtcRowSwitch rowSwitch;
  return rowSwitch;
}

}  // namespace

void CKitPanel::SetEtcRowSwitch(EtcRowSwitch rowSwitch) { RowSwitch() = std::move(rowSwitch); }

bool CKitPanel::InitWithLayout(CSceneBase* scene, const char* layout) {
  // The layout is parsed only when the base init succeeded, since && stops at the first failure.
  return CPanelBase::initWithSceneBase(scene) &&
         CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(layout).c_str());
}

void CKitPanel::onEnter() {
  CPanelBase::onEnter();
  if (fullScreen_ && RowSwitch()) RowSwitch()(GetSceneBase(), false);
}

void CKitPanel::onExit() {
  CPanelBase::onExit();
  if (fullScreen_ && RowSwitch()) RowSwitch()(GetSceneBase(), true);
}

bool CKitPanel::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
  if (!childrenOnly_) return CPanelBase::ccTouchBegan(touch, event);
  return isVisible() && isRunning() && TouchesVisibleChild(this, touch->getLocation());
}

bool CKitPanel::CloseAndReport(ICallBackHandler* handler, unsigned long id, void* data) {
  if (reported_) return false;
  // Set before the panel is removed, so a second close arriving during the removal or the report
  // returns false.
  reported_ = true;
  // The parent may hold the last reference, and removeFromParent would then destroy the panel
  // while this method still needs it for the report.
  engine::RefPtr<CKitPanel> keepAlive(this);
  removeFromParent();
  if (handler) ReportTo(handler, id, data);
  return true;
}

bool TouchesVisibleChild(const engine::Node* node, const engine::Vec2& worldPoint) {
  for (const engine::Node* child : node->getChildren()) {
    if (child->isVisible() && child->isRunning() && IntersectPoint(child, worldPoint)) return true;
  }
  return false;
}
