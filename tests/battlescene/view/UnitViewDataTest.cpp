/*
 * Writes a unit's art to the fixture's folder, loads it with LoadUnitViewData and checks the
 * animations, effect transforms and log lines that result. A test describes its art in a UnitArt,
 * changes the one point it is about and passes it to Load. The loaded nodes become children of
 * body, while data keeps the values per action state. Both last for the whole test, so tests that
 * load more than once reset data themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleViewFixture.h"
#include "battlescene/view/UnitViewData.h"
#include "devserver/BattleArtWriter.h"
#include "engine/EngineLog.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/SpriteFrameCache.h"
#include "ui/AnimationNode.h"

namespace {

using test_support::UnitArt;
using test_support::UnitArtAnimation;
using test_support::UnitArtEffect;

class UnitViewDataTest : public testing::Test, public battle_view_test::BattleViewFixture {
 protected:
  UnitViewDataTest() : body(engine::Node::create()) {}

  bool Load(const UnitArt& art) {
    // Each case writes the same unit's art anew: the sheet loaded before leaves the cache (a
    // sheet still loaded is not read again).
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    test_support::writeUnitArt(writable, art);
    // The sheet and properties must be on disk by now; body receives the unit's size and its
    // animation nodes.
    return LoadUnitViewData(data, art.specId, body.get());
  }
  std::vector<std::string> Logged() const { return logs.textsWithTag(engine::kEngineLogTag); }

  engine::RefPtr<engine::Node> body;
  _sUnitViewData data;
};

TEST(UnitActionState, NamesAreMatchedWithoutCase) {
  EXPECT_EQ(StringToState("standby"), eUnitActionState_Standby);
  EXPECT_EQ(StringToState("MOVE"), eUnitActionState_Move);
  EXPECT_EQ(StringToState("Fire"), eUnitActionState_Fire);
  EXPECT_EQ(StringToState("hIt"), eUnitActionState_Hit);
  EXPECT_EQ(StringToState("destroy"), eUnitActionState_Destroy);
  // Names are not trimmed: a trailing space is enough to make the state unknown.
  EXPECT_EQ(StringToState("fire "), eUnitActionState_None);
  EXPECT_EQ(StringToState(""), eUnitActionState_None);
}

// Frame delays worked by hand: 0.75 s spread over repeat × frames, standby fixed at 0.22 s.
TEST_F(UnitViewDataTest, FrameDelaysFollowRepeatAndFrames) {
  struct Case {
    UnitArtAnimation animation;
    eUnitActionState state;
    float delay;
  } const cases[] = {
      {{"fire", 5, 2}, eUnitActionState_Fire, 0.075f},
      {{"standby", 9, 3}, eUnitActionState_Standby, 0.22f},
      {{"standby", 1, -1}, eUnitActionState_Standby, 0.22f},
      {{"move", 4, -1}, eUnitActionState_Move, 0.1875f},
      {{"hit", 3, 0}, eUnitActionState_Hit, 0.25f},
      {{"destroy", 6, -5}, eUnitActionState_Destroy, 0.125f},
  };
  // By hand: fire 0.75 / (2 × 5) = 0.075, move 0.75 / 4 = 0.1875, hit 0.75 / 3 = 0.25, destroy
  // 0.75 / 6 = 0.125. A repeat of 0 or below divides as if it were 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation.name + " " + std::to_string(c.animation.frames) + " x" +
                 std::to_string(c.animation.repeat));
    UnitArt art;
    art.animations = {c.animation};
    // Clears the values of the case before, whose nodes would otherwise satisfy the checks for
    // this state.
    data = _sUnitViewData{};
    ASSERT_TRUE(Load(art));
    const _sUnitAnimation& a = data.animation[c.state];
    EXPECT_FLOAT_EQ(a.frameDelay, c.delay);
    EXPECT_EQ(a.frameCount, c.animation.frames);
    // The repeat is kept as written, negative or zero, although the delay treated it as 1.
    EXPECT_EQ(a.repeat, c.animation.repeat);
    EXPECT_EQ(a.remaining, 0);
    EXPECT_NE(a.node, nullptr);
  }
}

TEST_F(UnitViewDataTest, NodesAreHiddenTaggedPlacedChildrenOfTheBody) {
  UnitArt art;
  // The id is padded to five digits in the unit's name and folder.
  art.specId = 42;
  // Animations of the default art stand in state order, so index 2 is fire both here and in
  // data.animation.
  art.animations[2].x = 10;
  art.animations[2].y = -4;
  art.animations[2].anchorX = 0.5f;
  ASSERT_TRUE(Load(art));
  EXPECT_EQ(data.name, "unit_00042");
  EXPECT_EQ(body->getContentSize().width, 120);
  EXPECT_EQ(body->getContentSize().height, 80);
  EXPECT_EQ(body->getChildrenCount(), 5u);
  for (int state = 0; state < kUnitActionStateCount; ++state) {
    const CAnimationNode* node = data.animation[state].node;
    ASSERT_NE(node, nullptr) << state;
    EXPECT_FALSE(node->isVisible());
    // The tag is the state's number, which lets a node be traced back to its state.
    EXPECT_EQ(node->getTag(), state);
    EXPECT_EQ(node->getParent(), body.get());
    EXPECT_EQ(node->getScale(), 1.0f);
  }
  EXPECT_EQ(data.animation[2].node->getPosition().x, 10);
  EXPECT_EQ(data.animation[2].node->getPosition().y, -4);
  EXPECT_EQ(data.animation[2].node->getAnchorPoint().x, 0.5f);
  EXPECT_TRUE(singleton<CResourceFileManager>::InstancePtr()->GetKeptSheets().count(
      writable.path() + "/unit/unit_00042/unit_animation.plist"));
}

TEST_F(UnitViewDataTest, HalfSizeArtIsShownAtDoubleScale) {
  // Must be set before loading, as the scale is given to the nodes when they are made.
  singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex = 1;
  ASSERT_TRUE(Load(UnitArt{}));
  EXPECT_EQ(data.animation[eUnitActionState_Fire].node->getScale(), 2.0f);
}

// Names match without case, but frame images are looked up under the name as written.
TEST_F(UnitViewDataTest, StateNamesWithCapitalsUseTheirFramesAsWritten) {
  UnitArt art;
  art.animations = {{"Fire", 5, 1}, {"BOGUS", 2, 1}};
  ASSERT_TRUE(Load(art));
  ASSERT_NE(data.animation[eUnitActionState_Fire].node, nullptr);
  // BOGUS matches no state and adds no node; fire is the one child.
  EXPECT_EQ(body->getChildrenCount(), 1u);
  EXPECT_EQ(data.animation[eUnitActionState_Standby].node, nullptr);
}

TEST_F(UnitViewDataTest, EffectDelaysCountFramesOfTheirState) {
  UnitArt art;
  art.animations = {{"fire", 6, 3}, {"hit", 0, 1}};
  UnitArtEffect effect;
  effect.typeId = 7;
  effect.index = 2;
  effect.x = 12;
  effect.y = 3;
  effect.scaleX = 1.5f;
  effect.scaleY = 0.5f;
  effect.degree = 90;
  effect.zOrder = 4;
  // Two frames of fire's six make 0.75 × 2 / 6 = 0.25 s. The repeat of 3 does not shorten this
  // delay, though it does shorten the animation's own frame delay.
  effect.delayFrame = 2;
  // "FIRE" finds its state without regard to case; "walk" is no state, so its effect is dropped.
  art.states = {{"FIRE", {effect, UnitArtEffect{}}}, {"hit", {effect}}, {"walk", {effect}}};
  ASSERT_TRUE(Load(art));
  ASSERT_EQ(data.transforms[eUnitActionState_Fire].size(), 2u);
  const TransformArgs& t = data.transforms[eUnitActionState_Fire][0];
  EXPECT_FLOAT_EQ(t.delay, 0.25f);
  EXPECT_EQ(t.effectTypeId, 7);
  EXPECT_EQ(t.index, 2);
  EXPECT_EQ(t.position.x, 12);
  EXPECT_EQ(t.position.y, 3);
  EXPECT_EQ(t.scale.x, 1.5f);
  EXPECT_EQ(t.scale.y, 0.5f);
  EXPECT_EQ(t.degree, 90);
  EXPECT_EQ(t.zOrder, 4);
  EXPECT_TRUE(t.used);
  // A state without frames has no animation and starts its effects at once.
  EXPECT_EQ(data.animation[eUnitActionState_Hit].node, nullptr);
  EXPECT_EQ(data.animation[eUnitActionState_Hit].frameDelay, 0.0f);
  ASSERT_EQ(data.transforms[eUnitActionState_Hit].size(), 1u);
  EXPECT_EQ(data.transforms[eUnitActionState_Hit][0].delay, 0.0f);
  // Standby, move and destroy stay empty, which also shows that the effect of "walk" went to none
  // of them.
  for (int s : {0, 1, 4}) EXPECT_TRUE(data.transforms[s].empty()) << s;
}

TEST_F(UnitViewDataTest, MissingAttributesReadAsZero) {
  UnitArt art;
  art.states = {{"fire", {UnitArtEffect{}}}};
  // These are left out of the file altogether, so what is read is the loader's fallback and not
  // the writer's default.
  art.omittedAttributes = {"width", "repeat", "typeid", "scalex", "used", "delayframe"};
  ASSERT_TRUE(Load(art));
  EXPECT_EQ(body->getContentSize().width, 0);
  EXPECT_EQ(data.animation[eUnitActionState_Fire].repeat, 0);
  // A missing repeat divides as 1: 0.75 s over five frames.
  EXPECT_FLOAT_EQ(data.animation[eUnitActionState_Fire].frameDelay, 0.15f);
  const TransformArgs& t = data.transforms[eUnitActionState_Fire].at(0);
  EXPECT_EQ(t.effectTypeId, 0);
  EXPECT_EQ(t.scale.x, 0);
  // scaley is still written, so its 1 stays beside the missing scalex.
  EXPECT_EQ(t.scale.y, 1);
  EXPECT_FALSE(t.used);
  EXPECT_EQ(t.delay, 0);
}

TEST_F(UnitViewDataTest, AStateWithoutItsFirstFrameGetsNoAnimation) {
  UnitArt art;
  art.animations[2].framesInSheet = 0;  // fire
  art.animations[3].framesInSheet = 2;  // hit: its third frame is missing
  ASSERT_TRUE(Load(art));
  EXPECT_EQ(data.animation[eUnitActionState_Fire].node, nullptr);
  // A missing later frame does not cost the state its animation; just the first one decides.
  EXPECT_NE(data.animation[eUnitActionState_Hit].node, nullptr);
  EXPECT_EQ(body->getChildrenCount(), 4u);
  // The whole list is compared, so the missing third frame of hit must not be logged.
  EXPECT_EQ(Logged(), std::vector<std::string>{"[unit_00001] Invalid Action State - fire "});
}

TEST_F(UnitViewDataTest, EveryMissingPieceFailsWithItsMessage) {
  // Each case is the complete default art with a single piece switched off.
  const auto art = [](auto change) {
    UnitArt a;
    change(a);
    return a;
  };
  struct Case {
    UnitArt art;
    std::string message;
  } const cases[] = {
      {art([](UnitArt& a) { a.writeProperties = false; }),
       "Can not find file - unit/unit_00001/properties.xml"},
      {art([](UnitArt& a) { a.writeRoot = false; }), "Can not find xml_root"},
      {art([](UnitArt& a) { a.writeProperty = false; }), "Can not find properties"},
      {art([](UnitArt& a) { a.writeAnimation = false; }), "Can not find animation"},
      {art([](UnitArt& a) { a.writeStateTransform = false; }), "Can not find effectnode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new folder per case, because files written for an earlier case would supply the missing
    // piece.
    test_support::TempDir folder;
    engine::FileUtils::instance().setWritableRoot(folder.path());
    test_support::writeUnitArt(folder, c.art);
    logs.clear();
    data = _sUnitViewData{};
    EXPECT_FALSE(LoadUnitViewData(data, c.art.specId, body.get()));
    const std::vector<std::string> logged = Logged();
    // Searched for rather than compared as a whole, since other lines may be logged along with it.
    EXPECT_NE(std::find(logged.begin(), logged.end(), c.message), logged.end());
    // Put back before folder is destroyed at the end of the round, so the root does not name a
    // deleted directory.
    engine::FileUtils::instance().setWritableRoot(writable.path());
  }
}

}  // namespace
