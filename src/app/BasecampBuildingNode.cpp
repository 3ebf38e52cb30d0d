#include "app/BasecampBuildingNode.h"

#include <cstdio>
#include <string>

#include "data/Singleton.h"
#include "engine/Sprite.h"
#include "state/SettingInfoMgr.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr const char* kStateImage[3] = {"image_basecamp_basecamp_ui_building_%d_n.png",
                                        "image_basecamp_basecamp_ui_building_%d_s.png",
                                        "image_basecamp_basecamp_ui_building_%d_d.png"};

std::string Formatted(const char* format, int value) {
  char name[96];
  std::snprintf(name, sizeof name, format, value);
  return name;
}

bool LowGraphics() {
  return singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex == 1;
}

// The frame's sprite, or an empty one when the cache lacks it (it then never takes a touch).
engine::Sprite* StateImage(uint8_t index, int status) {
  engine::Sprite* sprite =
      engine::Sprite::createWithSpriteFrameName(Formatted(kStateImage[status], index));
  return sprite ? sprite : engine::Sprite::create();
}

}  // namespace

CBasecampBuildingNode* CBasecampBuildingNode::create(engine::Node* parent, uint8_t index) {
  if (index >= kBuildings) return nullptr;
  auto* node = new CBasecampBuildingNode;
  if (!node->init() || !node->Init(parent, index)) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

bool CBasecampBuildingNode::Init(engine::Node* parent, uint8_t index) {
  index_ = index;
  CResourceFileManager& resources = *singleton<CResourceFileManager>::InstancePtr();
  resources.LoadSpriteCache("ui/image/basecamp/basecamp/ui/building.plist", eSheetSource::Packaged,
                            eSheetKeep::Kept);
  resources.LoadSpriteCache("ui/image/common/icon/animation.plist", eSheetSource::Packaged,
                            eSheetKeep::Kept);
  const float side = LowGraphics() ? 150.0f : 300.0f;
  setContentSize(engine::Size(side, side));
  for (int status = 0; status < 3; ++status) {
    engine::Sprite* image = StateImage(index, status);
    if (image == nullptr) return false;
    image->setPosition(engine::Vec2(side / 2, side / 2));
    image->setVisible(status == eStatus_Normal);
    addChild(image);
    images_[status] = image;
  }
  if (parent) parent->addChild(this);
  return true;
}

void CBasecampBuildingNode::SetBuildingStatus(eStatus status) {
  if (status == status_ || status > eStatus_Disabled) return;
  for (engine::Sprite* image : images_) image->setVisible(false);
  images_[status]->setVisible(true);
  status_ = status;
}

bool CBasecampBuildingNode::IntersectPoint(const engine::Vec2& world) {
  if (!isVisible() || !isRunning() || status_ == eStatus_Disabled) return false;
  engine::Sprite* normal = images_[eStatus_Normal];
  const engine::Vec2 local = normal->convertToNodeSpace(world);
  const engine::Size& size = normal->getContentSize();
  if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
  SetBuildingStatus(status_ == eStatus_Normal ? eStatus_Pressed : eStatus_Normal);
  return true;
}
