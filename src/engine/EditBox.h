#pragma once

#include <string>

#include "engine/Layer.h"

namespace engine {

class EditBox;
class LabelTTF;
class Scale9Sprite;

// The engine's edit-box enumerations (layout files and game code use the numbers).
enum class EditBoxInputMode {
  Any = 0,  // any text, several lines
  EmailAddress = 1,
  Numeric = 2,
  PhoneNumber = 3,
  Url = 4,
  Decimal = 5,
  SingleLine = 6,
};
enum class EditBoxInputFlag {
  Password = 0,
  Sensitive = 1,
  InitialCapsWord = 2,
  InitialCapsSentence = 3,
  InitialCapsAllCharacters = 4,
};
enum class KeyboardReturnType { Default = 0, Done = 1, Send = 2, Search = 3, Go = 4 };

// What an edit box tells its delegate, in this order for one editing: began, text changed
// (for every change typed), ended, return (only when the return key closed the keyboard).
class EditBoxDelegate {
 public:
  virtual ~EditBoxDelegate() = default;
  virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
  virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
  virtual void editBoxTextChanged(EditBox* box, const std::string& text) {
    (void)box;
    (void)text;
  }
  virtual void editBoxReturn(EditBox* box) = 0;
};

// A one-field text input over a nine-patch background. A tap on the box (touch began and ended
// on it) opens the keyboard; there is no real keyboard headlessly, so tests and the platform
// glue drive it: `typeText`, `pressReturn`, `closeKeyboard`.
//
// Typed text is filtered by the input mode (digits only for numeric input, no line breaks on
// one line, …) and cut at the maximum length, counted in characters of UTF-8 text; `setText`
// takes a text as it is. The box shows its text, masked for password input, or else the
// placeholder.
class EditBox : public Layer {
 public:
  static constexpr float kTextMargin = 5;  // points from the box's left edge to the text

  // Null without a background.
  static EditBox* create(const Size& size, Scale9Sprite* background);
  bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background);
  Scale9Sprite* getBackgroundSprite() const { return background_; }

  // Tells the delegate nothing.
  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  // What the box shows now.
  const std::string& getDisplayedText() const;

  void setFont(const std::string& name, float size);
  void setFontName(const std::string& name);
  void setFontSize(float size);
  void setFontColor(const Color3B& color);
  const std::string& getFontName() const { return fontName_; }
  float getFontSize() const { return fontSize_; }
  const Color3B& getFontColor() const { return fontColor_; }

  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setPlaceholderFont(const std::string& name, float size);
  void setPlaceholderFontName(const std::string& name);
  void setPlaceholderFontSize(float size);
  void setPlaceholderFontColor(const Color3B& color);
  const std::string& getPlaceholderFontName() const { return placeholderFontName_; }
  float getPlaceholderFontSize() const { return placeholderFontSize_; }
  const Color3B& getPlaceholderFontColor() const { return placeholderFontColor_; }

  // In characters; 0 or less: no limit.
  void setMaxLength(int characters) { maxLength_ = characters; }
  int getMaxLength() const { return maxLength_; }
  void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
  EditBoxInputMode getInputMode() const { return inputMode_; }
  void setInputFlag(EditBoxInputFlag flag);
  EditBoxInputFlag getInputFlag() const { return inputFlag_; }
  void setReturnType(KeyboardReturnType type) { returnType_ = type; }
  KeyboardReturnType getReturnType() const { return returnType_; }

  void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
  EditBoxDelegate* getDelegate() const { return delegate_; }
  // A disabled box does not open its keyboard.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // --- the keyboard ---------------------------------------------------------------------
  bool isEditing() const { return editing_; }
  // Opens the keyboard (when enabled and not already editing).
  void openKeyboard();
  // While editing: appends what the input mode accepts, up to the maximum length.
  void typeText(const std::string& text);
  // Closes the keyboard by its return key.
  void pressReturn();
  // Closes the keyboard without the return key (the back key, a tap elsewhere).
  void closeKeyboard();

  bool ccTouchBegan(Touch* touch, Event* event) override;
  void ccTouchEnded(Touch* touch, Event* event) override;
  void setContentSize(const Size& size) override;
  void onExit() override;

 private:
  void endEditing(bool returned);
  void refreshLabels();

  Scale9Sprite* background_ = nullptr;    // a child
  LabelTTF* textLabel_ = nullptr;         // a child
  LabelTTF* placeholderLabel_ = nullptr;  // a child

  std::string text_;
  std::string shownText_;
  std::string placeholder_;
  std::string fontName_ = "Arial";
  float fontSize_ = 20;
  Color3B fontColor_ = kWhite;
  std::string placeholderFontName_ = "Arial";
  float placeholderFontSize_ = 20;
  Color3B placeholderFontColor_{127, 127, 127};
  int maxLength_ = 0;
  EditBoxInputMode inputMode_ = EditBoxInputMode::SingleLine;
  EditBoxInputFlag inputFlag_ = EditBoxInputFlag::Sensitive;
  KeyboardReturnType returnType_ = KeyboardReturnType::Default;
  EditBoxDelegate* delegate_ = nullptr;
  bool enabled_ = true;
  bool editing_ = false;
};

}  // namespace engine
