/*
 * Builds the tutorial overlay from an XML layout and nodes made in code, then lets its owner fill
 * and empty it. The message button and the full-screen button start disabled, one-shot timers
 * enable them, and a press of either reaches the handler through OnNext. The holes sit in one
 * container that is both the clipping stencil and the hit area for transit touches, so what is
 * seen and what can be touched come from the same nodes. Most methods use the nodes made by
 * initWithSceneBase unchecked, so it must have succeeded first.
 */
#include "tutorial/PanelTutorialView.h"

#include <vector>

#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelProtocol.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Touch.h"
#include "platform/Macro.h"
#include "ui/NodeUtils.h"
#include "ui/ScrollMenu.h"
#include "tutorial/TutorialScript.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr float kLabelXWithPortrait = 371;  // points
constexpr float kLabelXCentred = 640;

}  // namespace

CPanelTutorialView* CPanelTutorialView::create(CSceneBase* scene, ICallBackHandler* handler) {
  auto* view = new CPanelTutorialView;
  view->handler_ = handler;
  return engine::finishCreate(view, view->initWithSceneBase(scene));
}

bool CPanelTutorialView::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    return false;
  }
  // A layout without one of these parts is still accepted: the lookup gives null and the part is
  // skipped.
  if (engine::Node* box = Content(eMessageBox)) box->setVisible(false);
  if (engine::Node* portrait = Content(ePortrait)) portrait->setVisible(false);
  if (auto* button = dynamic_cast<engine::Menu*>(Content(eMessageButton))) button->setEnabled(false);

  const engine::Size size = getContentSize();
  holes_ = engine::Node::create();
  holes_->setContentSize(size);
  clipping_ = engine::ClippingNode::create(holes_);
  clipping_->setContentSize(size);
  // Inverted, the node draws the dim layer everywhere except where the stencil has a shape, which
  // makes the shapes holes.
  clipping_->setInverted(true);
  clipping_->setAlphaThreshold(0);
  // Starts fully transparent, so nothing is dimmed until SetDrawingColor gives it an opacity.
  dim_ = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, size.width, size.height);
  clipping_->addChild(dim_, -1);
  addChild(clipping_, 0, eClipping);

  // A sibling of the clipping node rather than its child, so the stencil does not cut the pointer
  // art.
  pointers_ = engine::Layer::create();
  pointers_->setContentSize(size);
  addChild(pointers_);

  screenTouch_ = CCScrollMenu::create();
  screenTouch_->setViewSize(size);
  screenTouch_->ignoreAnchorPointForPosition(false);
  screenTouch_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  screenTouch_->setPosition(size.width / 2, size.height / 2);
  screenTouch_->setScrollingEnabled(false);
  screenTouch_->setScrollOffset(0);
  screenTouch_->setEnabled(false);
  screenTouch_->setVisible(false);
  // Control id 1 is the number HandlerRegisterStep ties to OnNext, the same one the layout's
  // message button uses.
  engine::MenuItem* button = engine::MenuItem::create(this, GetControlHandler(1));
  button->setContentSize(size);
  button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  button->setPosition(size.width / 2, size.height / 2);
  screenTouch_->addChild(button, 0, 0);
  addChild(screenTouch_, 0, eScreenTouch);
  return true;
}

void CPanelTutorialView::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelTutorialView::OnNext));
}

void CPanelTutorialView::OnNext(engine::Ref*) {
  if (handler_) handler_->CallbackMethod(kNextCallback, nullptr);
}

void CPanelTutorialView::Open(engine::Node* parent) {
  // An overlay that already has a parent stays where it is, so a second call does not add it
  // twice.
  if (parent && !getParent()) parent->addChild(this);
}

// Looks at the content layer itself, then its direct children, then the children of the message
// box. The portrait 2200 is found in the second place, while the button 2110 and label 2120 are
// found in the third. Gives null when the tag is in none of them.
engine::Node* CPanelTutorialView::Content(int tag) const {
  engine::Node* content = getChildByTag(eContent);
  if (!content) return nullptr;
  if (tag == eContent) return content;
  if (engine::Node* direct = content->getChildByTag(tag)) return direct;
  engine::Node* box = content->getChildByTag(eMessageBox);
  return box ? box->getChildByTag(tag) : nullptr;
}

void CPanelTutorialView::ShowText(const std::string& text) {
  engine::Node* box = Content(eMessageBox);
  if (!box) return;
  if (text.empty()) {
    box->setVisible(false);
    return;
  }
  box->setVisible(true);
  // The text goes in through the interface the label kinds share, so the layout may use either
  // kind.
  if (auto* label = dynamic_cast<engine::LabelProtocol*>(Content(eMessageLabel))) label->setString(text);
  scheduleOnce(&CPanelTutorialView::UnLockMessageTouch, kMessageDelaySeconds);
}

