/*
 * Finds nodes by tag path to switch their visibility or input, and plays the entrance of the
 * mission layer.
 */
#include "panels/battlesel/select/NodeSwitches.h"

#include <utility>

#include "engine/Actions.h"
#include "engine/Menu.h"
#include "panels/kit/TagPath.h"
#include "ui/ScrollMenu.h"

namespace battle_selection {

void Show(engine::Node* root, std::initializer_list<int> path, bool on) {
  if (engine::Node* node = FindByTagPath(root, path)) node->setVisible(on);
}

void EnableMenu(engine::Node* root, std::initializer_list<int> path, bool on) {
  if (auto* menu = FindAs<CCScrollMenu>(root, path)) menu->setEnabledAllContents(on);
}

void ShowList(engine::Node* root, std::initializer_list<int> path, bool on) {
  Show(root, path, on);
  if (auto* menu = FindAs<engine::Menu>(root, path)) menu->setEnabled(on);
}

// The two bounce moves are relative and cancel out (-17 + 17), so the layer comes to rest at y.
// The x is taken when the call is made. `done` runs about 0.65 s later, so whatever the callbacks
// capture must stay valid until then.
void SlideAndBounce(engine::Node* layer, float y, std::function<void()> shown, std::function<void()> done) {
  layer->runAction(engine::Sequence::create({
      engine::MoveTo::create(0.25f, engine::Vec2{layer->getPosition().x, y}),
      engine::CallFunc::create(std::move(shown)),
      engine::MoveBy::create(0.1f, engine::Vec2{0, -17}),
      engine::MoveBy::create(0.15f, engine::Vec2{0, 17}),
      engine::DelayTime::create(0.15f),
      engine::CallFunc::create(std::move(done)),
  }));
}

}  // namespace battle_selection
