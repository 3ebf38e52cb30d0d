/*
 * Presents a list of menu items as one, swapping which of them is the child. The list holds
 * references, so sub-items survive while detached, and show does the swap for adding, selecting
 * and activating. Presses are forwarded to the current sub-item.
 */
#include "engine/MenuItemToggle.h"

namespace engine {

MenuItemToggle* MenuItemToggle::create(Ref* target, MenuHandler handler,
                                       const std::vector<MenuItem*>& items) {
  auto* toggle = new MenuItemToggle;
  return finishCreate(toggle, toggle->initWithItems(target, handler, items));
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
  return create(nullptr, nullptr, std::vector<MenuItem*>{item});
}

bool MenuItemToggle::initWithItems(Ref* target, MenuHandler handler,
                                   const std::vector<MenuItem*>& items) {
  if (!initWithTarget(target, handler)) return false;
  for (MenuItem* item : items) addSubItem(item);
  return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
  if (!item) return;
  items_.emplace_back(item);
  if (items_.size() == 1) show(0);
}

MenuItem* MenuItemToggle::selectedItem() const {
  return index_ < items_.size() ? items_[index_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
  if (index < items_.size() && index != index_) show(index);
}

void MenuItemToggle::show(unsigned index) {
  // On the very first call the current item is the one about to be shown and has no parent yet, so
  // nothing is removed. Removal without cleanup keeps a sub-item's actions and timers for its next
  // turn.
  if (MenuItem* current = selectedItem(); current && current->getParent() == this) {
    removeChild(current, false);
  }
  index_ = index;
  MenuItem* item = items_[index].get();
  setContentSize(item->getContentSize());
  // Puts the sub-item's lower-left corner at the toggle's origin: a 40 by 20 item with a middle
  // anchor goes to (20, 10).
  item->setPosition(item->getAnchorPointInPoints());
  addChild(item);
}

void MenuItemToggle::activate() {
  if (!isEnabled()) return;
  // Wraps round: with three sub-items, index 2 is followed by 0. Menu calls unselected() before
  // this, so the release reaches the sub-item that was pressed and not the next one.
  if (!items_.empty()) show((index_ + 1) % items_.size());
  MenuItem::activate();
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  // Hidden sub-items are included, so whichever comes up next has the right state.
  for (const RefPtr<MenuItem>& item : items_) item->setEnabled(enabled);
}

}  // namespace engine
