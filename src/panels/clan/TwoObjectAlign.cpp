/*
 * Places an icon and its label side by side around the icon's current x, using their scaled
 * widths.
 */
#include "panels/clan/TwoObjectAlign.h"

#include "engine/Node.h"

void TwoObjectCenterAlign(engine::Node* icon, engine::Node* label, float gap) {
  if (icon == nullptr || label == nullptr) return;
  const float iconWidth = icon->getContentSize().width * icon->getScaleX();
  const float labelWidth = label->getContentSize().width * label->getScaleX();
  // With the icon at 100, scaled widths 40 and 60 and gap 5, the icon goes to 45 and the label to
  // 90.
  const float iconX = icon->getPositionX() - (iconWidth + labelWidth) * 0.5f - gap;
  icon->setPositionX(iconX);
  label->setPositionX(iconX + iconWidth + gap);
}
