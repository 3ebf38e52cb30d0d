// The base camp's map as its layout gives it: the map root with its parallax layers, the
// clouds, the supply crates, the notice arrows and the loading image.
#include <algorithm>
#include <string>
#include <vector>

#include "app/BaseCampScene.h"
#include "app/BasecampBuildingNode.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "platform/Macro.h"
#include "state/SettingInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr const char* kSheets[] = {
    "ui/image/common/panel/upgrade.plist",
    "ui/image/common/effect/enhance.plist",
    "ui/image/common/effect/etc.plist",
    "ui/image/common/effect/limitraise.plist",
    "ui/image/common/unit/detailinfo.plist",
    "ui/image/common/unit/largeslot.plist",
    "ui/image/common/unit/smallslot.plist",
    "ui/image/common/flag/button.plist",
    "ui/image/common/flag/large.plist",
    "ui/image/common/flag/normal.plist",
    "ui/image/common/flag/slot.plist",
    "ui/image/basecamp/basecamp/ui/bg.plist",
    "ui/image/basecamp/basecamp/ui/building.plist",
    "ui/image/common/panel/popup.plist",
    "ui/image/common/gauge/gauge.plist",
    "ui/image/common/icon/animation.plist",
    "ui/image/common/icon/icon.plist",
    "ui/image/basecamp/ui/main/top.plist",
    "ui/image/basecamp/ui/main/bottom.plist",
    "ui/image/basecamp/ui/main/right.plist",
    "ui/image/basecamp/building/common.plist",
    "ui/image/basecamp/building/armory.plist",
    "ui/image/basecamp/building/headquters.plist",
    "ui/image/basecamp/building/barrack.plist",
    "ui/image/basecamp/building/combatsupport.plist",
    "ui/image/basecamp/building/signalcorps.plist",
    "ui/image/basecamp/building/researchlab.plist",
    "ui/image/basecamp/building/trainingcenter.plist",
    "ui/image/basecamp/building/intelligenceagency.plist",
    "ui/image/basecamp/building/supplydepot.plist",
    "ui/image/basecamp/ui/shop/itemicon.plist",
};

// Where each cloud drifts to (back-background points) before it starts again at kCloudStartX.
constexpr float kCloudTargetX[CBaseCampScene::kClouds] = {3196, 2902, 3079, 3025, 2777, 3247,
                                                           3440, 3053, 3040, 3218, 3346};
// Each lap takes the same time whatever its length, so the clouds differ in speed: the first
// covers 3327 points at about 370 a second, the fifth 2908 at about 323.
constexpr float kCloudSeconds = 9.0f;
constexpr float kCloudStartX = -131;
constexpr float kCloudScale = 0.5f;
constexpr int kCrateZOrder = 4;
constexpr float kArrowFadeSeconds = 0.2f;

void Warn(const std::string& text) {
  engine::platformLog(engine::LogPriority::Warn, "CBaseCampScene", text);
}

// The frame's sprite, or an empty one (nothing to draw, the node still there) without it.
engine::Sprite* FrameOrEmpty(const std::string& frame) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  return sprite ? sprite : engine::Sprite::create();
}

// The parent's child of the tag, or an empty node of the screen's size put in its place.
engine::Node* ChildOrStandIn(engine::Node* parent, int tag, const char* what) {
  if (engine::Node* child = parent->getChildByTag(tag)) return child;
  Warn(std::string(CBaseCampScene::kLayout) + ": no " + what + " (node " + std::to_string(tag) +
       "), an empty one stands in");
  engine::Node* standIn = engine::Node::create();
  standIn->setContentSize(engine::Director::instance().getWinSize());
  // Added under the tag that was missing, so later lookups find it too. Callers can use the result
  // without a null test.
  parent->addChild(standIn, 0, tag);
  return standIn;
}

}  // namespace

void CBaseCampScene::LoadSheets() {
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  for (const char* sheet : kSheets) {
    // Loaded as Kept, unlike the loading image's sheet, which is Temporary.
    sheets.LoadSpriteCache(sheet, eSheetSource::External, eSheetKeep::Kept);
  }
}