void CPanelTutorialView::UnLockMessageTouch(float) {
  if (auto* button = dynamic_cast<engine::Menu*>(Content(eMessageButton))) button->setEnabled(true);
}

void CPanelTutorialView::ShowAdjustant(bool visible, uint8_t, uint8_t) {
  if (engine::Node* portrait = Content(ePortrait)) portrait->setVisible(visible);
  engine::Node* label = Content(eMessageLabel);
  if (!label) return;
  // Alignment, anchor and x have to change together: left-aligned text is placed by its left edge,
  // centred text by its middle.
  const auto alignment = visible ? engine::TextHAlignment::Left : engine::TextHAlignment::Center;
  if (auto* text = dynamic_cast<engine::LabelTTF*>(label)) text->setHorizontalAlignment(alignment);
  if (auto* text = dynamic_cast<engine::LabelBMFont*>(label)) text->setAlignment(alignment);
  label->setAnchorPoint(visible ? engine::Vec2(0, 0.5f) : engine::Vec2(0.5f, 0.5f));
  label->setPositionX(visible ? kLabelXWithPortrait : kLabelXCentred);
}

void CPanelTutorialView::AddStencilShape(engine::Node* shape, engine::Node* pointer) {
  // Without a shape the pointer is not added either.
  if (!shape) return;
  shape->setPosition(shape->getPosition());
  holes_->addChild(shape);
  if (pointer) pointers_->addChild(pointer);
}

void CPanelTutorialView::AddStencilShape(const engine::Rect& rect) {
  // Drawn in its own space over its content size, so the hole's hit test sees its area.
  engine::DrawNode* shape = engine::DrawNode::create();
  shape->setContentSize(rect.size);
  shape->setPosition(rect.origin);
  const float w = rect.size.width;
  const float h = rect.size.height;
  // Corners are relative to the node, whose position carries the origin. A 200 by 80 rectangle at
  // (100, 50) has corners (0, 80), (200, 80), (200, 0) and (0, 0) on a node placed at (100, 50).
  const std::vector<engine::Vec2> corners = {{0, h}, {w, h}, {w, 0}, {0, 0}};
  shape->drawPolygon(corners, engine::Color4F{1, 1, 1, 1}, 0, engine::Color4F{1, 1, 1, 1});
  AddStencilShape(shape, nullptr);
}

void CPanelTutorialView::AddScreenTouch(float delaySeconds) {
  screenTouch_->setVisible(true);
  scheduleOnce(&CPanelTutorialView::UnLockScreenTouch, delaySeconds);
}

void CPanelTutorialView::UnLockScreenTouch(float) { screenTouch_->setEnabled(true); }

// The dim colour, the touch mode, the enabled state of both buttons and pending unlock timers are
// left as they are.
void CPanelTutorialView::ClearView() {
  for (int tag : {eMessageBox, ePortrait}) {
    if (engine::Node* node = Content(tag)) node->setVisible(false);
  }
  screenTouch_->setVisible(false);
  holes_->removeAllChildren();
  dim_->removeAllChildren();
  pointers_->removeAllChildren();
}

void CPanelTutorialView::SetInvertClipping(bool inverted) { clipping_->setInverted(inverted); }

void CPanelTutorialView::SetAlphaLimit(float threshold) { clipping_->setAlphaThreshold(threshold); }

void CPanelTutorialView::SetDrawingColor(uint32_t rgba) {
  // Each cast keeps the lowest byte after the shift: 0x80FF0010 gives red 0x10, green 0, blue 0xFF
  // and opacity 0x80.
  dim_->setColor(engine::Color3B{static_cast<uint8_t>(rgba), static_cast<uint8_t>(rgba >> 8),
                                static_cast<uint8_t>(rgba >> 16)});
  dim_->setOpacity(static_cast<uint8_t>(rgba >> 24));
}

bool CPanelTutorialView::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
  if (!CPanelBase::ccTouchBegan(touch, event)) return false;
  switch (touchMode_) {
    case eTouch_Block: return true;
    case eTouch_Transit:
      // With no holes the loop finds nothing and transit claims the touch, just as block does.
      for (engine::Node* hole : holes_->getChildren()) {
        if (IntersectPoint(hole, touch->getLocation())) return false;
      }
      return true;
    // Claims nothing for any value other than the two above, since the mode is a plain byte that
    // scripts can set.
    default: return false;
  }
}
