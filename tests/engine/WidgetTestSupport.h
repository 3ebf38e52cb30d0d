#pragma once

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "support/EngineSandbox.h"

namespace engine_test {

// A running scene to put widgets in, and a handler target that notes each activation.
class WidgetFixture {
 public:
  WidgetFixture() {
    scene = engine::Scene::create();
    director.runWithScene(scene);
    director.step();
  }

  // Handlers note "<handler>:<tag of the sender>".
  class Target : public engine::Node {
   public:
    static Target* create(std::vector<std::string>* log) {
      auto* target = new Target;
      target->log_ = log;
      return engine::finishCreate(target, target->init());
    }
    void onTap(engine::Ref* sender) { note("tap", sender); }
    void onOther(engine::Ref* sender) { note("other", sender); }

   private:
    void note(const char* handler, engine::Ref* sender) {
      auto* node = dynamic_cast<engine::Node*>(sender);
      log_->push_back(std::string(handler) + ":" + std::to_string(node ? node->getTag() : -1));
    }
    std::vector<std::string>* log_ = nullptr;
  };

  engine::TouchDispatcher& touches() { return director.touchDispatcher(); }

  test_support::EngineSandbox sandbox;
  engine::Director& director = engine::Director::instance();
  engine::Scene* scene = nullptr;
  std::vector<std::string> log;
};

// A plain node of a size, standing in for an image.
inline engine::Node* box(float width, float height) {
  engine::Node* node = engine::Node::create();
  node->setContentSize(engine::Size(width, height));
  return node;
}

}  // namespace engine_test
