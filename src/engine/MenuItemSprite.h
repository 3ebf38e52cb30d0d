#pragma once

#include "engine/MenuItem.h"

namespace engine {

// A menu item shown by one of three images: normal, selected (while pressed) and disabled. A
// missing selected or disabled image leaves the normal one showing. One node may serve for
// several looks. The images are children placed at the item's lower-left corner, and the item
// takes the normal image's size.
class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
  static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, MenuHandler handler);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                MenuHandler handler);

  bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                            MenuHandler handler);

  // Each may be changed later; the old image leaves the item unless another look still uses it.
  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selected_; }
  Node* getDisabledImage() const { return disabled_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  void replaceImage(Node*& slot, Node* image);
  void updateImagesVisibility();

  // Children of the item; null when absent.
  Node* normal_ = nullptr;
  Node* selected_ = nullptr;
  Node* disabled_ = nullptr;
};

}  // namespace engine