void CBaseCampScene::BuildMap() {
  // A copy of the children from before the layout is built; DropNodesAtSceneTags needs it to tell
  // the layout's nodes from the scene's own.
  const std::vector<engine::Node*> before = getChildren();
  // A failed build is only logged. The lookups below then put empty nodes in place, so the layer
  // pointers are set either way.
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    Warn(std::string(kLayout) + " not built");
  }
  // Runs before the layers are looked up, so none of the pointers below can refer to a node
  // removed here.
  DropNodesAtSceneTags(before);
  mapRoot_ = ChildOrStandIn(this, kMapRootTag, "map root");
  mapRest_ = mapRoot_->getPosition();
  backBack_ = ChildOrStandIn(mapRoot_, kBackBackTag, "back background");
  middleBack_ = ChildOrStandIn(mapRoot_, kMiddleBackTag, "middle background");
  // Must be asked before the next line, after which a child with this tag exists in any case.
  const bool buildingLayerGiven = mapRoot_->getChildByTag(kBuildingLayerTag) != nullptr;
  buildingLayer_ = ChildOrStandIn(mapRoot_, kBuildingLayerTag, "building layer");
  // A stand-in starts between the scroll limits, so the map still scrolls.
  if (!buildingLayerGiven) buildingLayer_->setPositionX((kMapMinX + kMapMaxX) / 2);
  arrowLayer_ = ChildOrStandIn(mapRoot_, kArrowLayerTag, "arrow layer");
}

void CBaseCampScene::DropNodesAtSceneTags(const std::vector<engine::Node*>& before) {
  // Works on a copy, since removeChild changes the scene's own list during the loop.
  const std::vector<engine::Node*> children = getChildren();
  for (engine::Node* node : children) {
    const int tag = node->getTag();
    if (std::find(before.begin(), before.end(), node) != before.end()) continue;
    // The scene finds its panels and the loading image by tag. A layout node with the loading
    // image's tag, or any tag from kTag upwards, could be taken for one of them and is removed;
    // lower tags stay.
    if (tag != kLoadingImageTag && tag < kTag) continue;
    Warn(std::string(kLayout) + ": node " + std::to_string(tag) +
         " dropped, the scene's own tag");
    removeChild(node, true);
  }
}

void CBaseCampScene::LoadBuildingAnimationSpriteCache() {
  CResourceFileManager& sheets = *singleton<CResourceFileManager>::InstancePtr();
  for (int building = 0; building < CBasecampBuildingNode::kBuildings; ++building) {
    // The number is padded to two digits, so building 0 looks for 00.plist. A building without
    // such a sheet is skipped.
    const std::string sheet =
        FormatText("ui/image/basecamp/basecamp/animation/%02d.plist", {building});
    if (sheets.IsFileExist(sheet.c_str(), eSheetSource::Packaged)) {
      sheets.LoadSpriteCache(sheet.c_str(), eSheetSource::Packaged, eSheetKeep::Kept);
    }
  }
}

// Needs the arrow layer from BuildMap and the building's map position, of which only the height is
// used. The arrow starts hidden and fully transparent; UpdateIndecator shows it and fades it in.
void CBaseCampScene::CreateNoticeArrow(uint8_t building) {
  engine::Sprite* arrow = FrameOrEmpty("image_common_icon_icon_notify_arrow.png");
  // Anchored at its left edge, which lets UpdateIndecator put it flush against either side of the
  // layer.
  arrow->setAnchorPoint(engine::Vec2(0, 0.5f));
  arrow->setPosition(engine::Vec2(0, mapPositions_[building].y));
  arrow->setOpacity(0);
  arrow->setVisible(false);
  arrowLayer_->addChild(arrow);
  noticeArrows_[building] = arrow;
}

