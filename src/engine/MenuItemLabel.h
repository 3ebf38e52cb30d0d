#pragma once

#include <string>

#include "engine/MenuItem.h"

namespace engine {

class LabelTTF;

// A menu item showing a label (any node; text changes need one with the label interface). The
// item takes the label's size; while disabled the label shows the disabled colour.
class MenuItemLabel : public MenuItem {
 public:
  static MenuItemLabel* create(Node* label, Ref* target = nullptr, MenuHandler handler = nullptr);
  bool initWithLabel(Node* label, Ref* target, MenuHandler handler);

  void setLabel(Node* label);
  Node* getLabel() const { return label_; }
  // Sets the label's text (a label node only) and takes its new size.
  void setString(const std::string& text);

  void setDisabledColor(const Color3B& color);
  const Color3B& getDisabledColor() const { return disabledColor_; }
  void setEnabled(bool enabled) override;
  // The label's colour while enabled.
  void setColor(const Color3B& color) override;

 protected:
  // Takes the label's size again after a change of its text or font.
  void fitToLabel();

 private:
  Node* label_ = nullptr;  // a child
  Color3B disabledColor_{126, 126, 126};
  Color3B enabledColor_ = kWhite;
};

// A menu item with a text in a system font. New items take the process-wide default font name
// and size, which start as "Arial" and 32.
class MenuItemFont : public MenuItemLabel {
 public:
  static MenuItemFont* create(const std::string& text, Ref* target = nullptr,
                              MenuHandler handler = nullptr);
  bool initWithString(const std::string& text, Ref* target, MenuHandler handler);

  static void setFontSize(unsigned size);
  static unsigned fontSize();
  static void setFontName(const std::string& name);
  static const std::string& fontName();

  // This item's own font; the item takes the label's new size.
  void setFontSizeObj(unsigned size);
  unsigned getFontSizeObj() const { return fontSize_; }
  void setFontNameObj(const std::string& name);
  const std::string& getFontNameObj() const { return fontName_; }

 private:
  LabelTTF* textLabel() const;

  unsigned fontSize_ = 0;
  std::string fontName_;
};

}  // namespace engine
