/*
 * Keeps a label child, the item's size and the label's colour in step with the item's text, font
 * and enabled state. Changes of text or font end in fitToLabel, so the touch area follows the
 * label. The colour for the enabled state is stored apart from the label, since the label itself
 * carries the disabled colour in the meantime. The font variant builds its label from shared
 * defaults and then keeps its own copy of them.
 */
#include "engine/MenuItemLabel.h"

#include "engine/LabelProtocol.h"
#include "engine/LabelTTF.h"
#include "engine/RefPtr.h"

namespace engine {
namespace {

struct FontDefaults {
  unsigned size = 32;
  std::string name = "Arial";
};

FontDefaults& fontDefaults() {
  static FontDefaults defaults;
  return defaults;
}

}  // namespace

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, MenuHandler handler) {
  auto* item = new MenuItemLabel;
  return finishCreate(item, item->initWithLabel(label, target, handler));
}

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, MenuHandler handler) {
  if (!initWithTarget(target, handler)) return false;
  setLabel(label);
  return true;
}

void MenuItemLabel::setLabel(Node* label) {
  if (label == label_) return;
  if (label_) removeChild(label_, true);
  label_ = label;
  // Without a label the item keeps its previous content size.
  if (!label_) return;
  label_->setAnchorPoint(Vec2(0, 0));
  label_->setPosition(0, 0);
  addChild(label_);
  // Read before the disabled colour is applied below, otherwise enabling the item later would
  // bring back the disabled colour.
  enabledColor_ = label_->getColor();
  if (!isEnabled()) label_->setColor(disabledColor_);
  fitToLabel();
}

void MenuItemLabel::setString(const std::string& text) {
  // The cast gives null both for a missing label and for a node without the text interface, and
  // the call then changes nothing.
  auto* textNode = dynamic_cast<LabelProtocol*>(label_);
  if (!textNode) return;
  textNode->setString(text);
  fitToLabel();
}

void MenuItemLabel::fitToLabel() {
  if (label_) setContentSize(label_->getContentSize());
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
  disabledColor_ = color;
  if (label_ && !isEnabled()) label_->setColor(color);
}

void MenuItemLabel::setEnabled(bool enabled) {
  // Acts only on a real change: disabling twice would otherwise store the disabled colour as the
  // enabled one. The base flag is set last because this test reads it.
  if (enabled != isEnabled() && label_) {
    if (enabled) {
      label_->setColor(enabledColor_);
    } else {
      enabledColor_ = label_->getColor();
      label_->setColor(disabledColor_);
    }
  }
  MenuItem::setEnabled(enabled);
}

void MenuItemLabel::setColor(const Color3B& color) {
  MenuItem::setColor(color);
  enabledColor_ = color;
  // While disabled, the new colour just waits in enabledColor_ until setEnabled(true) applies it.
  if (label_ && isEnabled()) label_->setColor(color);
}

MenuItemFont* MenuItemFont::create(const std::string& text, Ref* target, MenuHandler handler) {
  auto* item = new MenuItemFont;
  return finishCreate(item, item->initWithString(text, target, handler));
}

bool MenuItemFont::initWithString(const std::string& text, Ref* target, MenuHandler handler) {
  // Copied at creation, so a later change of the defaults does not reach this item.
  fontName_ = fontDefaults().name;
  fontSize_ = fontDefaults().size;
  LabelTTF* label = LabelTTF::create(text, fontName_, static_cast<float>(fontSize_));
  return label && initWithLabel(label, target, handler);
}

void MenuItemFont::setFontSize(unsigned size) { fontDefaults().size = size; }
unsigned MenuItemFont::fontSize() { return fontDefaults().size; }
void MenuItemFont::setFontName(const std::string& name) { fontDefaults().name = name; }
const std::string& MenuItemFont::fontName() { return fontDefaults().name; }

// Null once setLabel has put in a node of another kind; the font setters then record the value
// without changing that node.
LabelTTF* MenuItemFont::textLabel() const { return dynamic_cast<LabelTTF*>(getLabel()); }

void MenuItemFont::setFontSizeObj(unsigned size) {
  fontSize_ = size;
  if (LabelTTF* label = textLabel()) label->setFontSize(static_cast<float>(size));
  fitToLabel();
}

void MenuItemFont::setFontNameObj(const std::string& name) {
  fontName_ = name;
  if (LabelTTF* label = textLabel()) label->setFontName(name);
  fitToLabel();
}

}  // namespace engine