void CBaseCampScene::RunCloudActions() {
  for (int i = 0; i < kClouds; ++i) {
    engine::Node* cloud = backBack_->getChildByTag(kFirstCloudTag + i);
    // The layout may leave out clouds; the others keep their own targets because the index follows
    // the tag.
    if (cloud == nullptr) continue;
    const float y = cloud->getPositionY();
    cloud->setScale(kCloudScale);
    // The first lap starts where the layout put the cloud; later ones start at kCloudStartX. The
    // height is read once and used for both steps, so the cloud moves only sideways.
    cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveTo::create(kCloudSeconds, engine::Vec2(kCloudTargetX[i], y)),
         engine::Place::create(engine::Vec2(kCloudStartX, y))})));
  }
}

void CBaseCampScene::CreateSupplyCrates() {
  // The crates belong to the last building in the array. If it was not created, there are none.
  CBasecampBuildingNode* depot = buildings_[CBasecampBuildingNode::kBuildings - 1];
  if (depot == nullptr) return;
  for (int i = 0; i < kCrates; ++i) {
    // The frame name joins the building's index and the crate's number: index 9 and crate 2 would
    // end in 9_obj_2.png. Without the frame, an empty sprite still takes the tag.
    engine::Sprite* crate = FrameOrEmpty(FormatText(
        "image_basecamp_basecamp_ui_building_%d_obj_%d.png", {int{depot->GetIndex()}, i}));
    crate->setVisible(false);
    depot->addChild(crate, kCrateZOrder, kFirstCrateTag + i);
  }
}

void CBaseCampScene::CreateLoadingImage() {
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      "updater/updater.plist", eSheetSource::Packaged, eSheetKeep::Temporary);
  const engine::Size win = engine::Director::instance().getWinSize();
  engine::Sprite* loading = FrameOrEmpty("updater_updater_bg.png");
  if (loading->getContentSize().height > 0) {
    loading->setScale(win.height / loading->getContentSize().height);
  }
  loading->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  loading->setVisible(Settings().transient.battleRestart);
  // DropNodesAtSceneTags keeps this tag free of layout nodes.
  addChild(loading, 100, kLoadingImageTag);
  loadingImage_ = loading;
}

// Points to a building that has a notice but lies off screen. The building's node must exist,
// while its arrow may be null. It has to be called repeatedly as the map moves, since each call
// only looks at the present position.
void CBaseCampScene::UpdateIndecator(uint8_t building, float screenWidth) {
  const CBasecampBuildingNode* node = buildings_[building];
  engine::Sprite* arrow = noticeArrows_[building];
  const bool notice = node->IsNoticeVisible();
  const engine::Vec2 centre = node->convertToWorldSpace(
      engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
  // The building's centre decides, so one that is cut by the edge still counts as on screen while
  // its centre is inside.
  const bool left = centre.x < 0;
  const bool offScreen = left || centre.x > screenWidth;
  // Holds -1 for left, 1 for right and 0 for no arrow. On a screen 1280 wide, a centre at -40
  // gives -1 and one at 1300 gives 1. It is set before the null test, so it is right even without
  // a sprite.
  arrows_[building] = notice && offScreen ? (left ? -1 : 1) : 0;
  if (arrow == nullptr) return;
  arrow->setVisible(notice);
  if (!notice) return;
  // Back on screen, position and direction are left alone, so the arrow fades out at the edge
  // where it stood.
  if (offScreen) {
    arrow->setPositionX(left ? 0 : arrowLayer_->getContentSize().width);
    // The half turn is about the anchored left edge, so at the right side the arrow reaches back
    // into the layer instead of past it.
    arrow->setRotationY(left ? 0 : 180);
  }
  // A fade under way finishes first.
  if (arrow->getActionByTag(kArrowFadeTag)) return;
  const uint8_t target = offScreen ? 255 : 0;
  // Without this, each call would start another fade to the opacity already reached.
  if (arrow->getOpacity() == target) return;
  arrow->stopAllActions();
  engine::Action* fade = engine::FadeTo::create(kArrowFadeSeconds, target);
  // The check above finds a running fade by this tag; a target that changed meanwhile is taken up
  // by the first call after the fade ends.
  fade->setTag(kArrowFadeTag);
  arrow->runAction(fade);
}
