#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "engine/Color.h"
#include "engine/EditBox.h"
#include "engine/Geometry.h"

// The font of every edit box of the panels.
inline constexpr const char* kEditBoxFont = "Droid sans";

// How a panel sets up one of its layout's edit boxes; a setting left empty keeps the layout's.
struct EditBoxStyle {
  float fontSize = 26;                                // points, text and placeholder
  engine::Color3B fontColor = engine::kWhite;         // the text's
  std::optional<engine::Color3B> placeholderColor;    // the placeholder's
  std::string placeholder;                            // shown while the box is empty
  int maxLength = 0;                                  // characters; 0 or less keeps the layout's
  std::optional<engine::EditBoxInputMode> inputMode;
  std::optional<engine::EditBoxInputFlag> inputFlag;
  std::optional<engine::KeyboardReturnType> returnType;
};

// The edit box at the tag path below root, set up in the panels' font with the style and
// reporting to the delegate; null (nothing changed) when there is no edit box there.
engine::EditBox* SetUpEditBox(engine::Node* root, std::initializer_list<int> path,
                              const EditBoxStyle& style, engine::EditBoxDelegate* delegate);

// Moves a panel's content up while the keyboard is open and back when it closes, as a panel
// member over a node of its own tree (not owned). Raise stores the node's place and moves it
// `rise` points up (at once for 0 seconds, else over that time); a second Raise before Lower
// does nothing. Lower moves it back to the stored place, wherever a running raise has got to.
class CEditBoxRaise {
 public:
  CEditBoxRaise(engine::Node* node, float rise, float seconds)
      : node_(node), rise_(rise), seconds_(seconds) {}

  void Raise();
  void Lower();
  bool IsRaised() const { return raised_; }

 private:
  void MoveTo(const engine::Vec2& place);

  engine::Node* node_;
  float rise_;     // points
  float seconds_;  // of each move
  bool raised_ = false;
  engine::Vec2 place_;  // where Lower returns to
};
