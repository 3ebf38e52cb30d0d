/*
 * Keeps a text field's state and mirrors it in two labels over a background, one for the text and
 * one for the placeholder. Touches and the keyboard calls work on one editing flag: openKeyboard
 * raises it, typeText acts only while it is up, and endEditing or onExit drops it. Changes to the
 * text, the placeholder or the input flag pass through refreshLabels. The setters use the labels
 * directly, so they need a box whose init has succeeded.
 */
#include "engine/EditBox.h"

#include <cstring>

#include "engine/LabelTTF.h"
#include "engine/RefPtr.h"
#include "engine/Scale9Sprite.h"
#include "engine/Touch.h"
#include "engine/Utf8.h"
#include "engine/WidgetHitTest.h"

namespace engine {
namespace {

// Whether a character of typed text is one the input mode's keyboard can produce.
bool accepts(EditBoxInputMode mode, char32_t c) {
  const bool digit = c >= '0' && c <= '9';
  switch (mode) {
    case EditBoxInputMode::Numeric:
      return digit;
    case EditBoxInputMode::Decimal:
      return digit || c == '.';
    case EditBoxInputMode::PhoneNumber:
      // The range check comes before the cast, which would otherwise cut a wide character down to
      // a listed one: U+012B would become '+'.
      return digit || (c < 0x80 && std::strchr("+*#()- ", static_cast<char>(c)) != nullptr);
    case EditBoxInputMode::Any:
      return true;
    case EditBoxInputMode::EmailAddress:
    case EditBoxInputMode::Url:
    case EditBoxInputMode::SingleLine:
      break;
  }
  return c != '\n' && c != '\r';
}

}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
  auto* box = new EditBox;
  return finishCreate(box, box->initWithSizeAndBackgroundSprite(size, background));
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background) {
  if (!background || !Layer::init()) return false;
  ignoreAnchorPointForPosition(false);
  background_ = background;
  background_->setAnchorPoint(Vec2(0, 0));
  background_->setPosition(0, 0);
  addChild(background_);
  textLabel_ = LabelTTF::create("", fontName_, fontSize_);
  placeholderLabel_ = LabelTTF::create("", placeholderFontName_, placeholderFontSize_);
  if (!textLabel_ || !placeholderLabel_) return false;
  for (LabelTTF* label : {textLabel_, placeholderLabel_}) {
    label->setAnchorPoint(Vec2(0, 0.5f));
    addChild(label, 1);
  }
  textLabel_->setColor(fontColor_);
  placeholderLabel_->setColor(placeholderFontColor_);
  // Comes after the labels are created, because the override also places them.
  setContentSize(size);
  setTouchEnabled(true);
  refreshLabels();
  return true;
}

void EditBox::setContentSize(const Size& size) {
  Layer::setContentSize(size);
  if (background_) background_->setContentSize(size);
  // The labels' anchor is their left middle, so a height of 40 puts them at (5, 20). Children that
  // do not exist yet are skipped.
  for (LabelTTF* label : {textLabel_, placeholderLabel_}) {
    if (label) label->setPosition(kTextMargin, size.height / 2);
  }
}

void EditBox::refreshLabels() {
  if (inputFlag_ == EditBoxInputFlag::Password) {
    // One asterisk per decoded character, not per byte: a two-byte é gives one.
    shownText_.assign(decodeUtf8(text_).size(), '*');
  } else {
    shownText_ = text_;
  }
  textLabel_->setString(shownText_);
  placeholderLabel_->setString(placeholder_);
  // Visibility follows text_, so exactly one of the two labels shows.
  textLabel_->setVisible(!text_.empty());
  placeholderLabel_->setVisible(text_.empty());
}

const std::string& EditBox::getDisplayedText() const {
  return text_.empty() ? placeholder_ : shownText_;
}

void EditBox::setText(const std::string& text) {
  text_ = text;
  refreshLabels();
}

void EditBox::setFont(const std::string& name, float size) {
  setFontName(name);
  setFontSize(size);
}

void EditBox::setFontName(const std::string& name) {
  fontName_ = name;
  textLabel_->setFontName(name);
}

void EditBox::setFontSize(float size) {
  fontSize_ = size;
  textLabel_->setFontSize(size);
}

void EditBox::setFontColor(const Color3B& color) {
  fontColor_ = color;
  textLabel_->setColor(color);
}

void EditBox::setPlaceHolder(const std::string& text) {
  placeholder_ = text;
  refreshLabels();
}

void EditBox::setPlaceholderFont(const std::string& name, float size) {
  setPlaceholderFontName(name);
  setPlaceholderFontSize(size);
}

void EditBox::setPlaceholderFontName(const std::string& name) {
  placeholderFontName_ = name;
  placeholderLabel_->setFontName(name);
}

void EditBox::setPlaceholderFontSize(float size) {
  placeholderFontSize_ = size;
  placeholderLabel_->setFontSize(size);
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
  placeholderFontColor_ = color;
  placeholderLabel_->setColor(color);
}

void EditBox::setInputFlag(EditBoxInputFlag flag) {
  inputFlag_ = flag;
  refreshLabels();
}

void EditBox::openKeyboard() {
  if (!enabled_ || editing_) return;
  // Set before the delegate is called, so isEditing is true in the callback and a nested
  // openKeyboard returns at once.
  editing_ = true;
  RefPtr<EditBox> keepAlive(this);
  if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::typeText(const std::string& text) {
  if (!editing_) return;
  size_t length = decodeUtf8(text_).size();
  std::string typed = text_;
  for (const CodePoint& c : decodeUtf8(text)) {
    // Existing text counts towards the limit, refused characters do not: with a limit of 5 and
    // "abc" in a numeric box, "1x23" adds "12".
    if (maxLength_ > 0 && length >= static_cast<size_t>(maxLength_)) break;
    if (!accepts(inputMode_, c.value)) continue;
    typed.append(text, c.offset, c.length);
    ++length;
  }
  // When nothing was accepted there is no refresh and no callback.
  if (typed == text_) return;
  setText(typed);
  RefPtr<EditBox> keepAlive(this);
  if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::endEditing(bool returned) {
  if (!editing_) return;
  // Cleared before the callbacks, so a closeKeyboard from within one finds no editing to end and
  // does not report it twice.
  editing_ = false;
  // delegate_ is read again after the first callback, so the box must outlive that call even if
  // its last other reference goes.
  RefPtr<EditBox> keepAlive(this);
  if (!delegate_) return;
  delegate_->editBoxEditingDidEnd(this);
  // The delegate may have let go of the box meanwhile.
  if (returned && delegate_) delegate_->editBoxReturn(this);
}

void EditBox::pressReturn() { endEditing(true); }

void EditBox::closeKeyboard() { endEditing(false); }

bool EditBox::ccTouchBegan(Touch* touch, Event*) {
  return enabled_ && isVisible() && isRunning() && ancestorsVisible(this) &&
         touchHitsNode(this, touch);
}

void EditBox::ccTouchEnded(Touch* touch, Event*) {
  // A finger lifted outside the box opens nothing. openKeyboard checks enabled_ again, as it may
  // have changed during the touch.
  if (touchHitsNode(this, touch)) openKeyboard();
}

void EditBox::onExit() {
  // The keyboard goes with the box, without a word to a delegate that may be leaving too.
  editing_ = false;
  Layer::onExit();
}

}  // namespace engine
