#pragma once

#include <cstdint>
#include <string>

#include "engine/Geometry.h"
#include "ui/PanelBase.h"

namespace engine {
class ClippingNode;
class Layer;
class LayerColor;
}  // namespace engine
class CCScrollMenu;

// The tutorial overlay: a dimmed full-screen layer with see-through holes over the controls a
// step is about, pointer art beside them, the adjutant's portrait and message box, and an
// invisible full-screen next button. The touch mode decides whether touches reach what lies
// below: block claims every touch, transit lets through those inside a hole, free claims none.
// The overlay's own menus see touches before the overlay decides. The back key is ignored.
//
// Layout "ui/xml/paneltutorialview.xml" (writable folder): 2000 content layer holding the
// message box 2100 (button menu 2110 bound to control id 1, label 2120) and the portrait 2200.
// Built in code: the clipping node 1000 (inverted, its stencil the hole container, its content
// the dim layer) and the screen-touch menu 3000.
class CPanelTutorialView : public CPanelBase {
 public:
  enum eTag {
    eClipping = 1000,
    eContent = 2000,
    eMessageBox = 2100,
    eMessageButton = 2110,
    eMessageLabel = 2120,
    ePortrait = 2200,
    eScreenTouch = 3000,
  };
  static constexpr const char* kLayout = "ui/xml/paneltutorialview.xml";
  static constexpr unsigned long kNextCallback = 9922;  // reported to the handler by OnNext
  static constexpr float kMessageDelaySeconds = 0.5f;

  // The handler (not owned) hears every next press.
  static CPanelTutorialView* create(CSceneBase* scene, ICallBackHandler* handler);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void OnNext(engine::Ref* sender);

  // Adds the overlay to `parent`; it tells no scene that it opened or closed.
  void Open(engine::Node* parent);

  // An empty text hides the message box; otherwise the box shows it and its button accepts a
  // press 0.5 s later.
  void ShowText(const std::string& text);
  // Shows or hides the portrait; the label sits beside it (left-aligned at x 371) or centred
  // at x 640 without it. The two values are unused.
  void ShowAdjustant(bool visible, uint8_t unused1, uint8_t unused2);
  // A hole (positioned in the overlay's space) and, when given, its pointer art.
  void AddStencilShape(engine::Node* shape, engine::Node* pointer);
  // A filled rectangle as a hole.
  void AddStencilShape(const engine::Rect& rect);
  // Shows the full-screen next button and lets it accept a press after the delay.
  void AddScreenTouch(float delaySeconds);
  // Hides the message box, portrait and screen touch; removes every hole and pointer.
  void ClearView();
  void SetInvertClipping(bool inverted);
  void SetAlphaLimit(float threshold);
  // Red in the lowest byte, alpha in the highest.
  void SetDrawingColor(uint32_t rgba);
  void SetTouchMode(uint8_t mode) { touchMode_ = mode; }
  uint8_t GetTouchMode() const { return touchMode_; }

  engine::Node* GetHoles() const { return holes_; }
  engine::Node* GetPointers() const { return pointers_; }
  engine::LayerColor* GetDimLayer() const { return dim_; }

  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyBackClicked() override {}
  void CallbackMethod(unsigned long, void*) override {}

 private:
  engine::Node* Content(int tag) const;
  void UnLockMessageTouch(float);
  void UnLockScreenTouch(float);

  ICallBackHandler* handler_ = nullptr;  // not owned
  engine::ClippingNode* clipping_ = nullptr;
  engine::Node* holes_ = nullptr;          // the clipping node's stencil (retained by it)
  engine::LayerColor* dim_ = nullptr;
  engine::Layer* pointers_ = nullptr;
  CCScrollMenu* screenTouch_ = nullptr;
  uint8_t touchMode_ = 0;
};
