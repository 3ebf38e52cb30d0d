/*
 * Applies one style to a layout's edit box, and shifts a panel's node up and down around keyboard
 * use. SetUpEditBox finds the box by its tag path and sets only the optional settings the style
 * holds. CEditBoxRaise pairs Raise with Lower through its raised flag and stored place, and both
 * move the node through MoveTo.
 */
#include "panels/kit/EditBoxes.h"

#include "engine/ActionMove.h"
#include "engine/Node.h"
#include "panels/kit/TagPath.h"

namespace {

// The tag of the raise's move on its node: a new move replaces the running one.
constexpr int kRaiseActionTag = 0x7A15E;

}  // namespace

engine::EditBox* SetUpEditBox(engine::Node* root, std::initializer_list<int> path,
                              const EditBoxStyle& style, engine::EditBoxDelegate* delegate) {
  auto* box = FindAs<engine::EditBox>(root, path);
  if (box == nullptr) return nullptr;
  box->setFont(kEditBoxFont, style.fontSize);
  box->setFontColor(style.fontColor);
  box->setPlaceholderFont(kEditBoxFont, style.fontSize);
  if (style.placeholderColor) box->setPlaceholderFontColor(*style.placeholderColor);
  box->setPlaceHolder(style.placeholder);
  if (style.maxLength > 0) box->setMaxLength(style.maxLength);
  if (style.inputMode) box->setInputMode(*style.inputMode);
  if (style.inputFlag) box->setInputFlag(*style.inputFlag);
  if (style.returnType) box->setReturnType(*style.returnType);
  box->setDelegate(delegate);
  return box;
}

void CEditBoxRaise::Raise() {
  if (raised_ || node_ == nullptr) return;
  raised_ = true;
  // Stored before the move starts, so that Lower has the place from before this raise and not a
  // point along it.
  place_ = node_->getPosition();
  MoveTo(place_ + engine::Vec2(0, rise_));
}

void CEditBoxRaise::Lower() {
  // Without a Raise before it there is no stored place, and moving to the default one would
  // displace the node.
  if (!raised_ || node_ == nullptr) return;
  raised_ = false;
  MoveTo(place_);
}

void CEditBoxRaise::MoveTo(const engine::Vec2& place) {
  // A Lower during a running raise must end that raise first, or two moves would set the node's
  // position at once.
  node_->stopActionByTag(kRaiseActionTag);
  if (seconds_ <= 0) {
    node_->setPosition(place);
    return;
  }
  engine::Action* move = engine::MoveTo::create(seconds_, place);
  move->setTag(kRaiseActionTag);
  node_->runAction(move);
}
