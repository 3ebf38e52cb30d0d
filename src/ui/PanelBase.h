#pragma once

#include "ui/ControlLayer.h"

class CSceneBase;

// The base of every panel: a control layer bound to the scene layer that opened it, swallowing
// the touches that land on its own area (priority 0) and telling its scene when it enters and
// leaves the node tree (once per entry and once per exit).
//
// Closing is safe from anywhere, a button handler or a report included: `Close` removes the
// panel once and is ignored while the panel is closing or inside one of its own reports, and so
// is the back key. A report through `ReportTo` keeps the panel and its handler alive.
class CPanelBase : public CControlLayer {
 public:
  bool init() override;
  // As the control layer's, then enables targeted touches.
  bool initWithColor(const engine::Color4B& color) override;
  using CControlLayer::initWithColor;
  // Runs `init` and, on success, binds the panel to `scene` (null: the panel reports to no
  // scene). Derived panels call it first and then load their layout.
  virtual bool initWithSceneBase(CSceneBase* scene);

  CSceneBase* GetSceneBase() const { return scene_; }

  // Removes the panel from its parent; nothing when it has no parent, is already closing or is
  // inside its own report. May destroy the panel: touch nothing of it afterwards.
  virtual void Close();
  // The back key: closes the panel by default.
  void keyBackClicked() override;
  bool IsClosing() const { return closing_; }
  bool IsReporting() const { return reporting_ > 0; }

  void onEnter() override;
  void onExit() override;
  // Claims the touch when it lands on the visible, running panel (IntersectPoint).
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void registerWithTouchDispatcher() override;

 protected:
  // Reports to a handler (popup results, closing reports) with the panel and the handler kept
  // alive; closes and the back key are ignored until the report returns.
  void ReportTo(ICallBackHandler* handler, unsigned long id, void* data);

 private:
  CSceneBase* scene_ = nullptr;  // not owned
  bool closing_ = false;
  int reporting_ = 0;
};
