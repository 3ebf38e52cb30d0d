/*
 * Builds a node that holds one light sprite and gives it an endless sweep. For a base camp light,
 * a table row supplies the placement and the turns: AddAction queues them and RunAction joins them
 * into one repeating sequence. Turns must be queued before RunAction, which empties the queue.
 */
#include "app/SearchLightNode.h"

#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "state/SettingInfoMgr.h"
#include "ui/ResourceFileManager.h"

namespace {

// seconds[j] is the time taken to reach angles[j + 1], and two equal neighbours make a pause. The
// first row holds -34 for 0.5 s, turns to 32 in 2.1 s, holds for 0.6 s, returns in 2.8 s and holds
// for 0.5 s.
struct LightRow {
  float x, y;  // percent of the back background
  uint8_t alpha;
  float scale;
  float angles[7];   // start, then the targets of the six turns
  float seconds[6];  // of the six turns; 0 skips one
};

// The last timed turn of each row ends on its start angle, so every repeat makes the same sweep.
constexpr LightRow kLightRows[CSearchLightNode::kLights] = {
    {25, 26, 179, 1.0f, {-34, -34, 32, 32, -34, -34, 0}, {0.5f, 2.1f, 0.6f, 2.8f, 0.5f, 0}},
    {42, 26, 204, 1.0f, {3, 24, 24, -42, -42, 3, 0}, {1.0f, 0.5f, 2.2f, 0.5f, 2.7f, 0}},
    {58, 26, 204, 1.0f, {-5, -38, -38, 38, 38, -5, -5}, {1.2f, 0.5f, 2.1f, 0.4f, 2.2f, 0.5f}},
    {75, 26, 179, 1.0f, {24, 24, -32, -32, 24, 0, 0}, {0.5f, 1.9f, 0.5f, 3.1f, 0, 0}},
    {33, 26, 204, 0.8f, {0, -30, -30, 26, 26, 0, 0}, {1.2f, 0.5f, 2.5f, 0.5f, 1.3f, 0}},
    {50, 26, 204, 0.8f, {-30, -30, 32, 32, -30, 0, 0}, {0.5f, 2.0f, 0.5f, 2.0f, 0, 0}},
    {67, 26, 204, 0.8f, {-26, 32, 32, -26, -26, 0, 0}, {2.5f, 0.5f, 3.0f, 0.5f, 0, 0}},
};

}  // namespace

CSearchLightNode* CSearchLightNode::create(engine::Node* parent, float xPercent, float yPercent,
                                           uint8_t alpha, float scale, float angle) {
  auto* node = new CSearchLightNode;
  // Init attaches the node to the parent as its last step, so a node deleted here has no parent
  // yet.
  if (!node->init() || !node->Init(parent, xPercent, yPercent, alpha, scale, angle)) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

bool CSearchLightNode::Init(engine::Node* parent, float xPercent, float yPercent, uint8_t alpha,
                            float scale, float angle) {
  // The map's downloaded sheet, the one the base camp loads.
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      "ui/image/basecamp/basecamp/ui/bg.plist", eSheetSource::External, eSheetKeep::Kept);
  light_ = engine::Sprite::createWithSpriteFrameName("image_basecamp_basecamp_ui_bg_searchlight.png");
  // A missing frame falls back to an empty sprite, so the node can still be made.
  if (light_ == nullptr) light_ = engine::Sprite::create();
  if (light_ == nullptr) return false;
  // Quality index 1 doubles the scale: 0.8 becomes 1.6.
  const bool low = singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex == 1;
  const engine::Size area = parent ? parent->getContentSize() : engine::Size();
  light_->setAnchorPoint(engine::Vec2(0.5f, 0));
  light_->setOpacity(alpha);
  light_->setScale(low ? 2 * scale : scale);
  light_->setRotation(angle);
  addChild(light_);
  // Without a parent the area is zero, so the node sits at the origin and stays unattached.
  setPosition(engine::Vec2(area.width * xPercent / 100, area.height * yPercent / 100));
  if (parent) parent->addChild(this);
  return true;
}

void CSearchLightNode::AddAction(float seconds, float angle) {
  if (seconds == 0) return;
  engine::FiniteTimeAction* turn = engine::RotateTo::create(seconds, angle);
  // Keeps the turn alive until RunAction, which releases it.
  turn->retain();
  turns_.push_back(turn);
}

void CSearchLightNode::RunAction() {
  if (turns_.empty()) return;
  light_->runAction(engine::RepeatForever::create(engine::Sequence::create(turns_)));
  // Pays back the retain of AddAction, after the sequence has been built from the turns.
  for (engine::FiniteTimeAction* turn : turns_) turn->release();
  turns_.clear();
}

CSearchLightNode* CSearchLightNode::CreateBaseCampLight(engine::Node* parent, int light) {
  if (light < 0 || light >= kLights) return nullptr;
  const LightRow& row = kLightRows[light];
  CSearchLightNode* node = create(parent, row.x, row.y, row.alpha, row.scale, row.angles[0]);
  if (node == nullptr) return nullptr;
  for (int j = 0; j < 6; ++j) node->AddAction(row.seconds[j], row.angles[j + 1]);
  node->RunAction();
  return node;
}
