#pragma once

#include <string>

#include "engine/Geometry.h"
#include "ui/PanelBase.h"

// The help bubble behind the information icons: a framed title and text (layout
// "ui/xml/panelpopup_description.xml": sprite 1000 holding labels 1001 and 1002) centred on the
// tapped point but kept inside the 1280 × 720 screen. It fades away by itself (4.5 s, then a
// 0.5-s fade) and closes on a tap outside its frame or the back key.
class CPanelPopup_Description : public CPanelBase {
 public:
  enum eTag { eFrame = 1000, eTitle = 1001, eText = 1002 };
  static constexpr int kTag = 400035;
  static constexpr const char* kLayout = "ui/xml/panelpopup_description.xml";
  static constexpr float kHoldSeconds = 4.5f;
  static constexpr float kFadeSeconds = 0.5f;

  static CPanelPopup_Description* create(CSceneBase* scene, const std::string& title,
                                         const std::string& text, const engine::Vec2& point);
  bool init(CSceneBase* scene, const std::string& title, const std::string& text,
            const engine::Vec2& point);
  using CPanelBase::init;
  void HandlerRegisterStep() override {}

  // The centre that keeps a frame of that size inside the screen.
  static engine::Vec2 ClampToScreen(engine::Vec2 point, const engine::Size& frame);

  // Claims every touch while the frame exists; a touch outside the frame closes the bubble.
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
};
