/*
 * Gives a list row its own button menu and keeps that menu in step with the row. addButtonMenu
 * creates and remembers the menu; setVisible then decides whether to show it by comparing its view
 * with that of the nearest scroll menu above the row.
 */
#include "ui/rows/ButtonRow.h"

#include "ui/NodeUtils.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"

namespace {

const CCScrollMenu* holdingList(const engine::Node* row) {
  for (const engine::Node* n = row->getParent(); n; n = n->getParent()) {
    if (auto* list = dynamic_cast<const CCScrollMenu*>(n)) return list;
  }
  return nullptr;
}

}  // namespace

bool CButtonRow::initRow(float width, float height) {
  if (!initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr)) return false;
  setEnabled(false);
  // There are no images to give the row a size, so it is set by hand.
  setContentSize({width, height});
  return true;
}

CCScrollMenu* CButtonRow::addButtonMenu(engine::Node* parent, int menuTag, const rows::Place& at,
                                        float width, float height, int buttonTag, const char* image,
                                        engine::Ref* target, engine::MenuHandler handler) {
  CCScrollMenu* menu =
      CUIGenerator::CreateMenu(parent, menuTag, at.x, at.y, width, height, at.anchorX, at.anchorY);
  if (!menu) return nullptr;
  if (engine::MenuItemSprite* button = CUIGenerator::CreateButton(
          menu, buttonTag, 50, 50, 0, 0, 50, 50, image, target, handler, nullptr, 0, rows::rgb(255, 255, 255))) {
    menu->addChild(button, 0, buttonTag);
  }
  parent->addChild(menu, 0, menuTag);
  // One menu is remembered, so a second call would replace the one that setVisible controls.
  buttonMenu_ = menu;
  return menu;
}

void CButtonRow::setVisible(bool visible) {
  engine::MenuItemSprite::setVisible(visible);
  if (!buttonMenu_) return;
  const CCScrollMenu* list = holdingList(this);
  // A row outside any scroll menu has no view to leave, so its menu simply follows the row.
  const bool shown =
      visible && (!list || buttonMenu_->getViewRect().intersectsRect(list->getViewRect()));
  buttonMenu_->setVisible(shown);
  onButtonMenuShown(shown);
}
