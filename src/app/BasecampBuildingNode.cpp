/*
 * Draws one building of the base camp map and keeps its display in step with the user's data.
 * Creation loads the sprite sheets, stacks the three state images and builds the info layer with
 * level, timer and notices. After that a touch test switches the state image, while a regular
 * update reads level, experience and development from CUserInfoMgr and moves the animation on. The
 * building's index selects everything: image names, animation tables and the user's building
 * entry.
 */
#include "app/BasecampBuildingNode.h"

#include <cstdio>
#include <string>

#include "app/BaseCampSession.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/BuildingRecords.h"
#include "engine/LabelTTF.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Sprite.h"
#include "state/Saturate.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/ResourceFileManager.h"

namespace {

// Indexed by eStatus, so the order must stay normal, pressed, disabled.
constexpr const char* kStateImage[3] = {"image_basecamp_basecamp_ui_building_%d_n.png",
                                        "image_basecamp_basecamp_ui_building_%d_s.png",
                                        "image_basecamp_basecamp_ui_building_%d_d.png"};

// The format must hold exactly one %d. snprintf cuts a name longer than 95 characters instead of
// overrunning the buffer.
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
  // Checked before anything is built, because the index later reads tables of nine entries without
  // another check.
  if (index >= kBuildings) return nullptr;
  auto* node = new CBasecampBuildingNode;
  // Init attaches the node to its parent as its last step, so a node that fails can be deleted
  // without leaving the parent a dangling child.
  if (!node->init() || !node->Init(parent, index)) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

bool CBasecampBuildingNode::Init(engine::Node* parent, uint8_t index) {
  index_ = index;
  // The sheets have to be loaded before the images are created, since sprites are looked up by
  // frame name in the cache.
  CResourceFileManager& resources = *singleton<CResourceFileManager>::InstancePtr();
  // Downloaded sheets, as the scene loads them: the package holds neither.
  resources.LoadSpriteCache("ui/image/basecamp/basecamp/ui/building.plist", eSheetSource::External,
                            eSheetKeep::Kept);
  resources.LoadSpriteCache("ui/image/common/icon/animation.plist", eSheetSource::External,
                            eSheetKeep::Kept);
  // Low graphics halves the node's side; BuildInfoLayer halves its offset and scale to match.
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
  // Needs images_ filled by the loop above, as the pressed image's height decides where the info
  // layer sits.
  BuildInfoLayer(images_[eStatus_Pressed]->getContentSize().height);
  if (parent) parent->addChild(this);
  return true;
}

void CBasecampBuildingNode::SetBuildingStatus(eStatus status) {
  // The upper bound protects the array access below from a value cast from outside the enum.
  if (status == status_ || status > eStatus_Disabled) return;
  for (engine::Sprite* image : images_) image->setVisible(false);
  images_[status]->setVisible(true);
  status_ = status;
}

bool CBasecampBuildingNode::IntersectPoint(const engine::Vec2& world) {
  if (!isVisible() || !isRunning() || status_ == eStatus_Disabled) return false;
  engine::Sprite* normal = images_[eStatus_Normal];
  // The touch is tested in the normal image's own space, even while the pressed image shows. The
  // edges count as inside: with a width of 200, x = 200 hits and x = 201 misses.
  const engine::Vec2 local = normal->convertToNodeSpace(world);
  const engine::Size& size = normal->getContentSize();
  if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
  // Every hit toggles, so the call is not a pure query: a second hit on a pressed building returns
  // it to normal.
  SetBuildingStatus(status_ == eStatus_Normal ? eStatus_Pressed : eStatus_Normal);
  return true;
}

namespace {

// The three tables run in parallel by building index. A frame count of 0 means no animation, which
// also keeps the divisions and remainders below away from zero.
constexpr int kAnimationFrames[9] = {5, 0, 10, 33, 65, 0, 18, 0, 0};
// Time for a whole loop, not for one frame: building 0 shows 5 frames in 0.8 s, or 0.16 s each.
constexpr float kAnimationSeconds[9] = {0.8f, 0, 1.6f, 6.7f, 15.0f, 0, 2.0f, 0, 0};
// Percent of the node's size, so one table serves both graphic qualities: 55.3 gives x = 165.9 on
// a side of 300 and 82.95 on 150.
constexpr engine::Vec2 kAnimationPercent[9] = {{55.3f, 86}, {}, {45.5f, 100}, {50, 50},
                                               {50, 50},    {}, {50, 50},     {},       {}};

std::string AnimationFrameName(uint8_t index, int frame) {
  char name[96];
  std::snprintf(name, sizeof name, "image_basecamp_basecamp_animation_%02d_%02d_%02d.png", index,
                0, frame);
  return name;
}

// Falls back to a bare node so that callers can position and hide the result without a null test.
engine::Node* FrameOrEmpty(const std::string& name) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
  return sprite ? static_cast<engine::Node*>(sprite) : engine::Node::create();
}

}  // namespace

// Time already past counts as zero. 3725 seconds give "01:02:05", and 360000 give "100:00:00", as
// the hours are not wrapped into days.
std::string CBasecampBuildingNode::DevelopmentTimerText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

