#pragma once

#include <cstdint>

#include "engine/MenuHandler.h"
#include "engine/MenuItemSprite.h"
#include "ui/rows/RowParts.h"

class CCScrollMenu;

// A row that is not tappable itself but holds its own button menu: the list shows the menu
// only while the row is shown and the menu lies (at least partly) inside the view of the
// scroll menu that holds the row, so buttons scrolled out of view take no touches.
class CButtonRow : public engine::MenuItemSprite {
 public:
  void setVisible(bool visible) override;
  CCScrollMenu* GetButtonMenu() const { return buttonMenu_; }

 protected:
  // Without images, disabled, of the size.
  bool initRow(float width, float height);
  // A menu of width × height with one image button (frames image + "_n", "_s", "_d") at its
  // centre, tagged buttonTag; null when the menu cannot be made.
  CCScrollMenu* addButtonMenu(engine::Node* parent, int menuTag, const rows::Place& at, float width,
                              float height, int buttonTag, const char* image, engine::Ref* target,
                              engine::MenuHandler handler);
  // Called by setVisible with whether the button menu is now shown.
  virtual void onButtonMenuShown(bool) {}

 private:
  CCScrollMenu* buttonMenu_ = nullptr;  // a descendant
};
