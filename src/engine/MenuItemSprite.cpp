/*
 * Switches between child images according to the pressed and enabled flags. Each image setter goes
 * through replaceImage, which updates the children, and each flag change ends in
 * updateImagesVisibility, which picks the image to show.
 */
#include "engine/MenuItemSprite.h"

#include "engine/RefPtr.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
  return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target,
                                       MenuHandler handler) {
  return create(normal, selected, nullptr, target, handler);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       MenuHandler handler) {
  auto* item = new MenuItemSprite;
  return finishCreate(item,
                      item->initWithNormalSprite(normal, selected, disabled, target, handler));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          MenuHandler handler) {
  if (!initWithTarget(target, handler)) return false;
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
  if (slot == image) return;
  RefPtr<Node> old(slot);
  slot = image;
  // A node already serving another look is a child already, and addChild would refuse it.
  if (image && image->getParent() != this) {
    image->setAnchorPoint(Vec2(0, 0));
    image->setPosition(0, 0);
    addChild(image);
  }
  Node* previous = old.get();
  // Tested after the slot has changed, so a match means another look still needs the node. If one
  // node is both normal and selected, replacing the selected image leaves it in place for the
  // normal look.
  if (previous && previous != normal_ && previous != selected_ && previous != disabled_) {
    removeChild(previous, true);
  }
  updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
  replaceImage(normal_, image);
  // A null normal image leaves the old size standing.
  if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selected_, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void MenuItemSprite::selected() {
  // The base flag must change first, as updateImagesVisibility reads it.
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
  Node* shown = normal_;
  // Disabled takes precedence over pressed, even when there is no disabled image.
  if (!isEnabled()) {
    if (disabled_) shown = disabled_;
  } else if (isSelected() && selected_) {
    shown = selected_;
  }
  for (Node* image : {normal_, selected_, disabled_}) {
    // Compares nodes, not slots, so a node used for two looks gets the same answer both times it
    // comes up.
    if (image) image->setVisible(image == shown);
  }
}

}  // namespace engine
