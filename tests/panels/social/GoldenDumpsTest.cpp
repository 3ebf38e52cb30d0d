/*
 * Compares the node trees of two opened panels with literal text, so that a change in tag,
 * position, size, visibility, frame or label shows as a difference. Each test first fills the
 * user's data, then opens the panel through the registry, and dumps the content without a further
 * refresh. What the dump shows is therefore what opening alone builds. Node order counts too,
 * since the dump lists children in the order they lie.
 */
#include <gtest/gtest.h>

#include <string>

#include "SocialFixture.h"
#include "engine/NodeDump.h"
#include "panels/kit/KitPopups.h"
#include "panels/social/PanelAchievement.h"
#include "panels/social/PanelPostBox.h"

namespace {

using namespace social_test;

// Writes both layouts and the texts in the constructor, because a panel reads them while it opens.
// The texts appear in the dumps: 12702 as "From", 12703 as "Take" and 11217 with its number filled
// in.
class GoldenDumpsTest : public SocialFixture {
 protected:
  GoldenDumpsTest() {
    test_support::writePostBoxLayout(dir);
    test_support::writeAchievementLayout(dir);
    SetTexts("ui", {{12702, "From"}, {12703, "Take"}, {11217, "%d complete"}});
  }
};

// The content node of the post box with one ordinary post of 100 credits a day before expiry,
// as its nodes lie: the tabs with tab 1 selected, the friend badge hidden, the list with its
// row, tab 1's button group shown and tab 2's hidden.
TEST_F(GoldenDumpsTest, PostBoxContent) {
  CUserInfoMgr::PostMap posts;
  posts[GuidOf(1)] = _sPostInfo{1, 0, eCredit100, 0, "Welcome", 0, "Admin", kNow + 86400};
  // The post has to be stored before the panel opens, as nothing refreshes the list afterwards and
  // the row would be absent from the dump.
  User().SetPostInfo(posts);
  CPanelBase* box = OpenRegisteredPanel(layer, IPanelPostBox::kTag);
  ASSERT_NE(box, nullptr);
  const std::string dump = engine::dumpNodeTree(*FindByTagPath(box, {CPanelPostBox::eContent}));
  // The numbers inside the row can be checked by hand. Positions are shares of its 670 × 106 size:
  // the background sits at half of each (335, 53), the amount at 0.087 × 670 = 58.29 and 0.14 ×
  // 106 = 14.84. Widths of the filled labels follow the text length: "Welcome" has 7 characters of
  // 12 points, giving 84, and "Admin" has 5 of 11, giving 55.
  EXPECT_EQ(dump, R"(LayerColor tag=1000 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)
  CCScrollMenu tag=1050 pos=(0,0) size=(1280,720) visible=1
    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
  CCScrollMenu tag=1100 pos=(0,0) size=(1280,720) visible=1
    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
    MenuItemFont tag=2 pos=(0,0) size=(120,50) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
  LayerColor tag=1110 pos=(0,0) size=(20,20) visible=0 color=(0,0,0,255)
  CCScrollMenu tag=1200 pos=(0,0) size=(680,450) visible=1
    CPostBoxMenuItem tag=-1 pos=(0,0) size=(670,106) visible=1
      Sprite tag=0 pos=(335,53) size=(670,106) visible=1 frame="image_basecamp_ui_main_panel_postbox_list_bg.png"
      LabelTTF tag=0 pos=(58.29,14.84) size=(36,30) visible=1 text="100"
      LabelTTF tag=0 pos=(137.35,78.97) size=(84,30) visible=1 text="Welcome"
      LabelTTF tag=0 pos=(128.64,50.88) size=(32,20) visible=1 text="From"
      LabelTTF tag=0 pos=(137.35,26.5) size=(55,27.5) visible=1 text="Admin"
      CCScrollMenu tag=1200 pos=(460.96,31.8) size=(202,68) visible=1
        MenuItemSprite tag=0 pos=(101,34) size=(202,68) visible=1
          Sprite tag=-1 pos=(0,0) size=(202,68) visible=1 frame="image_basecamp_ui_main_panel_btn_postbox_take_n.png"
          Sprite tag=-1 pos=(0,0) size=(202,68) visible=0 frame="image_basecamp_ui_main_panel_btn_postbox_take_s.png"
          Sprite tag=-1 pos=(0,0) size=(202,68) visible=0 frame="image_basecamp_ui_main_panel_btn_postbox_take_d.png"
      LabelTTF tag=0 pos=(463.64,19.08) size=(36,22.5) visible=1 text="Take"
      LabelTTF tag=1100 pos=(659.95,20.14) size=(0,0) visible=1 text=""
  CCScrollMenu tag=2000 pos=(0,0) size=(1280,720) visible=1
    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
  CCScrollMenu tag=2100 pos=(0,0) size=(1280,720) visible=0
    MenuItemFont tag=1 pos=(0,0) size=(120,50) visible=1
      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
)") << dump;
}

// The achievements' gauge part at 245 points with 20 pending: the points label, the seven step
// sprites and labels, the total-reward menu, the gauge and the complete count: steps 1 taken
// (its label hidden), 2 and 3 takeable, the rest open; the gauge at 88.6 % × 47.5 % of the
// 1280 × 720 content with its bar at 45 of 100 (135 of 300 points wide).
TEST_F(GoldenDumpsTest, AchievementGauge) {
  // Of 245 points 20 are pending, so 225 are already taken, which is 25 within the current
  // hundred; the pending ones carry the cycle to 45. That puts threshold 10 behind, 30 and 40
  // within reach and 60 upward beyond it.
  User().achievement.Points = 245;
  User().achievement.PendingPoints = 20;
  CPanelBase* panel = OpenRegisteredPanel(layer, IPanelAchievement::kTag);
  ASSERT_NE(panel, nullptr);
  std::string dump;
  // Only the listed tags are dumped, in this order, whatever their order in the tree. A tag
  // without a node adds no text, so a lost node shows up as a missing piece in the comparison and
  // not as a crash.
  for (int tag : {1700, 1701, 1702, 1703, 1704, 1705, 1706, 1707, 1721, 1722, 1723, 1750, 1800, 1900}) {
    if (engine::Node* node = FindByTagPath(panel, {CPanelAchievement::eContent, tag})) dump += engine::dumpNodeTree(*node);
  }
  EXPECT_EQ(dump, R"(LabelTTF tag=1700 pos=(0,0) size=(100,30) visible=1 text="245P"
Sprite tag=1701 pos=(0,0) size=(60,60) visible=1 frame="image_basecamp_building_headquters_achievement_reward_left_d.png"
Sprite tag=1702 pos=(0,0) size=(60,60) visible=1 frame="image_basecamp_building_headquters_achievement_reward_left_s.png"
Sprite tag=1703 pos=(0,0) size=(60,60) visible=1 frame="image_basecamp_building_headquters_achievement_reward_right_s.png"
Sprite tag=1704 pos=(0,0) size=(60,60) visible=1 frame="image_basecamp_building_headquters_achievement_reward_right_n.png"
Sprite tag=1705 pos=(0,0) size=(60,60) visible=1 frame="image_basecamp_building_headquters_achievement_reward_left_n.png"
Sprite tag=1706 pos=(0,0) size=(60,60) visible=1 frame="image_basecamp_building_headquters_achievement_reward_left_n.png"
Sprite tag=1707 pos=(0,0) size=(60,60) visible=1 frame="image_basecamp_building_headquters_achievement_reward_top_n.png"
LabelTTF tag=1721 pos=(0,0) size=(60,30) visible=0 text="300"
LabelTTF tag=1722 pos=(0,0) size=(60,30) visible=1 text="400"
LabelTTF tag=1723 pos=(0,0) size=(60,30) visible=1 text="1"
CCScrollMenu tag=1750 pos=(0,0) size=(1280,720) visible=1
  MenuItemFont tag=1751 pos=(0,0) size=(120,50) visible=1
    LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=""
CGaugeBar tag=1800 pos=(1134.08,342) size=(300,20) visible=1
  Sprite tag=-1 pos=(0,0) size=(300,20) visible=1 frame="image_common_gauge_gauge_achv_graph_bg.png"
  Sprite tag=-1 pos=(0,0) size=(135,20) visible=1 frame="image_common_gauge_gauge_achv_graph_bar.png"
  Sprite tag=-1 pos=(0,0) size=(300,20) visible=1 frame="image_common_gauge_gauge_achv_graph_cover.png"
LabelTTF tag=1900 pos=(0,0) size=(200,30) visible=1 text="0 complete"
)") << dump;
}

}  // namespace
