/*
 * Builds a help bubble that closes itself. The longer init generates the layout, puts the frame at
 * the clamped point, fills its labels and starts a sequence of hold, fade and close on it; a touch
 * outside the frame calls the same Close earlier. If the base or the layout fails, init returns
 * false and create passes that on to finishCreate.
 */
#include "platform/popups/PanelPopupDescription.h"

#include "engine/ActionColor.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/Ref.h"
#include "engine/Touch.h"
#include "platform/Macro.h"
#include "platform/popups/Placement.h"
#include "ui/NodeUtils.h"
#include "ui/UIXmlParser.h"

namespace {
constexpr float kScreenWidth = 1280;
constexpr float kScreenHeight = 720;
}  // namespace

CPanelPopup_Description* CPanelPopup_Description::create(CSceneBase* scene,
                                                         const std::string& title,
                                                         const std::string& text,
                                                         const engine::Vec2& point) {
  auto* popup = new CPanelPopup_Description;
  return engine::finishCreate(popup, popup->init(scene, title, text, point));
}

// A 400 × 200 frame has half sizes 200 and 100. For a tap at (1200, 50), 1200 + 200 exceeds 1280,
// so x becomes 1080, and 50 - 100 is below 0, so y becomes 100.
engine::Vec2 CPanelPopup_Description::ClampToScreen(engine::Vec2 point, const engine::Size& frame) {
  const float w = frame.width / 2;
  const float h = frame.height / 2;
  if (point.x - w < 0) point.x = w;
  else if (point.x + w > kScreenWidth) point.x = kScreenWidth - w;
  if (point.y - h < 0) point.y = h;
  else if (point.y + h > kScreenHeight) point.y = kScreenHeight - h;
  return point;
}

bool CPanelPopup_Description::init(CSceneBase* scene, const std::string& title,
                                   const std::string& text, const engine::Vec2& point) {
  if (!CPanelBase::initWithSceneBase(scene) ||
      !CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    return false;
  }
  ignoreAnchorPointForPosition(false);
  engine::Node* frame = getChildByTag(eFrame);
  if (!frame) return true;
  frame->setPosition(ClampToScreen(point, frame->getContentSize()));
  SetChildLabel(frame, eTitle, title);
  std::string corrected = text;
  CMacro::XmlStringSymbolCorrect(corrected);
  SetChildLabel(frame, eText, corrected);
  // The fade runs on the frame alone; cascading is what makes the labels inside it fade along.
  frame->setCascadeColorEnabled(true);
  frame->setCascadeOpacityEnabled(true);
  frame->setOpacity(255);
  frame->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kHoldSeconds), engine::FadeOut::create(kFadeSeconds),
       engine::CallFunc::create([this] { Close(); })}));
  return true;
}

bool CPanelPopup_Description::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
  // A touch the base declines is still claimed, but it does not close the bubble.
  if (!CPanelBase::ccTouchBegan(touch, event)) return true;
  engine::Node* frame = getChildByTag(eFrame);
  if (!frame) return false;
  if (!IntersectPoint(frame, touch->getLocation())) Close();
  return true;
}
