/*
 * Checks the small, large and VIP unit card views against generated data. The fixture writes
 * sprite sheets under the writable root and loads a unit table and a string table, so that a view
 * can find its art and text by spec id. Tests feed a view through Update, or through a player's
 * card, and read the result back from its child nodes by tag. The player and settings singletons
 * outlive a single test, so they are destroyed before and after each one.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "LayoutFixture.h"
#include "devserver/TableFileWriter.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "state/SettingInfoMgr.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "ui/UnitCardView.h"

namespace {

using test_support::SheetFrameEntry;

// Patterns with one conversion can leave `b` out, since printf ignores surplus arguments. Names
// are cut at 95 characters, so longer patterns need a larger buffer.
std::string format(const char* pattern, int a, int b = 0) {
  char text[96];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// The size counts where a test checks scaling: the limit-raise icons are 54 wide and the portrait
// 100, while the rest keep the default of 16.
SheetFrameEntry frame(const std::string& name, float size = 16) {
  return {name, engine::Rect(0, 0, size, size), false, {}, {size, size}};
}

// The card art of grades 0 to 2, nations 0 to 2, unit types 0 to 4 and limit raises 1 to 5 in
// the two kept sheets, and a portrait of spec 5 in its own sheet; spec 6 has no art. Fresh
// player and settings state.
class UnitCardViewTest : public testing::Test, public ui_test::LayoutFixture {
 protected:
  void SetUp() override {
    ResetState();
    std::vector<SheetFrameEntry> icons;
    for (int grade = 0; grade < 3; ++grade) {
      for (int back = 0; back < 3; ++back) {
        icons.push_back(frame(format("image_common_unit_smallslot_%d_%d_back.png", grade, back)));
        icons.push_back(frame(format("image_common_unit_largeslot_%d_%d_back.png", grade, back)));
      }
      icons.push_back(frame(format("image_common_unit_smallslot_%d_frame.png", grade)));
      icons.push_back(frame(format("image_common_unit_smallslot_%d_cover.png", grade)));
      icons.push_back(frame(format("image_common_unit_largeslot_%d_cover.png", grade)));
      icons.push_back(frame(format("image_common_flag_slot_%02d.png", grade)));
    }
    for (int type = 0; type < 5; ++type) {
      icons.push_back(frame(format("image_common_icon_icon_unit_type_silhouette_%d.png", type)));
      // Limit-raise frames are numbered from 1, so types 0 to 4 give icons 1 to 5. There is no
      // frame 0, in line with views showing no icon at limit raise 0.
      icons.push_back(frame(format("image_common_icon_icon_limitraise_%d.png", type + 1), 54));
    }
    icons.push_back(frame("image_common_unit_smallslot_menuitem_vip_bg.png"));
    writable.write("ui/image/common/icon/icon.plist",
                   test_support::spriteSheetPlist("icon.png", {512, 512}, icons));
    std::vector<SheetFrameEntry> badges;
    for (const char* base : {"new", "mainuinit", "levelup", "notice"}) {
      badges.push_back(frame(std::string("image_common_icon_animation_") + base + "_0.png"));
    }
    writable.write("ui/image/common/icon/animation.plist",
                   test_support::spriteSheetPlist("animation.png", {512, 512}, badges));
    // Only spec 5 gets a portrait sheet. Spec 6 goes without, so that tests can reach the fallback
    // to the type silhouette.
    writable.write("unit/unit_00005/unit_card_s.plist",
                   test_support::spriteSheetPlist("card.png", {256, 256}, {frame("unit_00005_s.png", 100)}));

    std::vector<test_support::RecordBytes> specs;
    // Each tuple is id, nation, grade, type and supply: spec 5 is nation 2, grade 1, type 3,
    // supply 7.
    for (const auto& [id, nation, grade, type, supply] :
         {std::array<int, 5>{5, 2, 1, 3, 7}, std::array<int, 5>{6, 1, 2, 0, 4}}) {
      test_support::RecordBytes r = test_support::tableRecord(1);
      r.u16(0, uint16_t(id)).u8(2, uint8_t(nation)).u8(3, uint8_t(grade)).u8(4, uint8_t(type));
      r.u8(7, uint8_t(supply)).u8(16, 5);
      for (int i = 0; i < 6; ++i) r.u8(17 + i, 200);
      specs.push_back(r);
    }
    const std::string table = test_support::recordTable(1, specs).bytes();
    CDataFileLoader& loader = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
    // A failed assertion in SetUp makes the test framework skip the test body, so no test runs on
    // a half-loaded table. TearDown still runs.
    ASSERT_EQ(loader.GetDataDeposit().DataLoadFromBuffer(
                  reinterpret_cast<const unsigned char*>(table.data()), unsigned(table.size())),
              0);
    // The SUBNAME of index 5 is the text that the large view shows at tag 14.
    const std::string names = test_support::stringTableFile(
        1, {test_support::entry("Index", 5, {{"NAME", "Tiger"}, {"DESCRIPTION", "-"}, {"SUBNAME", "Heavy"}})});
    loader.GetStringDeposit().LoadFromBuffer(names.data(), unsigned(names.size()));
  }
  void TearDown() override { ResetState(); }
  static void ResetState() {
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CSettingInfoMgr>::DestroyInstance();
  }

  // The cast yields null both for a missing child and for one that is not a sprite, so "(none)"
  // covers the two cases.
  static std::string frameOf(const engine::Node* view, int tag) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(view->getChildByTag(tag));
    return sprite ? sprite->getDisplayFrameName() : "(none)";
  }
  // "(none)" keeps a missing label apart from an existing label with empty text, which the large
  // view has for spec zero.
  static std::string textOf(const engine::Node* view, int tag) {
    auto* label = dynamic_cast<const engine::LabelTTF*>(view->getChildByTag(tag));
    return label ? label->getString() : "(none)";
  }
  // Reads the child's own flag, not that of its parents. A missing child also counts as not shown,
  // so a test that needs the child to exist must check that separately.
  static bool shown(const engine::Node* view, int tag) {
    const engine::Node* child = view->getChildByTag(tag);
    return child && child->isVisible();
  }
};

TEST_F(UnitCardViewTest, AViewWithoutAnOwnerShowsSpecZero) {
  CUnitCardView* small = CUnitCardSmallView::create();
  CUnitCardView* large = CUnitCardLargeView::create();
  CUnitCardView* vip = CUnitCardVipView::create();
  ASSERT_TRUE(small && large && vip);
  EXPECT_EQ(small->getContentSize(), engine::Size(144, 144));
  EXPECT_EQ(large->getContentSize(), engine::Size(184, 228));
  EXPECT_TRUE(small->isCascadeOpacityEnabled());
  EXPECT_EQ(frameOf(small, 1), "image_common_unit_smallslot_0_0_back.png");
  EXPECT_EQ(frameOf(large, 1), "image_common_unit_largeslot_0_0_back.png");
  for (CUnitCardView* view : {small, large, vip}) {
    EXPECT_EQ(view->getChildByTag(4), nullptr);  // no portrait
    EXPECT_TRUE(shown(view, 3));
    EXPECT_EQ(frameOf(view, 3), "image_common_icon_icon_unit_type_silhouette_0.png");
    EXPECT_EQ(view->getChildByTag(5), nullptr);  // no limit-raise icon
    EXPECT_EQ(textOf(view, 12), "0");
    for (int badge = 8; badge <= 11; ++badge) {
      // Without this check a badge that was never created would pass the next line too, because
      // `shown` is false for both.
      ASSERT_NE(view->getChildByTag(badge), nullptr) << badge;
      EXPECT_FALSE(shown(view, badge)) << badge;
    }
  }
  EXPECT_EQ(textOf(small, 13), "0");
  EXPECT_EQ(large->getChildByTag(6), nullptr);  // no grade frame
  EXPECT_EQ(textOf(large, 14), "");
  EXPECT_EQ(vip->getChildByTag(13), nullptr);
  EXPECT_EQ(textOf(vip, 21), "0");
  // The large flag sits in the top-right corner.
  EXPECT_EQ(large->getChildByTag(2)->getPosition(), engine::Vec2(184, 228));
  // With the anchor at (1, 1), the position (184, 228) is the flag's own top-right corner, equal
  // to the card's content size.
  EXPECT_EQ(large->getChildByTag(2)->getAnchorPoint(), engine::Vec2(1, 1));
}

TEST_F(UnitCardViewTest, BackNumbersPortraitsAndQuality) {
  // The pairs sit around the steps: 0 and 1 give back 0, 2 and 4 give back 1, and from 5 up to the
  // largest byte it is back 2.
  const std::pair<int, int> backs[] = {{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {255, 2}};
  CUnitCardView* view = CUnitCardSmallView::create();
  for (const auto& [limitRaise, back] : backs) {
    EXPECT_EQ(CUnitCardView::GetBackNumberByLimitRaise(uint8_t(limitRaise)), back) << limitRaise;
    // Update takes spec, type, nation, level, grade, limit raise and the number for tag 13 on the
    // small view. Grade 2 here picks the "smallslot_2" frames.
    view->Update(6, 0, 0, 1, 2, uint8_t(limitRaise), 0);
    EXPECT_EQ(frameOf(view, 1), format("image_common_unit_smallslot_2_%d_back.png", back)) << limitRaise;
  }

  // The view last showed spec 6, so this also checks that a portrait replaces a silhouette already
  // on display.
  view->Update(5, 3, 2, 40, 1, 3, 7);
  EXPECT_TRUE(shown(view, 4));
  EXPECT_EQ(frameOf(view, 4), "unit_00005_s.png");
  EXPECT_FALSE(shown(view, 3));
  EXPECT_EQ(view->getChildByTag(4)->getScaleX(), 1.0f);
  EXPECT_EQ(frameOf(view, 5), "image_common_icon_icon_limitraise_3.png");
  EXPECT_EQ(view->getChildByTag(5)->getScaleX(), 2.0f);  // 108 wide from 54
  EXPECT_EQ(textOf(view, 12), "40");
  EXPECT_EQ(textOf(view, 13), "7");
  EXPECT_EQ(frameOf(view, 2), "image_common_flag_slot_02.png");

  // Reusing the same view matters: the portrait and limit-raise icon from the previous call must
  // disappear, not merely fail to be added.
  view->Update(6, 4, 0, 1, 0, 0, 0);  // no art, no limit raise
  EXPECT_TRUE(shown(view, 3));
  EXPECT_EQ(frameOf(view, 3), "image_common_icon_icon_unit_type_silhouette_4.png");
  EXPECT_FALSE(shown(view, 4));
  EXPECT_FALSE(shown(view, 5));

  singleton<CSettingInfoMgr>::InstancePtr()->settings.graphicQualityIndex = 1;
  // The arguments repeat the earlier call for spec 5, so the change of portrait scale from 1 to 2
  // can come only from the setting, which must therefore be read during Update.
  view->Update(5, 3, 2, 40, 1, 3, 7);
  EXPECT_EQ(view->getChildByTag(4)->getScaleX(), 2.0f);
  CUnitCardView* fresh = CUnitCardLargeView::create();
  fresh->Update(5, 3, 2, 40, 1, 3, 7);
  EXPECT_EQ(fresh->getChildByTag(4)->getScaleY(), 2.0f);
  EXPECT_EQ(textOf(fresh, 14), "Heavy");
}

TEST_F(UnitCardViewTest, VipViewKeepsOneBadgeAndShowsTheLevel) {
  CUnitCardView* vip = CUnitCardVipView::create();
  vip->Update(5, 3, 2, 40, 1, 0, 12);
  vip->Update(5, 3, 2, 41, 1, 0, 13);
  int badges = 0;
  // The comparison adds 1 for each child with tag 20. Two updates must leave one such child, so
  // the second may not stack another on top.
  for (const engine::Node* child : vip->getChildren()) badges += child->getTag() == 20;
  EXPECT_EQ(badges, 1);
  EXPECT_EQ(textOf(vip, 21), "13");
  EXPECT_EQ(textOf(vip, 12), "41");
  EXPECT_EQ(vip->getChildByTag(13), nullptr);
}

TEST_F(UnitCardViewTest, ViewsMadeForACardFollowItsUpdates) {
  CUserInfoMgr& player = *singleton<CUserInfoMgr>::InstancePtr();
  player.gsSetting.UnitLevelCap = 200;
  _sDBUnitInfo unit;
  unit.UnitDBID = 9;
  unit.SpecID = 5;
  unit.Level = 12;
  unit.LimitRaise = 5;
  // Matching the new unit's DBID makes it the main unit, which is what turns on badge 9.
  player.basic.Profile.MainUnitDBID = 9;
  player.AddUnitCard(&unit);
  CUnitCard* card = player.GetUnitCardByDBID(9);
  ASSERT_NE(card, nullptr);
  CUnitCardView* small = MakeUnitCardView(card, eUnitCardView::Small);
  CUnitCardView* large = MakeUnitCardView(card, eUnitCardView::Large);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_NE(dynamic_cast<CUnitCardSmallView*>(small), nullptr);
  EXPECT_NE(dynamic_cast<CUnitCardLargeView*>(large), nullptr);
  for (CUnitCardView* view : {small, large}) {
    EXPECT_EQ(view->GetOwner(), card);
    EXPECT_TRUE(shown(view, 9));   // main unit
    EXPECT_TRUE(shown(view, 8));   // new
    EXPECT_FALSE(shown(view, 11));  // nothing to upgrade
    EXPECT_EQ(textOf(view, 12), "12");
    // The text "_1_cover.png" fits both the small and the large frame name, and the 1 is the grade
    // of spec 5.
    EXPECT_EQ(frameOf(view, 7).find("_1_cover.png") != std::string::npos, true);
  }
  // Grade 1 comes from the spec, and limit raise 5 selects back 2.
  EXPECT_EQ(frameOf(small, 1), "image_common_unit_smallslot_1_2_back.png");
  EXPECT_EQ(textOf(small, 13), "7");

  player.basic.Profile.MainUnitDBID = 1;
  // Changing the profile does not by itself tell the views; a single update of the card has to
  // reach both of them.
  card->Update();
  EXPECT_FALSE(shown(small, 9));
  EXPECT_FALSE(shown(large, 9));

  // A row still showing the view after the card is gone finds no owner.
  engine::RefPtr<CUnitCardView> kept(small);
  // `kept` holds a reference of its own, so the view outlives the card and its owner pointer can
  // still be read. It has to be null by then, not dangling.
  player.SetUnitList({});
  EXPECT_EQ(kept->GetOwner(), nullptr);
}

}  // namespace
