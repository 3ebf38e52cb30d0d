#pragma once

#include <vector>

#include "engine/MenuItem.h"
#include "engine/RefPtr.h"

namespace engine {

// A menu item that cycles through its sub-items: only the selected one is shown (as the
// toggle's one child, filling it), and each activation moves to the next before the handler
// runs, so the handler reads the new index.
class MenuItemToggle : public MenuItem {
 public:
  // Null items are left out.
  static MenuItemToggle* create(Ref* target, MenuHandler handler,
                                const std::vector<MenuItem*>& items);
  static MenuItemToggle* create(MenuItem* item);
  bool initWithItems(Ref* target, MenuHandler handler, const std::vector<MenuItem*>& items);

  void addSubItem(MenuItem* item);
  const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }

  // An index out of range is ignored.
  void setSelectedIndex(unsigned index);
  unsigned getSelectedIndex() const { return index_; }
  // Null without sub-items.
  MenuItem* selectedItem() const;

  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  void show(unsigned index);

  std::vector<RefPtr<MenuItem>> items_;
  unsigned index_ = 0;
};

}  // namespace engine