void CBasecampBuildingNode::BuildInfoLayer(float imageHeight) {
  const bool low = LowGraphics();
  const engine::Size size = getContentSize();
  infoLayer_ = engine::Node::create();
  infoLayer_->setContentSize(engine::Size(340, 64));
  infoLayer_->setAnchorPoint(engine::Vec2(0.5f, 0));
  // Half the difference of the heights is the lower edge of the centred image. With a side of 300
  // and an image 200 high that is 50, less 18 gives y = 32.
  infoLayer_->setPosition(
      engine::Vec2(size.width / 2, (size.height - imageHeight) / 2 - (low ? 9.0f : 18.0f)));
  // The scale applies to the children too, so their positions below are given in the unscaled 340
  // by 64 space.
  infoLayer_->setScale(low ? 0.44f : 0.88f);
  addChild(infoLayer_, 5);
  engine::Node* title = FrameOrEmpty(Formatted("image_basecamp_basecamp_ui_building_title_%d.png", index_));
  title->setAnchorPoint(engine::Vec2(0.5f, 1));
  title->setPosition(engine::Vec2(170, 38.4f));
  infoLayer_->addChild(title);
  levelLabel_ = engine::LabelTTF::create("", "", 26);
  levelLabel_->setPosition(engine::Vec2(300, 38.4f));
  infoLayer_->addChild(levelLabel_);
  complete_ = FrameOrEmpty("image_basecamp_basecamp_ui_building_upgade_complete.png");
  developing_ = FrameOrEmpty("image_basecamp_basecamp_ui_building_developing.png");
  // Both share one place; UpdateBuildingInfo hides the two and then shows at most one.
  for (engine::Node* image : {complete_, developing_}) {
    image->setPosition(engine::Vec2(153, 25.6f));
    image->setVisible(false);
    infoLayer_->addChild(image);
  }
  timerLabel_ = engine::LabelTTF::create("00:00:00", "", 19);
  // As a child of developing_ the timer appears and vanishes with it, which is why IsTimerVisible
  // asks that node.
  developing_->addChild(timerLabel_);
  notice_ = FrameOrEmpty("image_common_icon_animation_notice");
  notice_->setPosition(engine::Vec2(340, 64));
  notice_->setVisible(false);
  infoLayer_->addChild(notice_);
  if (kAnimationFrames[index_] > 0) {
    // If the first frame is missing, animation_ stays null and AdvanceAnimation does nothing.
    animation_ = engine::Sprite::createWithSpriteFrameName(AnimationFrameName(index_, 0));
    if (animation_) {
      animation_->setPosition(engine::Vec2(size.width * kAnimationPercent[index_].x / 100,
                                           size.height * kAnimationPercent[index_].y / 100));
      addChild(animation_, 1);
    }
  }
}

bool CBasecampBuildingNode::IsNoticeVisible() const { return notice_->isVisible(); }
bool CBasecampBuildingNode::IsTimerVisible() const { return developing_->isVisible(); }
bool CBasecampBuildingNode::IsCompleteVisible() const { return complete_->isVisible(); }
const std::string& CBasecampBuildingNode::TimerText() const { return timerLabel_->getString(); }

void CBasecampBuildingNode::UpdateBuildingInfo(float dt) {
  const CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  const _sBuildingBasicInfo& building = user.baseCamp.Buildings[index_];
  levelLabel_->setString(std::to_string(building.Level));
  // Everything is reset first, so a development that ended or moved to another building leaves
  // nothing visible behind.
  developing_->setVisible(false);
  complete_->setVisible(false);
  levelUpNotice_ = false;
  bool notice = false;
  const _sUserBaseCampInfo::DevelopmentSlot& development = user.baseCamp.Developments[0];
  // A completion time of 0 means that no development runs. The slot is shared by all buildings, so
  // the index must match as well.
  if (development.CompletionTime != 0 && development.BuildingIndex == index_) {
    const int64_t remaining =
        SaturatedDifference(development.CompletionTime, BaseCampSession()->ServerNow());
    // Zero seconds left already counts as complete, and the notice then stays on for as long as
    // the slot names this building.
    if (remaining > 0) {
      developing_->setVisible(true);
      timerLabel_->setString(DevelopmentTimerText(remaining));
    } else {
      complete_->setVisible(true);
      notice = true;
    }
  } else if (building.Level >= 1 && building.Level < kMaxLevel) {
    const _sBuildingBasicData* row = singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(index_);
    // The rows start at 0, so level 1 reads levels[0] and level 14 reads levels[13]. The range
    // test above keeps out level 0, which would read before the array, and the top level 15.
    if (row && building.Experience >= row->levels[building.Level - 1].experience) {
      levelUpNotice_ = true;
      notice = true;
    }
  }
  // Either source is enough: the user's own notice for this building or the one found above.
  notice_->setVisible(user.IsEnableBuildingNotice(index_) || notice);
  AdvanceAnimation(dt);
}

void CBasecampBuildingNode::AdvanceAnimation(float dt) {
  const int frames = kAnimationFrames[index_];
  if (animation_ == nullptr || frames == 0) return;
  elapsed_ += dt;
  // Building 3 has 33 frames in 6.7 s, so it changes about every 0.2 s.
  if (elapsed_ < kAnimationSeconds[index_] / static_cast<float>(frames)) return;
  // The surplus time is dropped, so one call moves at most one frame, however long dt was.
  elapsed_ = 0;
  frame_ = (frame_ + 1) % frames;
  // A frame missing from the cache leaves the last picture in place while the count moves on.
  if (engine::SpriteFrame* next =
          engine::SpriteFrameCache::instance().getSpriteFrameByName(AnimationFrameName(index_, frame_))) {
    animation_->setDisplayFrame(next);
  }
}
