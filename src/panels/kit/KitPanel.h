#pragma once

#include <functional>

#include "ui/PanelBase.h"

// The rules shared by the game's panels, opted into by each panel in its init:
// - full screen: while the panel is in the tree the base camp's bottom menu hides its extra row
//   (through the switch the menus install), shown again when it leaves;
// - over the map: a touch is claimed only when it lands on one of the panel's visible, running
//   children, tested in child order, so the map around it stays pannable;
// - leave first, report once: CloseAndReport takes the panel out of the tree (and the scene's
//   stack) before its handler hears of it, and only the first call reports.
class CKitPanel : public CPanelBase {
 public:
  // How full-screen panels reach the extra row: called with (scene layer, visible). Installed by
  // the menus' registration; none installed does nothing.
  using EtcRowSwitch = std::function<void(CSceneBase* scene, bool visible)>;
  static void SetEtcRowSwitch(EtcRowSwitch rowSwitch);

  void onEnter() override;
  void onExit() override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  bool HasReported() const { return reported_; }

 protected:
  // The panel's base init, then its children built from the layout file under the app's folder;
  // false when either fails.
  bool InitWithLayout(CSceneBase* scene, const char* layout);
  void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
  void SetTouchOnChildrenOnly(bool childrenOnly) { childrenOnly_ = childrenOnly; }
  // Leaves the parent, then reports (id, data) to the handler when set; false and nothing after
  // the first call. The panel stays alive until the report returns.
  bool CloseAndReport(ICallBackHandler* handler, unsigned long id, void* data);

 private:
  bool fullScreen_ = false;
  bool childrenOnly_ = false;
  bool reported_ = false;
};

// True when the world point lands on a visible, running child of the node, in child order.
bool TouchesVisibleChild(const engine::Node* node, const engine::Vec2& worldPoint);
