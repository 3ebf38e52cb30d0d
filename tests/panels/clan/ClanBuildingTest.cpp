/*
 * Checks the clan building panel by driving it against generated data and layout files and reading
 * the result back from its node tree. A test sets the user's clan state first, then opens the
 * panel with building 2 chosen, and compares label text, colour, visibility and enabled state
 * found by tag path. Upgrade requests end up as text lines in a recording proxy, so a test can
 * tell whether and when one was made. The later tests go on to the confirmation dialog, the
 * level-up effect that delays the refresh, and the two outcomes of the back key.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/CallBackHandler.h"
#include "devserver/ClanPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "panels/clan/PanelClanBuildingInfo.h"
#include "panels/clan/PanelPopupClanBuildingInfo.h"
#include "panels/clan/RegisterClanPanels.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "state/ServerClock.h"
#include "support/panels/PanelFixture.h"
#include "ClanTestGuids.h"
#include "ClanTestRequests.h"

namespace {

using test_support::PanelFixture;

// Turns an upgrade request into a line of text. The unsigned char is promoted to int by to_string,
// so building 2 gives "upgrade 2" and not a control character. The using-declaration keeps any
// other base overloads visible, which the override would otherwise hide.
class UpgradeProxy : public RecordingProxy {
 public:
  using C2GS::Proxy::RQ_ClanBuildingUpgrade;
  bool RQ_ClanBuildingUpgrade(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned char& building) override {
    return Sent("upgrade " + std::to_string(building));
  }
};

// Keeps the callback ids in order of arrival and ignores the payload, so a test can check both the
// id and that it came exactly once.
struct BackHandler : ICallBackHandler {
  void CallbackMethod(unsigned long id, void*) override { ids.push_back(id); }
  std::vector<unsigned long> ids;
};

// Building 2 (table 30) costs 10·(L + 1), 20·(L + 1), 0, 0 and 5·(L + 1) of the five clan
// resources to reach level L + 1.
test_support::RecordEdits BuildingCosts() {
  test_support::RecordEdits edits;
  for (uint32_t level = 0; level < 4; ++level) {
    // A level takes 20 bytes, five 4-byte costs, starting at byte 24. For level 3 the row starts
    // at 84, so 40 goes to 84, 80 to 88 and 20 to 100; offsets 8 and 12 in the row are the two
    // costs left alone.
    const size_t at = 24 + 20 * level;
    edits.set(30, 0, at, 10 * (level + 1)).set(30, 0, at + 4, 20 * (level + 1)).set(30, 0, at + 16, 5 * (level + 1));
  }
  return edits;
}

class ClanBuildingTest : public PanelFixture {
 protected:
  ClanBuildingTest() {
    // The edited costs must be written before InitExternalFiles loads the data, or the panel would
    // not see them.
    test_support::writeGameDataSet(dir, {}, BuildingCosts());
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeClanBuildingInfoLayout(dir);
    test_support::writeClanBuildingPopupLayout(dir);
    test_support::writeClanMainLayout(dir);
    test_support::writeClanPopupLayout(dir);
    SetTexts("ui", {{12983, "Top level"}});
    SetTexts("system", {{12057, "Only the master"}});
    User().clanJoinStatus = 1;
    User().clanMain.Resources = {{50, 100, 1, 1, 20}};
    SetOwnGrade(0);
  }

  // No grade means an empty member map, so the user's own entry is absent, which differs from
  // having any grade. Grade 0 is the one that gets the upgrade button.
  void SetOwnGrade(std::optional<uint8_t> grade) {
    CUserInfoMgr::MemberMap members;
    if (grade) members[kOwnGuid].Grade = *grade;
    User().SetMyClanMemberInfo(members);
  }
  // The panel with building 2 chosen.
  CPanelClanBuildingInfo* Open(ICallBackHandler* back = nullptr) {
    CPanelClanBuildingInfo* panel = CPanelClanBuildingInfo::create(layer, back);
    EXPECT_NE(panel, nullptr);
    // ASSERT_NE can't be used in a function that returns a value, so a failed creation is reported
    // above and handed on as null; callers assert on it before use.
    if (panel == nullptr) return nullptr;
    layer->addChild(panel, 0, IPanelClanBuildingInfo::kTag);
    panel->OnSelectBuilding(FindByTagPath(panel, {1000, 1100, 2}));
    return panel;
  }
  // Joins the five cost labels in tag order as text, colour letter and space. The red channel
  // alone decides the letter: 150 gives g, 239 gives r, anything else a dash. A label "-" in
  // neither colour therefore reads "-- ".
  static std::string Costs(CPanelClanBuildingInfo* panel) {
    std::string costs;
    for (int tag = 1306; tag <= 1310; ++tag) {
      engine::Node* label = FindByTagPath(panel, {1000, 1300, tag});
      const engine::Color3B color = label->getColor();
      costs += Text(panel, {1000, 1300, tag}) + (color.r == 150 ? "g " : color.r == 239 ? "r " : "- ");
    }
    return costs;
  }
  static bool UpgradeEnabled(CPanelClanBuildingInfo* panel) {
    return FindAs<engine::MenuItem>(panel, {1000, 1300, 1312, 1})->isEnabled();
  }
  static bool Shown(CPanelClanBuildingInfo* panel, std::initializer_list<int> path) {
    return FindByTagPath(panel, path)->isVisible();
  }

  // Must stay declared before requests, which is built from it: members are constructed in
  // declaration order and destroyed in reverse.
  UpgradeProxy proxy;
  ClanRequests requests{proxy};
};

TEST_F(ClanBuildingTest, CostsLevelsAndTheUpgradeByLevel) {
  struct Case {
    uint8_t level;
    uint32_t lastHolding;
    const char* costs;  // text and colour: green, red, or none
    bool enabled;
    bool nextShown;
    bool topShown;
  };
  // Costs exist for levels 0 to 3, so from level 4 the top-level text replaces the next-level
  // nodes. With 20 held, the fifth cost of 20 is red yet the button stays enabled: the colour
  // needs more than the cost, the button just enough.
  const Case cases[] = {
      {0, 20, "10g 20g 0g 0g 5g ", true, true, false},
      {3, 20, "40g 80g 0g 0g 20r ", true, true, false},  // a cost equal to the holding still buys
      {3, 19, "40g 80g 0g 0g 20r ", false, true, false},
      {4, 20, "-- -- -- -- -- ", false, false, true},
      {10, 20, "-- -- -- -- -- ", false, false, true},
      {11, 20, "-- -- -- -- -- ", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.level));
    User().clanMain.BuildingLevels[2] = c.level;
    User().clanMain.Resources.Amounts[4] = c.lastHolding;
    CPanelClanBuildingInfo* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Costs(panel), c.costs);
    EXPECT_EQ(UpgradeEnabled(panel), c.enabled);
    EXPECT_EQ(Shown(panel, {1000, 1300, 1305}), c.nextShown);
    EXPECT_EQ(Shown(panel, {1000, 1300, 1301}), c.nextShown);
    EXPECT_EQ(Shown(panel, {1000, 1300, 1311}), c.topShown);
    EXPECT_EQ(Text(panel, {1000, 1300, 1304}), std::to_string(c.level));
    EXPECT_EQ(Shown(panel, {1000, 1200, 1221}), c.level >= 10);
    // Level 11 has no marker of its own to look up; the check above on 1221 covers it. At level 0
    // the second path would lead to 1210, the parent of the markers, so its colour is not
    // compared.
    if (c.level <= 10) {
      EXPECT_TRUE(Shown(panel, {1000, 1200, 1210, c.level}));
      const engine::Color3B current = FindByTagPath(panel, {1000, 1200, 1210 + c.level})->getColor();
      if (c.level >= 1) {
        EXPECT_EQ(current, (engine::Color3B{255, 255, 0}));
      }
    }
    EXPECT_EQ(Text(panel, {1000, 1400, 1405}), std::to_string(c.lastHolding) + "t");
    panel->removeFromParent();
  }
}

TEST_F(ClanBuildingTest, OnlyTheMasterSeesTheUpgradeButton) {
  struct Case {
    std::optional<uint8_t> grade;
    bool menuShown;
    bool enabled;
  };
  // Visibility and enabled state are separate: grade 1 has the menu hidden while the item inside
  // it is still enabled, and grade 2 or no membership has both off.
  const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, false}, {std::nullopt, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grade ? int(*c.grade) : -1);
    SetOwnGrade(c.grade);
    CPanelClanBuildingInfo* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Shown(panel, {1000, 1300, 1312}), c.menuShown);
    EXPECT_EQ(Shown(panel, {1000, 1300, 1320}), !c.menuShown);
    EXPECT_EQ(Text(panel, {1000, 1300, 1320}), "Only the master");
    EXPECT_EQ(UpgradeEnabled(panel), c.enabled);
    panel->removeFromParent();
  }
}

TEST_F(ClanBuildingTest, TheUpgradeIsAskedAfterTheConfirmationAndCelebratedBeforeTheRefresh) {
  User().clanMain.BuildingLevels[2] = 1;
  CPanelClanBuildingInfo* panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->OnUpgrade(nullptr);
  CPanelPopup_ClanBuildingInfo* dialog = nullptr;
  for (engine::Node* child : layer->getChildren()) {
    if (auto* found = dynamic_cast<CPanelPopup_ClanBuildingInfo*>(child)) dialog = found;
  }
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, {2, 107}), "1");
  EXPECT_EQ(Text(dialog, {2, 108}), "2");
  dialog->onCancel(nullptr);
  // Cancelling must send nothing, so the single line expected after onOk below comes from the
  // second dialog alone.
  EXPECT_TRUE(proxy.lines.empty());
  panel->OnUpgrade(nullptr);
  for (engine::Node* child : layer->getChildren()) {
    if (auto* found = dynamic_cast<CPanelPopup_ClanBuildingInfo*>(child)) dialog = found;
  }
  dialog->onOk(nullptr);
  EXPECT_EQ(proxy.lines, std::vector<std::string>{"upgrade 2"});
  // The reply as the base camp stores it, then the effect.
  User().clanMain.BuildingLevels[2] = 2;
  // At level 2 the first cost is 30, so a holding of exactly 30 turns it red in the final check,
  // while 60 of 100 and 15 of 20 stay green.
  User().clanMain.Resources.Amounts[0] = 30;
  IPanelClanBuildingInfo* contract = panel;
  contract->PlayLevelUpEffect();
  ASSERT_NE(panel->getChildByTag(400022), nullptr);
  // After 1.0 s in total the panel still shows level 1 although the stored level is already 2. The
  // further 0.2 s ends the effect, which removes its node and refreshes level, holdings and costs.
  engine::Director::instance().step(0.5f);
  engine::Director::instance().step(0.5f);
  EXPECT_EQ(Text(panel, {1000, 1300, 1304}), "1") << "not before the effect ends";
  engine::Director::instance().step(0.2f);
  EXPECT_EQ(panel->getChildByTag(400022), nullptr);
  EXPECT_EQ(Text(panel, {1000, 1300, 1304}), "2");
  EXPECT_EQ(Text(panel, {1000, 1400, 1401}), "30t");
  EXPECT_EQ(Costs(panel), "30r 60g 0g 0g 15g ");
}

TEST_F(ClanBuildingTest, TheBackKeyGoesToTheOpenerOrANewClanMain) {
  BackHandler opener;
  CPanelClanBuildingInfo* panel = Open(&opener);
  ASSERT_NE(panel, nullptr);
  panel->keyBackClicked();
  // With an opener, the panel reports id 1 to it and leaves the layer without creating a clan main
  // panel; without one, as in the second half, it puts up the clan main itself.
  EXPECT_EQ(opener.ids, std::vector<unsigned long>{1});
  EXPECT_EQ(layer->getChildByTag(IPanelClanBuildingInfo::kTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(IPanelClanMain::kTag), nullptr);
  panel = Open();
  ASSERT_NE(panel, nullptr);
  panel->keyBackClicked();
  EXPECT_NE(layer->getChildByTag(IPanelClanMain::kTag), nullptr);
}

}  // namespace
